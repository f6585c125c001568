/*
 * Drives many simulated clients over loopback TCP from one thread and one epoll set. The
 * constructor makes a Bot per player; Join opens connections with at most max_joining unfinished
 * at once, and Poll hands each readable socket to OnReadable, which moves its Bot from Helo
 * through Auth and Location to Playing and counts joined_. Play then alternates Poll with Act,
 * which sends moves and chat lines on each bot's own schedule. Send keeps what a socket does not
 * take in the bot's out buffer, and the frame counters sum over all bots.
 */
#include "server/bots/swarm.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/rand.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "account/account.h"
#include "account/key_pair.h"
#include "protocol/framing.h"
#include "protocol/message.h"

namespace mmo::bots {

namespace {

constexpr int kMaxEvents = 256;
constexpr auto kJoinTimeout = std::chrono::seconds(60);

// A compressed public key of a random private scalar.
Status RandomPublicKey(std::string* out) {
  for (;;) {
    account::Scalar d;
    if (RAND_bytes(d.data(), static_cast<int>(d.size())) != 1) return Status::IOError("RAND_bytes");
    account::PublicPoint q;
    if (account::PublicPointOf(d, &q).ok()) {  // fails only for d outside [1, n - 1]
      *out = account::CompressPublicPoint(q);
      return Status::OK();
    }
  }
}

}  // namespace

struct Swarm::Bot {
  enum class Phase { kIdle, kHelo, kAuth, kLocation, kPlaying };
  int fd = -1;
  Phase phase = Phase::kIdle;
  std::string name;
  server::FrameParser parser;
  std::string out;  // bytes the socket did not take yet
  TimePoint next_step{};
  TimePoint next_chat{};
  ~Bot() {
    if (fd >= 0) ::close(fd);
  }
};

Swarm::Swarm(SwarmOptions options)
    : options_(std::move(options)),
      rng_(std::random_device()()),
      epoll_fd_(epoll_create1(EPOLL_CLOEXEC)) {
  for (int i = 0; i < options_.players; ++i) {
    auto bot = std::make_unique<Bot>();
    bot->name = options_.name_prefix + std::to_string(i);
    // Held by unique_ptr so each Bot keeps its address while the vector grows; epoll events carry
    // that address.
    bots_.push_back(std::move(bot));
  }
}

Swarm::~Swarm() {
  // Bots are destroyed, closing their sockets, before the epoll descriptor is closed.
  bots_.clear();
  if (epoll_fd_ >= 0) ::close(epoll_fd_);
}

Status Swarm::Open(Bot& bot) {
  bot.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (bot.fd < 0) return Status::IOError(std::string("socket: ") + std::strerror(errno));
  int one = 1;
  setsockopt(bot.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(options_.port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // connect runs while the socket still blocks, so on success the connection is up; only then is
  // it switched to non-blocking.
  if (::connect(bot.fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    return Status::IOError(std::string("connect: ") + std::strerror(errno));
  }
  ::fcntl(bot.fd, F_SETFL, O_NONBLOCK);
  epoll_event ev{};
  ev.events = EPOLLIN;
  // Poll recovers the Bot from this pointer, so the Bot must outlive its registration.
  ev.data.ptr = &bot;
  if (epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, bot.fd, &ev) != 0) {
    return Status::IOError(std::string("epoll_ctl: ") + std::strerror(errno));
  }
  mmoproto::Version version;
  version.set_number(7);
  // The Version frame goes out at once; the bot then waits in kHelo for the server's Helo.
  Send(bot, version);
  bot.phase = Bot::Phase::kHelo;
  return Status::OK();
}

void Swarm::Send(Bot& bot, const google::protobuf::Message& msg) {
  std::string frame;
  if (!BuildMessage(msg, &frame).ok()) return;
  ++frames_sent_;
  // A direct send is tried only when nothing is queued, which keeps frames in order; otherwise the
  // new frame goes behind the queued bytes.
  if (bot.out.empty()) {
    ssize_t n = ::send(bot.fd, frame.data(), frame.size(), MSG_NOSIGNAL);
    if (n == static_cast<ssize_t>(frame.size())) return;
    frame.erase(0, n > 0 ? static_cast<size_t>(n) : 0);
  }
  bot.out += frame;
  ssize_t n = ::send(bot.fd, bot.out.data(), bot.out.size(), MSG_NOSIGNAL);
  // Bytes still queued go out on a later Send to this bot, as only EPOLLIN is watched.
  if (n > 0) bot.out.erase(0, static_cast<size_t>(n));
}

Status Swarm::OnReadable(Bot& bot) {
  char buf[16384];
  for (;;) {
    // Reads until the socket would block, feeding every byte to the parser before any frame is
    // handled.
    ssize_t n = ::recv(bot.fd, buf, sizeof buf, 0);
    if (n > 0) {
      bot.parser.Append(std::string_view(buf, static_cast<size_t>(n)));
      continue;
    }
    if (n == 0) return Status::EndOfStream(bot.name + ": the server closed the connection");
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) break;
    return Status::IOError(bot.name + ": " + std::strerror(errno));
  }
  for (;;) {
    server::FrameParser::RawFrame frame;
    bool complete = false;
    Status s = bot.parser.NextFrame(&frame, &complete);
    if (!s.ok()) return s;
    if (!complete) return Status::OK();
    ++frames_received_;
    // In kHelo and kLocation, frames of another type are counted and ignored; in kAuth any frame
    // but User ends the run.
    if (bot.phase == Bot::Phase::kHelo && frame.code == TypeCodeOf<mmoproto::Helo>()) {
      mmoproto::Auth auth;
      auth.set_user(bot.name);
      std::string key;
      s = RandomPublicKey(&key);
      if (!s.ok()) return s;
      auth.set_public_key(key);
      account::RegPassValues values =
          account::RegistrationValues(options_.registration_pass, bot.name);
      auth.set_reg_pass_id(values.reg_pass_id);
      auth.set_reg_pass_proof(values.reg_pass_proof);
      Send(bot, auth);
      bot.phase = Bot::Phase::kAuth;
    } else if (bot.phase == Bot::Phase::kAuth) {
      if (frame.code != TypeCodeOf<mmoproto::User>()) {
        return Status::InvalidArgument(bot.name + ": registration refused");
      }
      bot.phase = Bot::Phase::kLocation;
    } else if (bot.phase == Bot::Phase::kLocation &&
               frame.code == TypeCodeOf<mmoproto::Location>()) {
      bot.phase = Bot::Phase::kPlaying;
      // joined_ rises once per bot, when its first Location arrives; Join loops until it reaches
      // the player count.
      ++joined_;
    }
  }
}

Status Swarm::Poll(std::chrono::milliseconds timeout) {
  epoll_event events[kMaxEvents];
  // At most kMaxEvents sockets are handled per call and the rest stay ready for the next; EINTR
  // counts as an empty wait.
  int n = epoll_wait(epoll_fd_, events, kMaxEvents, static_cast<int>(timeout.count()));
  if (n < 0 && errno != EINTR) return Status::IOError(std::strerror(errno));
  for (int i = 0; i < n; ++i) {
    Status s = OnReadable(*static_cast<Bot*>(events[i].data.ptr));
    if (!s.ok()) return s;
  }
  return Status::OK();
}

Status Swarm::Join(const std::function<void()>& on_idle) {
  TimePoint deadline = clock_.Now() + kJoinTimeout;
  size_t next = 0;
  while (joined_ < options_.players) {
    if (clock_.Now() > deadline) return Status::IOError("joining took too long");
    // Bots opened minus bots joined: with max_joining 50, 50 opened and 20 joined, 30 are in
    // flight and 20 more are opened.
    int in_flight = static_cast<int>(next) - joined_;
    for (; next < bots_.size() && in_flight < options_.max_joining; ++next, ++in_flight) {
      Status s = Open(*bots_[next]);
      if (!s.ok()) return s;
    }
    Status s = Poll(std::chrono::milliseconds(10));
    if (!s.ok()) return s;
    on_idle();
  }
  return Status::OK();
}

void Swarm::Act(Bot& bot, TimePoint now) {
  if (bot.next_step == TimePoint{}) {
    // Each bot starts at its own random phase of both intervals.
    auto phase = [this](Duration d) {
      // Draws a whole number of clock ticks from zero to the full interval, both included.
      return Duration(std::uniform_int_distribution<Duration::rep>(0, d.count())(rng_));
    };
    bot.next_step = now + phase(options_.step_interval);
    bot.next_chat = now + phase(options_.chat_interval);
  }
  if (now >= bot.next_step) {
    mmoproto::Move move;
    move.set_dir(std::uniform_int_distribution<int32_t>(0, 3)(rng_));
    Send(bot, move);
    // Advancing from the previous due time rather than from now keeps a fixed cadence; a bot that
    // fell behind sends one step per call until it catches up.
    bot.next_step += options_.step_interval;
  }
  if (now >= bot.next_chat) {
    mmoproto::Msg chat;
    chat.set_msg("hello from " + bot.name);
    Send(bot, chat);
    bot.next_chat += options_.chat_interval;
  }
}

Status Swarm::Play(TimePoint until, const std::function<void()>& on_idle) {
  while (clock_.Now() < until) {
    Status s = Poll(std::chrono::milliseconds(10));
    if (!s.ok()) return s;
    TimePoint now = clock_.Now();
    // Every bot is visited after each wait of up to 10 ms.
    for (auto& bot : bots_) Act(*bot, now);
    on_idle();
  }
  return Status::OK();
}

}  // namespace mmo::bots
