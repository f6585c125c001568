// The state that every screen shares, in one object. main() creates one;
// each test creates its own with a MemoryScreen, a ManualClock and a
// temporary store.
//
// Threads: the main thread alone touches player, itemCache, cooldowns and
// the widgets. The queues, the message log, the connection's writer and
// the two flags are shared with the input pump, the reader thread and the
// signal watcher and are safe to use from any of them.

#ifndef MMO_CLIENT_CONTEXT_H_
#define MMO_CLIENT_CONTEXT_H_

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "cache/store.h"
#include "client/connection.h"
#include "client/message_log.h"
#include "log/logger.h"
#include "protocol/message.h"
#include "protocol/records.h"
#include "ui/screen.h"
#include "util/bounded_queue.h"
#include "util/clock.h"
#include "util/signal.h"

namespace mmo {

// Action codes in `cooldowns`.
namespace action {
inline constexpr uint32_t kMove = 0;
inline constexpr uint32_t kTarget = 97;   // 'a'
inline constexpr uint32_t kDrop = 100;    // 'd'
inline constexpr uint32_t kEquip = 101;   // 'e'
inline constexpr uint32_t kLoot = 115;    // 's'
}  // namespace action

// Action code -> time the action was last done. A code never used reads
// as the zero time, so its first use is always allowed.
class Cooldowns {
 public:
  Cooldowns() { last_.reserve(32); }
  TimePoint Last(uint32_t code) const {
    auto it = last_.find(code);
    return it == last_.end() ? TimePoint() : it->second;
  }
  void Set(uint32_t code, TimePoint when) { last_[code] = when; }
  // True when at least `min` has passed since the action was last done.
  bool Ready(uint32_t code, Duration min, TimePoint now) const { return now - Last(code) >= min; }

 private:
  std::unordered_map<uint32_t, TimePoint> last_;
};

struct Context {
  // REQUIRES: every argument outlives the context. `store` may be null in
  // tests that do not touch the cache.
  // `host` and `port` name the game server.
  Context(const Clock& clock, ui::Screen& screen, const Loggers& loggers, cache::Store* store,
          std::string host, int port);

  const Clock& clock;
  ui::Screen& screen;
  const Loggers& log;
  cache::Store* localDb;

  Signal wakeup;  // notified on every push to either queue
  BoundedQueue<ui::Event> eventQueue{5, &wakeup};
  BoundedQueue<MessagePtr> inbox{200, &wakeup};
  MessageLog messageLog;
  std::atomic<bool> quitting{false};
  Connection server;

  UserPtr player;
  Cooldowns cooldowns;
  // Item id bytes -> the record waiting for that item's definition.
  std::unordered_map<std::string, ItemPtr> itemCache;
  TimePoint lastPing;
  TimePoint lastAttacked;

  bool Send(const Message& msg) { return server.Send(msg); }
  TimePoint Now() const { return clock.Now(); }
};

}  // namespace mmo

#endif  // MMO_CLIENT_CONTEXT_H_
