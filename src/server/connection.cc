/*
 * Moves bytes between a non-blocking socket and the connection's frame parser and output queue.
 * Receive drains the socket into the parser, up to a cap per call. Queue appends encoded frames to
 * out_, and out_pos_ marks how far they have been sent. Flush sends from out_pos_ until the socket
 * would block, and resets the queue once it is empty.
 */
#include "server/connection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mmo::server {

namespace {

constexpr size_t kReadChunk = 64 * 1024;
constexpr size_t kMaxReadPerCall = 4 * kReadChunk;
// Written bytes are dropped from the front of the queue once they are
// this many and make up more than half of it.
constexpr size_t kCompactAfter = 64 * 1024;

}  // namespace

Connection::Connection(int fd, uint64_t id, std::string peer, uint64_t max_body)
    : fd_(fd), id_(id), peer_(std::move(peer)), parser_(max_body) {}

Connection::~Connection() { ::close(fd_); }

Status Connection::Receive() {
  char buf[kReadChunk];
  // The cap is checked before each recv, so one call can read up to one chunk past it; bytes still
  // in the socket wait for a later call.
  for (size_t total = 0; total < kMaxReadPerCall;) {
    ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n > 0) {
      parser_.Append(std::string_view(buf, static_cast<size_t>(n)));
      total += static_cast<size_t>(n);
      continue;
    }
    if (n == 0) return Status::EndOfStream("peer closed the connection");
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) break;
    return Status::IOError(std::strerror(errno));
  }
  return Status::OK();
}

void Connection::Queue(std::string_view frame) {
  if (out_pos_ == out_.size()) {
    out_.clear();
    out_pos_ = 0;
  } else if (out_pos_ >= kCompactAfter && out_pos_ * 2 >= out_.size()) {
    out_.erase(0, out_pos_);
    out_pos_ = 0;
  }
  out_.append(frame);
}

Status Connection::Flush() {
  while (out_pos_ < out_.size()) {
    // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising SIGPIPE.
    ssize_t n = ::send(fd_, out_.data() + out_pos_, out_.size() - out_pos_, MSG_NOSIGNAL);
    if (n >= 0) {
      out_pos_ += static_cast<size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) break;
    return Status::IOError(std::strerror(errno));
  }
  if (out_pos_ == out_.size()) {
    out_.clear();
    out_pos_ = 0;
  }
  return Status::OK();
}

}  // namespace mmo::server
