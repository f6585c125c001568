// Simulated players on loopback, all on one epoll loop: each registers
// (with a random key pair, so no password stretching is needed), waits
// for its Location, then walks a step every `step_interval` and says a
// line every `chat_interval`, each at its own random phase. Incoming
// frames are cut and counted but not decoded.

#ifndef MMO_SERVER_BOTS_SWARM_H_
#define MMO_SERVER_BOTS_SWARM_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "server/frame_parser.h"
#include "util/clock.h"
#include "util/status.h"

namespace mmo::bots {

struct SwarmOptions {
  int port = 0;
  int players = 500;
  std::string registration_pass;
  std::string name_prefix = "bot";
  Duration step_interval = Millis(1000);
  Duration chat_interval = std::chrono::seconds(30);
  int max_joining = 50;  // registrations in flight at once
};

class Swarm {
 public:
  explicit Swarm(SwarmOptions options);
  ~Swarm();

  // Connects and registers every bot; fails when one is refused or the
  // server stops answering. `on_idle` runs between waits.
  Status Join(const std::function<void()>& on_idle);

  // Plays until `until`, calling `on_idle` between waits.
  Status Play(TimePoint until, const std::function<void()>& on_idle);

  int64_t frames_sent() const { return frames_sent_; }
  int64_t frames_received() const { return frames_received_; }

 private:
  struct Bot;

  Status Open(Bot& bot);
  // Waits up to `timeout` for socket events and handles them.
  Status Poll(std::chrono::milliseconds timeout);
  Status OnReadable(Bot& bot);
  void Send(Bot& bot, const google::protobuf::Message& msg);
  void Act(Bot& bot, TimePoint now);

  SwarmOptions options_;
  SteadyClock clock_;
  std::mt19937_64 rng_;
  int epoll_fd_ = -1;
  std::vector<std::unique_ptr<Bot>> bots_;
  int joined_ = 0;
  int64_t frames_sent_ = 0;
  int64_t frames_received_ = 0;
};

}  // namespace mmo::bots

#endif  // MMO_SERVER_BOTS_SWARM_H_
