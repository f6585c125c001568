// The game server: one thread, one epoll loop over the listening socket,
// every client socket, the tick timer, a stop event and (optionally) the
// termination signals. No thread per connection and no lock: the world is
// touched by the loop alone.
//
// A connection goes through three phases: it must open with Version (7
// is answered with a Helo of 32 random bytes, any other number with a
// Version carrying the update link, after which the connection closes);
// then Auth (refusals are answered with a Msg naming the refusal, and the
// fifth refusal closes the connection); then play, where every message
// goes to the world. A frame that cannot be read closes its connection
// only. Connections silent for the idle timeout are closed.
//
// Frames to a player are queued; a connection's own answers are written
// as soon as its input has been handled, and everything else queued for
// it is written after each tick. A client that stops reading and lets
// kMaxPendingBytes pile up is disconnected.

#ifndef MMO_SERVER_SERVER_H_
#define MMO_SERVER_SERVER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "log/logger.h"
#include "server/catalogue.h"
#include "server/connection.h"
#include "server/gate.h"
#include "server/store.h"
#include "server/tick_stats.h"
#include "server/world.h"
#include "util/clock.h"
#include "util/status.h"

namespace mmo::server {

inline constexpr int kProtocolVersion = 7;
inline constexpr size_t kMaxPendingBytes = 8u << 20;
// Clients only ever send small frames; a larger one is garbage.
inline constexpr uint64_t kMaxClientFrameBody = 64 * 1024;

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 6845;  // 0: any free port, see Server::port()
  std::string data_dir = "server-data";
  std::string registration_pass;
  std::string update_link = "https://example.org/mmo-client";
  Duration tick = Millis(100);
  Duration idle_timeout = std::chrono::seconds(120);
  int32_t ticks_per_report = 100;  // a tick-lag line every this many ticks
  // Stop on SIGINT and SIGTERM. REQUIRES: both are blocked in every thread.
  bool watch_signals = false;
  WorldConfig world;
  Catalogue catalogue = Catalogue::Standard();
};

class Server {
 public:
  // REQUIRES: `clock` and `log` outlive the server.
  Server(ServerOptions options, const Clock* clock, const Logger* log);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Opens the store and the listening socket and builds the world.
  Status Start();

  // The port the server listens on. REQUIRES: Start() succeeded.
  int port() const { return port_; }

  // Serves until Stop() or a watched signal, then saves every player and
  // closes every connection. REQUIRES: Start() succeeded.
  void Run();

  // Makes Run() return soon. Safe from any thread and from before Run().
  void Stop();

 private:
  class PlayerOutbox;
  using ConnectionId = uint64_t;

  Status Listen();
  Status OpenEvents();
  void Accept();
  void OnTimer();
  void OnConnection(ConnectionId id, uint32_t events);
  // Handles every complete frame; false when the connection was closed.
  bool HandleFrames(Connection& c);
  void HandleHandshake(Connection& c, const Message& msg);
  void HandleAuth(Connection& c, const mmoproto::Auth& auth);
  void Refuse(Connection& c, const std::string& answer);
  void QueueFor(Connection& c, const Message& msg);
  void MarkForFlush(Connection& c);
  // Writes what `c` has queued; false when the connection was closed.
  bool FlushConnection(Connection& c);
  void FlushAll();
  void CloseIdle();
  void Close(Connection& c, const std::string& reason);
  void Shutdown();

  ServerOptions options_;
  const Clock* clock_;
  const Logger* log_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<PlayerOutbox> outbox_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Gate> gate_;

  int port_ = 0;
  int listen_fd_ = -1;
  int epoll_fd_ = -1;
  int timer_fd_ = -1;
  int stop_fd_ = -1;
  int signal_fd_ = -1;
  bool stopping_ = false;

  ConnectionId next_id_;
  int32_t next_player_ = 1;
  std::unordered_map<ConnectionId, std::unique_ptr<Connection>> connections_;
  std::unordered_map<int32_t, Connection*> by_player_;
  std::vector<ConnectionId> to_flush_;
  std::vector<std::unique_ptr<Connection>> closed_;  // freed after the current batch

  int64_t next_due_ns_ = 0;  // CLOCK_MONOTONIC time of the next tick
  int64_t ticks_ = 0;
  int64_t missed_ticks_ = 0;
  TickStats tick_lag_;   // how late each tick started
  TickStats tick_work_;  // how long each tick's work took
  std::string frame_;
};

}  // namespace mmo::server

#endif  // MMO_SERVER_SERVER_H_
