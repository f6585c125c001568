/*
 * Pulls bytes from a ByteSource through the window buf_[pos_, end_) and pushes bytes to a
 * descriptor through a string buffer. Reads refill the window only once pos_ reaches end_. Writes
 * gather until capacity, and WriteOut loops over partial writes, keeping the first failure in
 * error_ for every later call.
 */
#include "protocol/buffered_io.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace mmo {

ssize_t FdSource::Read(char* buf, size_t n, std::string* error) {
  for (;;) {
    ssize_t r = ::read(fd_, buf, n);
    if (r >= 0) return r;
    if (errno == EINTR) continue;
    *error = std::strerror(errno);
    return -1;
  }
}

ssize_t MemorySource::Read(char* buf, size_t n, std::string*) {
  size_t k = std::min(n, data_.size());
  std::memcpy(buf, data_.data(), k);
  data_.remove_prefix(k);
  return static_cast<ssize_t>(k);
}

BufferedReader::BufferedReader(ByteSource* source, size_t capacity)
    : source_(source), buf_(capacity) {}

Status BufferedReader::Fill() {
  std::string error;
  ssize_t n = source_->Read(buf_.data(), buf_.size(), &error);
  if (n < 0) return Status::IOError(error);
  if (n == 0) return Status::EndOfStream();
  // The window moves only after a successful read, so on error or end of stream pos_ == end_ still
  // holds and the next call reads again.
  pos_ = 0;
  end_ = static_cast<size_t>(n);
  return Status::OK();
}

Status BufferedReader::ReadByte(uint8_t* out) {
  if (pos_ == end_) {
    Status s = Fill();
    if (!s.ok()) return s;
  }
  *out = static_cast<uint8_t>(buf_[pos_++]);
  return Status::OK();
}

Status BufferedReader::ReadFull(char* dst, size_t n) {
  while (n > 0) {
    if (pos_ == end_) {
      Status s = Fill();
      // Running dry mid-copy turns plain end of stream into "unexpected EOF"; bytes already copied
      // stay in dst and are consumed.
      if (!s.ok()) return s.IsEndOfStream() ? Status::EndOfStream("unexpected EOF") : s;
    }
    size_t k = std::min(n, end_ - pos_);
    std::memcpy(dst, buf_.data() + pos_, k);
    pos_ += k;
    dst += k;
    n -= k;
  }
  return Status::OK();
}

BufferedWriter::BufferedWriter(int fd, size_t capacity) : fd_(fd), capacity_(capacity) {
  buf_.reserve(capacity);
}

Status BufferedWriter::WriteOut(const char* data, size_t n) {
  // This is reset on each call: send is tried first, and write(2) takes over after ENOTSOCK, as
  // for a pipe or a file.
  bool is_socket = true;
  while (n > 0) {
    ssize_t w = is_socket ? ::send(fd_, data, n, MSG_NOSIGNAL) : ::write(fd_, data, n);
    if (w < 0 && errno == ENOTSOCK && is_socket) {
      is_socket = false;
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      error_ = Status::IOError(std::string("write: ") + std::strerror(w < 0 ? errno : EIO));
      return error_;
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
  return Status::OK();
}

Status BufferedWriter::Write(std::string_view bytes) {
  if (!error_.ok()) return error_;
  // Example with capacity 4096: 4000 buffered plus 100 new flushes the 4000, then buffers the 100;
  // 5000 new bytes would instead go straight to WriteOut after the flush.
  if (buf_.size() + bytes.size() <= capacity_) {
    buf_.append(bytes);
    return Status::OK();
  }
  Status s = Flush();
  if (!s.ok()) return s;
  if (bytes.size() >= capacity_) return WriteOut(bytes.data(), bytes.size());
  buf_.append(bytes);
  return Status::OK();
}

Status BufferedWriter::Flush() {
  if (!error_.ok()) return error_;
  if (buf_.empty()) return Status::OK();
  Status s = WriteOut(buf_.data(), buf_.size());
  buf_.clear();
  return s;
}

}  // namespace mmo
