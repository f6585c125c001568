/*
 * Runs the game server as one epoll loop. Start opens the store, builds the world and gate, binds
 * the listener and registers the listener, timer, stop eventfd and optional signalfd under fixed
 * ids; Run then handles each batch of events. Each connection's frames go through its parser, then
 * through the Version and Auth handshake, then to the world. The world's frames come back through
 * PlayerOutbox, which queues them and marks the connection for the flush after each tick. Closed
 * connections wait in closed_ until the batch ends, so references the loop still holds stay valid.
 */
#include "server/server.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/rand.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "protocol/framing.h"

namespace mmo::server {

namespace {

// Ids stored in epoll data: the four fixed sources take 1 to 4 and connection ids start at 16, so
// Run treats any id of 16 or more as a connection.
enum : uint64_t { kListenId = 1, kTimerId, kStopId, kSignalId, kFirstConnectionId = 16 };

constexpr int kMaxEvents = 64;
// At this many open connections, Accept closes each new socket at once.
constexpr size_t kMaxConnections = 4000;
constexpr size_t kChallengeBytes = 32;
// The fifth refusal on one connection closes it.
constexpr int kMaxRefusals = 5;
// CloseIdle runs every 10th tick; with the default 100 ms tick that is once a second.
constexpr int64_t kIdleCheckTicks = 10;

// Uses the same clock as the timerfd, so its readings compare directly with next_due_ns_.
int64_t MonotonicNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

// Splits nanoseconds for timerfd_settime; for example 2500000000 becomes 2 s and 500000000 ns.
timespec ToTimespec(int64_t ns) {
  timespec ts;
  ts.tv_sec = static_cast<time_t>(ns / 1000000000);
  ts.tv_nsec = static_cast<long>(ns % 1000000000);
  return ts;
}

Status ErrnoStatus(const std::string& what) {
  return Status::IOError(what + ": " + std::strerror(errno));
}

std::string PeerName(const sockaddr_storage& addr, socklen_t len) {
  char host[NI_MAXHOST];
  char port[NI_MAXSERV];
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&addr), len, host, sizeof host, port,
                  sizeof port, NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
    return "unknown peer";
  }
  return std::string(host) + ":" + port;
}

// A user name as it may appear in a log line.
std::string Printable(const std::string& name) {
  // Only names that pass Gate's check are quoted into the log; any other client text is replaced
  // by a fixed phrase.
  return Gate::ValidName(name) ? "'" + name + "'" : "a malformed name";
}

}  // namespace

// Hands the world's frames to the player's connection.
class Server::PlayerOutbox final : public Outbox {
 public:
  explicit PlayerOutbox(Server* server) : server_(server) {}

  // Frames for a player id with no entry in by_player_ are dropped. Otherwise the frame is queued
  // and written by FlushAll after the tick, not now.
  void Deliver(int32_t count, std::string_view frame) override {
    auto it = server_->by_player_.find(count);
    if (it == server_->by_player_.end()) return;
    it->second->Queue(frame);
    server_->MarkForFlush(*it->second);
  }

 private:
  Server* server_;
};

// The stop eventfd is made here rather than in Start, so Stop works before Run; if eventfd failed,
// Start reports it.
Server::Server(ServerOptions options, const Clock* clock, const Logger* log)
    : options_(std::move(options)),
      clock_(clock),
      log_(log),
      stop_fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      next_id_(kFirstConnectionId) {}

// Connections are destroyed before the loop's descriptors close; a descriptor still at -1 was
// never opened.
Server::~Server() {
  connections_.clear();
  for (int fd : {listen_fd_, epoll_fd_, timer_fd_, stop_fd_, signal_fd_}) {
    if (fd >= 0) ::close(fd);
  }
}

// The order matters: the world and gate need the store, the outbox must exist before the World
// that delivers through it, and OpenEvents registers listen_fd_. On failure, descriptors already
// opened are left for the destructor.
Status Server::Start() {
  if (stop_fd_ < 0) return ErrnoStatus("eventfd");
  if (::mkdir(options_.data_dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return ErrnoStatus("cannot create " + options_.data_dir);
  }
  Status s = Store::Open(options_.data_dir + "/db", &store_);
  if (!s.ok()) return s;
  outbox_ = std::make_unique<PlayerOutbox>(this);
  world_ = std::make_unique<World>(&options_.catalogue, store_.get(), outbox_.get(), clock_, log_,
                                   options_.world);
  gate_ = std::make_unique<Gate>(store_.get(), &options_.catalogue, options_.registration_pass,
                                 options_.world.start_tile);
  s = Listen();
  if (!s.ok()) return s;
  s = OpenEvents();
  if (!s.ok()) return s;
  MMO_LOGF(*log_, "listening on %s port %d; data in %s; %zu NPCs", options_.host.c_str(), port_,
           options_.data_dir.c_str(), world_->npc_count());
  return Status::OK();
}

// Tries each address in turn until one binds and listens; s keeps the error of the last failed
// attempt.
Status Server::Listen() {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  std::string port = std::to_string(options_.port);
  int rc = getaddrinfo(options_.host.c_str(), port.c_str(), &hints, &found);
  if (rc != 0) return Status::InvalidArgument(options_.host + ": " + gai_strerror(rc));
  Status s = Status::IOError("no address for " + options_.host);
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      s = ErrnoStatus("socket");
      continue;
    }
    int one = 1;
    // Lets a restart bind the port while old connections sit in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, SOMAXCONN) != 0) {
      s = ErrnoStatus("cannot listen on " + options_.host + " port " + port);
      ::close(fd);
      continue;
    }
    listen_fd_ = fd;
    s = Status::OK();
    break;
  }
  freeaddrinfo(found);
  if (!s.ok()) return s;
  // Reads back the bound port, which differs from options_.port when that is 0 and the kernel
  // picks one.
  sockaddr_storage bound{};
  socklen_t len = sizeof bound;
  if (getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&bound), &len) != 0) {
    return ErrnoStatus("getsockname");
  }
  port_ = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                      : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  return Status::OK();
}

// The timer uses absolute monotonic time. With a 100 ms tick, ticks fall at now+100 ms, now+200 ms
// and so on, however long each tick's work takes.
Status Server::OpenEvents() {
  epoll_fd_ = epoll_create1(EPOLL_CLOEXEC);
  if (epoll_fd_ < 0) return ErrnoStatus("epoll_create1");
  timer_fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (timer_fd_ < 0) return ErrnoStatus("timerfd_create");
  int64_t tick_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(options_.tick).count();
  next_due_ns_ = MonotonicNs() + tick_ns;
  itimerspec schedule{};
  schedule.it_value = ToTimespec(next_due_ns_);
  schedule.it_interval = ToTimespec(tick_ns);
  if (timerfd_settime(timer_fd_, TFD_TIMER_ABSTIME, &schedule, nullptr) != 0) {
    return ErrnoStatus("timerfd_settime");
  }
  // The signalfd receives SIGINT and SIGTERM only while they are blocked in every thread, as
  // ServerOptions requires.
  if (options_.watch_signals) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    signal_fd_ = signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
    if (signal_fd_ < 0) return ErrnoStatus("signalfd");
  }
  struct Watch {
    int fd;
    uint64_t id;
  };
  for (Watch w : {Watch{listen_fd_, kListenId}, Watch{timer_fd_, kTimerId},
                  Watch{stop_fd_, kStopId}, Watch{signal_fd_, kSignalId}}) {
    if (w.fd < 0) continue;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = w.id;
    if (epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, w.fd, &ev) != 0) return ErrnoStatus("epoll_ctl");
  }
  return Status::OK();
}

// Wakes epoll_wait from any thread. Run sees kStopId and leaves, skipping the rest of that batch.
void Server::Stop() {
  uint64_t one = 1;
  ssize_t written = ::write(stop_fd_, &one, sizeof one);
  (void)written;  // a full counter means a stop is pending already
}

void Server::Run() {
  epoll_event events[kMaxEvents];
  while (!stopping_) {
    // Blocks with no timeout; only the timer, the stop event, a signal or a socket wakes the loop.
    int n = epoll_wait(epoll_fd_, events, kMaxEvents, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      MMO_LOGF(*log_, "epoll_wait: %s", std::strerror(errno));
      break;
    }
    // The tick goes first, so that a busy batch of sockets cannot delay it.
    for (int i = 0; i < n; ++i) {
      if (events[i].data.u64 == kTimerId) OnTimer();
    }
    // Once stopping_ is set, the rest of the batch is not handled.
    for (int i = 0; i < n && !stopping_; ++i) {
      uint64_t id = events[i].data.u64;
      if (id == kListenId) {
        Accept();
      } else if (id == kStopId) {
        stopping_ = true;
      } else if (id == kSignalId) {
        signalfd_siginfo info{};
        // A short read means no signal was pending, and the loop keeps running.
        if (::read(signal_fd_, &info, sizeof info) == sizeof info) {
          MMO_LOGF(*log_, "got %s, stopping", strsignal(static_cast<int>(info.ssi_signo)));
          stopping_ = true;
        }
      } else if (id >= kFirstConnectionId) {
        OnConnection(id, events[i].events);
      }
    }
    // Connections closed during this batch are freed only here, once no handler can still refer to
    // them.
    closed_.clear();
  }
  // Every player leaves the world, and each connection makes one last attempt to write its queue.
  Shutdown();
}

// The timerfd read returns how many ticks came due since the last read. A count above one means
// missed ticks, but the world still ticks only once.
void Server::OnTimer() {
  uint64_t expirations = 0;
  if (::read(timer_fd_, &expirations, sizeof expirations) != sizeof expirations ||
      expirations == 0) {
    return;
  }
  int64_t start = MonotonicNs();
  int64_t tick_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(options_.tick).count();
  // Lag is measured from the latest due time. With a 100 ms tick, next_due_ns_ at 1000 ms and 3
  // expirations, due is 1200 ms, next_due_ns_ becomes 1300 ms and 2 ticks count as skipped.
  int64_t due = next_due_ns_ + static_cast<int64_t>(expirations - 1) * tick_ns;
  next_due_ns_ += static_cast<int64_t>(expirations) * tick_ns;
  missed_ticks_ += static_cast<int64_t>(expirations - 1);
  tick_lag_.Add(std::chrono::nanoseconds(start - due));

  world_->Tick();
  ++ticks_;
  // CloseIdle runs before FlushAll, so FlushAll's lookup skips frames queued for the connections
  // it closed.
  if (ticks_ % kIdleCheckTicks == 0) CloseIdle();
  FlushAll();
  tick_work_.Add(std::chrono::nanoseconds(MonotonicNs() - start));

  if (ticks_ % options_.ticks_per_report == 0) {
    std::string lag = FormatTickSummary("tick lag", tick_lag_.TakeSummary());
    std::string work = FormatTickSummary("tick work", tick_work_.TakeSummary());
    MMO_LOGF(*log_, "%s; %s; %lld skipped; %zu players, %zu connections", lag.c_str(),
             work.c_str(), static_cast<long long>(missed_ticks_), world_->player_count(),
             connections_.size());
    // Resets with each report, so the logged count covers one window.
    missed_ticks_ = 0;
  }
}

// Drains every pending connection on a single listener event.
void Server::Accept() {
  for (;;) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    int fd = accept4(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len,
                     SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) {
        MMO_LOGF(*log_, "accept: %s", std::strerror(errno));
      }
      return;
    }
    // At the limit the connection is still accepted and closed at once, so it leaves the backlog.
    if (connections_.size() >= kMaxConnections) {
      ::close(fd);
      continue;
    }
    int one = 1;
    // Disables Nagle so small game frames go out without delay.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ConnectionId id = next_id_++;
    auto c = std::make_unique<Connection>(fd, id, PeerName(addr, len), kMaxClientFrameBody);
    // Starts the idle clock at accept time, so a client that never sends is closed after
    // idle_timeout.
    c->last_heard = clock_->Now();
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP;
    ev.data.u64 = id;
    // On failure the new Connection is destroyed at the end of this pass and never enters
    // connections_.
    if (epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, fd, &ev) != 0) {
      MMO_LOGF(*log_, "epoll_ctl: %s", std::strerror(errno));
      continue;
    }
    MMO_LOGF(*log_, "connection from %s", c->peer().c_str());
    connections_.emplace(id, std::move(c));
  }
}

// A writable socket is flushed first. Input, hangup or error then leads to one Receive. Frames
// already buffered are handled before a receive error closes the connection, so a client's last
// messages before hanging up still count.
void Server::OnConnection(ConnectionId id, uint32_t events) {
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  Connection& c = *it->second;
  if ((events & EPOLLOUT) != 0 && !FlushConnection(c)) return;
  if ((events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) == 0) return;
  Status received = c.Receive();
  // Returns early when frame handling already closed c, which now lives in closed_.
  if (!HandleFrames(c)) return;
  if (!received.ok()) {
    Close(c, received.IsEndOfStream() ? "closed by the peer" : received.ToString());
    return;
  }
  // Writes this connection's own answers now rather than at the tick's FlushAll.
  FlushConnection(c);
}

// Pulls frames until the parser returns none or the connection is closing. Every message, Ping
// included, refreshes last_heard.
bool Server::HandleFrames(Connection& c) {
  while (!c.closing) {
    MessagePtr msg;
    Status s = c.parser().Next(&msg);
    if (!s.ok()) {
      Close(c, "unreadable frame: " + s.ToString());
      return false;
    }
    if (msg == nullptr) break;
    c.last_heard = clock_->Now();
    if (c.phase != Connection::Phase::kPlaying) {
      HandleHandshake(c, *msg);
    } else if (world_->Handle(c.player, *msg) == World::Outcome::kLoggedOut) {
      by_player_.erase(c.player);
      c.player = 0;
      c.closing = true;
    }
  }
  return true;
}

void Server::HandleHandshake(Connection& c, const Message& msg) {
  // Ping is ignored in both handshake phases: it keeps the connection alive without moving it on.
  if (As<mmoproto::Ping>(&msg) != nullptr) return;
  if (c.phase == Connection::Phase::kAwaitAuth) {
    // Anything but Auth has no meaning before a login.
    if (const auto* auth = As<mmoproto::Auth>(&msg)) HandleAuth(c, *auth);
    return;
  }
  const auto* version = As<mmoproto::Version>(&msg);
  // In the first phase only Version is accepted; anything else closes the connection once its
  // queue drains.
  if (version == nullptr) {
    MMO_LOGF(*log_, "%s spoke before Version", c.peer().c_str());
    c.closing = true;
    return;
  }
  // A wrong version still gets a Version carrying the update link, queued before the close.
  if (version->number() != kProtocolVersion) {
    mmoproto::Version answer;
    answer.set_link(options_.update_link);
    QueueFor(c, answer);
    c.closing = true;
    MMO_LOGF(*log_, "%s has protocol version %d", c.peer().c_str(), version->number());
    return;
  }
  std::string randbits(kChallengeBytes, '\0');
  // If OpenSSL gives no random bytes, the connection closes instead of receiving a Helo.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(randbits.data()),
                 static_cast<int>(randbits.size())) != 1) {
    MMO_LOGF(*log_, "no random bytes for a challenge");
    c.closing = true;
    return;
  }
  // This stored challenge is what Gate::Login gets later to check the client's Auth.
  std::memcpy(c.challenge.data(), randbits.data(), c.challenge.size());
  mmoproto::Helo helo;
  helo.set_randbits(randbits);
  QueueFor(c, helo);
  c.phase = Connection::Phase::kAwaitAuth;
}

void Server::HandleAuth(Connection& c, const mmoproto::Auth& auth) {
  bool registration = Gate::IsRegistration(auth);
  UserPtr character;
  Status s;
  if (registration) {
    s = gate_->Register(auth, &character);
  } else if (world_->IsPresent(auth.user())) {
    s = Status::InvalidArgument("already in the world");
  } else {
    s = gate_->Login(auth, c.challenge, &character);
  }
  if (!s.ok()) {
    // A registration learns why (it holds the pass); a login learns nothing.
    Refuse(c, registration ? "Registration refused: " + s.ToString() : "Login refused.");
    MMO_LOGF(*log_, "refused %s of %s from %s: %s", registration ? "registration" : "login",
             Printable(auth.user()).c_str(), c.peer().c_str(), s.ToString().c_str());
    return;
  }
  // Player ids count up from 1, so a player value of 0 means none.
  int32_t count = next_player_++;
  c.player = count;
  c.phase = Connection::Phase::kPlaying;
  // by_player_ is filled before World::Join, so frames the world delivers during Join already
  // reach this connection.
  by_player_[count] = &c;
  MMO_LOGF(*log_, "%s %s from %s", Printable(auth.user()).c_str(),
           registration ? "registered" : "logged in", c.peer().c_str());
  world_->Join(count, auth.user(), std::move(character));
}

void Server::Refuse(Connection& c, const std::string& answer) {
  mmoproto::Msg refusal;
  refusal.set_msg(answer);
  QueueFor(c, refusal);
  // Refusals count per connection; at kMaxRefusals the connection closes once the refusal is
  // written.
  if (++c.refusals >= kMaxRefusals) {
    MMO_LOGF(*log_, "%s refused %d times, closing", c.peer().c_str(), c.refusals);
    c.closing = true;
  }
}

void Server::QueueFor(Connection& c, const Message& msg) {
  // frame_ is reused as the encoding buffer; if encoding fails, nothing is queued.
  if (BuildMessage(msg, &frame_).ok()) c.Queue(frame_);
}

void Server::MarkForFlush(Connection& c) {
  // flush_queued keeps a connection in to_flush_ at most once per round, however many frames it
  // gets.
  if (c.flush_queued) return;
  c.flush_queued = true;
  to_flush_.push_back(c.id());
}

// Checks in order: a failed write closes, then a backlog above kMaxPendingBytes (8 MiB) closes,
// then a closing connection with an empty queue closes as done. EPOLLOUT is requested only while
// bytes remain, and epoll_ctl runs only when that changes.
bool Server::FlushConnection(Connection& c) {
  Status s = c.Flush();
  if (!s.ok()) {
    Close(c, "write failed: " + s.ToString());
    return false;
  }
  if (c.pending() > kMaxPendingBytes) {
    Close(c, "not reading what it is sent");
    return false;
  }
  if (c.pending() == 0 && c.closing) {
    Close(c, "done");
    return false;
  }
  bool want_write = c.pending() > 0;
  if (want_write != c.writing) {
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP | (want_write ? EPOLLOUT : 0u);
    ev.data.u64 = c.id();
    epoll_ctl(epoll_fd_, EPOLL_CTL_MOD, c.fd(), &ev);
    c.writing = want_write;
  }
  return true;
}

void Server::FlushAll() {
  std::vector<ConnectionId> round;
  round.swap(to_flush_);  // closing a connection may queue frames for the next round
  for (ConnectionId id : round) {
    auto it = connections_.find(id);
    // A connection closed since it was marked is no longer in connections_ and is skipped.
    if (it == connections_.end()) continue;
    // Cleared before the flush, so a later Deliver can mark the connection again.
    it->second->flush_queued = false;
    FlushConnection(*it->second);
  }
}

// Collects first and closes afterwards, because Close erases from connections_ during the
// iteration.
void Server::CloseIdle() {
  TimePoint now = clock_->Now();
  std::vector<Connection*> silent;
  for (auto& [id, c] : connections_) {
    if (now - c->last_heard >= options_.idle_timeout) silent.push_back(c.get());
  }
  for (Connection* c : silent) Close(*c, "silent too long");
}

// A playing connection leaves by_player_ and the world first, then epoll. The object moves to
// closed_, so callers still holding c may use it until the batch ends.
void Server::Close(Connection& c, const std::string& reason) {
  MMO_LOGF(*log_, "closing %s: %s", c.peer().c_str(), reason.c_str());
  if (c.player != 0) {
    int32_t count = c.player;
    by_player_.erase(count);
    c.player = 0;
    world_->Leave(count);
  }
  epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, c.fd(), nullptr);
  auto it = connections_.find(c.id());
  closed_.push_back(std::move(it->second));
  connections_.erase(it);
}

void Server::Shutdown() {
  // Every player still linked leaves the world before the connections get their last flush and are
  // destroyed.
  for (auto& [count, c] : by_player_) world_->Leave(count);
  by_player_.clear();
  for (auto& [id, c] : connections_) c->Flush();
  connections_.clear();
  MMO_LOGF(*log_, "every player saved; stopped");
}

}  // namespace mmo::server
