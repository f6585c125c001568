// Buffered byte streams over a connection.
//
// BufferedReader pulls bytes from a ByteSource through a fixed buffer
// (4096 bytes by default), so reading a frame byte by byte costs no system
// call per byte. BufferedWriter collects bytes and hands them to a file
// descriptor on Flush(). Neither is thread-safe; the connection serializes
// writers with its own lock.

#ifndef MMO_PROTOCOL_BUFFERED_IO_H_
#define MMO_PROTOCOL_BUFFERED_IO_H_

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/status.h"

namespace mmo {

inline constexpr size_t kStreamBufferSize = 4096;

// Where a BufferedReader gets its bytes.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `n` bytes into `buf`. Returns the count read, 0 at the end
  // of the stream, or -1 with `*error` set.
  virtual ssize_t Read(char* buf, size_t n, std::string* error) = 0;
};

// Reads from a file descriptor (a socket or a pipe), retrying on EINTR.
class FdSource final : public ByteSource {
 public:
  explicit FdSource(int fd) : fd_(fd) {}
  ssize_t Read(char* buf, size_t n, std::string* error) override;

 private:
  int fd_;
};

// Reads from a byte string held elsewhere. REQUIRES: `data` outlives it.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view data) : data_(data) {}
  ssize_t Read(char* buf, size_t n, std::string* error) override;

 private:
  std::string_view data_;
};

class BufferedReader {
 public:
  // REQUIRES: `source` outlives the reader; capacity > 0.
  explicit BufferedReader(ByteSource* source, size_t capacity = kStreamBufferSize);

  Status ReadByte(uint8_t* out);
  // Reads exactly `n` bytes into `dst`.
  Status ReadFull(char* dst, size_t n);
  // The bytes already buffered and not yet consumed.
  std::string_view Buffered() const { return std::string_view(buf_.data() + pos_, end_ - pos_); }
  // Consumes `n` buffered bytes. REQUIRES: n <= Buffered().size().
  void Skip(size_t n) { pos_ += n; }

 private:
  Status Fill();

  ByteSource* source_;
  std::vector<char> buf_;
  size_t pos_ = 0;
  size_t end_ = 0;
};

class BufferedWriter {
 public:
  // Writes to `fd` (not owned). Sockets are written with MSG_NOSIGNAL, so a
  // peer that has gone yields an error instead of SIGPIPE.
  explicit BufferedWriter(int fd, size_t capacity = kStreamBufferSize);

  // Appends bytes, handing full buffers to the descriptor. After the first
  // failure every later Write and Flush fails with the same error.
  Status Write(std::string_view bytes);
  Status Flush();

 private:
  Status WriteOut(const char* data, size_t n);

  int fd_;
  size_t capacity_;
  std::string buf_;
  Status error_;
};

}  // namespace mmo

#endif  // MMO_PROTOCOL_BUFFERED_IO_H_
