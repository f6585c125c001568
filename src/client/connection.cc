/*
 * Runs the client side of the server link. Dial opens a TCP socket with a connect that can be
 * cancelled, and Adopt hands it to a fresh writer and a reader thread. The reader pushes decoded
 * messages into the shared inbox until a read fails or the inbox closes. Every write and flush
 * goes through writer_mu_. Close, also run by the destructor, unblocks and joins the reader before
 * the socket is closed.
 */
#include "client/connection.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "protocol/framing.h"

namespace mmo {

namespace {

// How often a blocked dial checks whether the program is quitting.
constexpr int kDialPollMillis = 100;

// Dials host:port. Returns the connected socket, or -1. Gives up early
// when `quitting` is set.
int Dial(const std::string& host, int port, const std::atomic<bool>& quitting) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* results = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &results) != 0) return -1;
  int fd = -1;
  // Addresses are tried in order; the loop stops at the first connected socket or once quitting is
  // set.
  for (addrinfo* ai = results; ai != nullptr && fd < 0 && !quitting; ai = ai->ai_next) {
    // Non-blocking, so the connect can be waited on in short polls that notice quitting.
    fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
    if (fd < 0) continue;
    bool ok = ::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0;
    if (!ok && errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      int ready = 0;
      // Each poll waits at most 100 ms. Quitting leaves ready at 0 and a poll error leaves it
      // negative; both count as a failed attempt.
      while (!quitting && (ready = ::poll(&p, 1, kDialPollMillis)) == 0) {
      }
      int err = 0;
      socklen_t len = sizeof err;
      // A socket that has become writable may still have failed to connect; SO_ERROR tells which.
      ok = ready > 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
    }
    if (!ok) {
      ::close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(results);
  // The reader and the writer use blocking IO, so the non-blocking flag is cleared again.
  if (fd >= 0) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Every frame is flushed on its own; do not hold small ones back.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  return fd;
}

}  // namespace

Connection::Connection(BoundedQueue<MessagePtr>& inbox, MessageLog& log, const Loggers& loggers,
                       const std::atomic<bool>& quitting, std::string host, int port)
    : inbox_(inbox),
      log_(log),
      loggers_(loggers),
      quitting_(quitting),
      host_(std::move(host)),
      port_(port) {}

Connection::~Connection() { Close(); }

std::optional<std::string> Connection::connect(const std::string& current, bool force,
                                               const std::function<void()>& draw_log) {
  if (!force && connected()) return current;
  log_.addMsg("Connecting to server.");
  if (draw_log) draw_log();
  int fd = Dial(host_, port_, quitting_);
  if (fd < 0) {
    log_.addMsg("Failed to connect to gameserver.");
    return std::nullopt;
  }
  Adopt(fd);

  mmoproto::Version version;
  version.set_number(kProtocolVersion);
  std::string frame;
  Status s = BuildMessage(version, &frame);
  // A Version frame that cannot be built ends the program.
  if (!s.ok()) loggers_.error.FatalExit(s.ToString());
  {
    std::lock_guard<std::mutex> lock(writer_mu_);
    if (writer_->Write(frame).ok()) writer_->Flush();  // a failure shows up as the reader's end
  }

  // The first inbox message after the Version must answer it: Helo carries the challenge, and
  // Version reports the client as outdated.
  MessagePtr answer = NextMessage();
  if (auto* helo = As<mmoproto::Helo>(answer.get())) return helo->randbits();
  if (auto* outdated = As<mmoproto::Version>(answer.get())) {
    log_.addMsg("Client outdated, new version at: " + outdated->link());
  } else {
    log_.addMsg("Invalid packet recieved while connecting.");
  }
  return std::nullopt;
}

void Connection::Adopt(int fd) {
  // A previous reader has ended (we only dial while not connected): reap it.
  if (reader_.joinable()) reader_.join();
  {
    std::lock_guard<std::mutex> lock(writer_mu_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    writer_ = std::make_unique<BufferedWriter>(fd);
  }
  // Set before the thread starts, so a reader that fails at once clears it afterwards rather than
  // being overwritten.
  connected_ = true;
  reader_ = std::thread(&Connection::ReaderLoop, this, fd);
}

void Connection::ReaderLoop(int fd) {
  FdSource source(fd);
  BufferedReader reader(&source);
  for (;;) {
    MessagePtr msg;
    Status s = ReadMessage(reader, &msg);
    if (!s.ok()) {
      loggers_.info.Print("Reader stopped: " + s.ToString());
      break;
    }
    if (!inbox_.Push(std::move(msg))) break;  // closed at exit
  }
  log_.addMsg("Reader disconnected.");
  // Cleared before the wake, so waiters re-checking their PopUntil predicate see the reader gone
  // and return once the inbox is empty.
  connected_ = false;
  inbox_.WakeAll();
}

bool Connection::Send(const Message& msg) {
  if (!connected()) return false;
  std::string frame;
  if (!BuildMessage(msg, &frame).ok()) return false;
  std::lock_guard<std::mutex> lock(writer_mu_);
  if (writer_ == nullptr || !writer_->Write(frame).ok()) return false;
  return writer_->Flush().ok();
}

std::pair<MessagePtr, bool> Connection::SendRecv(const Message& request) {
  // Drops any queued messages so the next one taken is the reply, not something received earlier.
  while (inbox_.TryPop()) {
  }
  if (!Send(request)) return {nullptr, false};
  return {NextMessage(), true};
}

bool Connection::WriteUnflushed(const Message& msg) {
  std::lock_guard<std::mutex> lock(writer_mu_);
  if (writer_ == nullptr || !BuildMessage(msg, &frame_).ok()) return false;
  return writer_->Write(frame_).ok();
}

Status Connection::Flush() {
  std::lock_guard<std::mutex> lock(writer_mu_);
  if (writer_ == nullptr) return Status::OK();
  return writer_->Flush();
}

MessagePtr Connection::NextMessage() {
  std::optional<MessagePtr> msg = inbox_.PopUntil([&] { return quitting_.load() || !connected(); });
  return msg ? std::move(*msg) : nullptr;
}

bool Connection::HasWriter() const {
  std::lock_guard<std::mutex> lock(writer_mu_);
  return writer_ != nullptr;
}

void Connection::Close() {
  {
    std::lock_guard<std::mutex> lock(writer_mu_);
    // Shutdown rather than close, so the reader's blocked read returns while the descriptor stays
    // valid until the thread is joined.
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
  }
  // Closing the inbox makes the reader's next Push fail, which ends its loop.
  inbox_.Close();
  if (reader_.joinable()) reader_.join();
  std::lock_guard<std::mutex> lock(writer_mu_);
  // Only now, with the reader joined, can the descriptor be closed without another thread still
  // reading it.
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

}  // namespace mmo
