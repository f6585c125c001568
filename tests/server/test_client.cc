/*
 * Wraps one blocking loopback TCP socket. Connect creates and configures it. Send frames a message
 * with BuildMessage and pushes the bytes out through SendBytes. Read, WaitForClose and Hello pull
 * messages through a BufferedReader over an FdSource on the same descriptor. The receive time-out
 * set at connect time turns a missing reply into a failed read instead of a hung test.
 */
#include "server/test_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "protocol/framing.h"

namespace mmo::server::testing {

namespace {

// Long enough for a sanitized build under load, short enough to fail fast.
constexpr int kReadTimeoutSeconds = 10;

}  // namespace

std::unique_ptr<TestClient> TestClient::Connect(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  timeval timeout{kReadTimeoutSeconds, 0};
  // With SO_RCVTIMEO a blocked receive fails after the time-out, so Read returns null instead of
  // waiting forever.
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  int one = 1;  // small frames one after another must not wait for acknowledgements
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<TestClient>(new TestClient(fd));
}

// The constructor depends on the header's member order fd_, source_, reader_: reader_ is given the
// address of source_, which must already be built.
TestClient::TestClient(int fd) : fd_(fd), source_(fd), reader_(&source_) {}

TestClient::~TestClient() { ::close(fd_); }

void TestClient::Send(const Message& msg) {
  std::string frame;
  // A message that fails to frame is dropped without notice; the test then sees the reply go
  // missing.
  if (BuildMessage(msg, &frame).ok()) SendBytes(frame);
}

void TestClient::SendBytes(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL stops a write to a closed peer from raising SIGPIPE in the test process. send
    // may write only part of the buffer, so the loop moves past whatever was sent.
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return;  // the server has gone; the next read says so
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

MessagePtr TestClient::Read() {
  MessagePtr msg;
  if (!ReadMessage(reader_, &msg).ok()) return nullptr;
  return msg;
}

bool TestClient::WaitForClose() {
  for (;;) {
    MessagePtr msg;
    Status s = ReadMessage(reader_, &msg);
    // A clean end of stream counts as closed, and so does a status whose text mentions a reset.
    // Any other error, such as the time-out, means no close was seen.
    if (s.IsEndOfStream()) return true;
    if (!s.ok()) return s.ToString().find("reset") != std::string::npos;
  }
}

account::Challenge TestClient::Hello() {
  mmoproto::Version version;
  version.set_number(7);
  Send(version);
  account::Challenge challenge{};
  if (std::unique_ptr<mmoproto::Helo> helo = Expect<mmoproto::Helo>()) {
    // Copies at most the challenge's size, so a longer randbits is truncated. With no Helo the
    // value-initialised challenge is returned unchanged.
    std::memcpy(challenge.data(), helo->randbits().data(),
                std::min(challenge.size(), helo->randbits().size()));
  }
  return challenge;
}

}  // namespace mmo::server::testing
