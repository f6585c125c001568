#include "support/scripted_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "protocol/framing.h"

namespace mmo::testing {

namespace {

bool WaitReadable(int fd, std::chrono::milliseconds timeout) {
  pollfd p{fd, POLLIN, 0};
  // poll returns 0 on a time-out and -1 on an error, and both count as not readable.
  return ::poll(&p, 1, static_cast<int>(timeout.count())) > 0;
}

int ListenLoopback(int* port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname below reads back the one it chose.
  addr.sin_port = htons(static_cast<uint16_t>(*port));
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) {
    ::close(fd);
    return -1;
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  *port = ntohs(addr.sin_port);
  return fd;
}

}  // namespace

ScriptedPeer::ScriptedPeer(int fd) : fd_(fd), source_(fd), reader_(&source_) {}

ScriptedPeer::~ScriptedPeer() { Close(); }

MessagePtr ScriptedPeer::Read(std::chrono::milliseconds timeout, Status* error) {
  if (fd_ < 0) return nullptr;
  // Buffered bytes may already hold a whole frame while the socket is idle, so polling first would
  // report a false time-out.
  if (reader_.Buffered().empty() && !WaitReadable(fd_, timeout)) {
    if (error != nullptr) *error = Status::IOError("time-out");
    return nullptr;
  }
  MessagePtr msg;
  Status s = ReadMessage(reader_, &msg);
  if (error != nullptr) *error = s;
  return msg;
}

bool ScriptedPeer::Silent(std::chrono::milliseconds quiet) {
  return reader_.Buffered().empty() && !WaitReadable(fd_, quiet);
}

bool ScriptedPeer::Write(const Message& msg) {
  std::string frame;
  return BuildMessage(msg, &frame).ok() && WriteRaw(frame);
}

bool ScriptedPeer::WriteRaw(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a send to a closed peer into an error instead of SIGPIPE; a partial send
    // loops on the rest.
    ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void ScriptedPeer::Close() {
  if (fd_ >= 0) {
    ::close(fd_);
    // Reset to -1 so a later Close, including the destructor's, does nothing.
    fd_ = -1;
  }
}

ScriptedServer::ScriptedServer(int port) : port_(port) { listen_fd_ = ListenLoopback(&port_); }

ScriptedServer::~ScriptedServer() {
  if (listen_fd_ >= 0) ::close(listen_fd_);
}

std::unique_ptr<ScriptedPeer> ScriptedServer::Accept(std::chrono::milliseconds timeout) {
  if (!WaitReadable(listen_fd_, timeout)) return nullptr;
  int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::make_unique<ScriptedPeer>(fd);
}

int UnusedPort() {
  int port = 0;
  int fd = ListenLoopback(&port);
  ::close(fd);
  return port;
}

}  // namespace mmo::testing
