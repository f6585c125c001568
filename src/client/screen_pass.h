// What one pass of a screen loop takes: at most one terminal event or one
// server message. When neither is waiting, the pass waits up to 100 ms and
// ends as soon as either queue receives something (or the program starts
// quitting), so a key is never held up by the idle wait.

#ifndef MMO_CLIENT_SCREEN_PASS_H_
#define MMO_CLIENT_SCREEN_PASS_H_

#include <optional>

#include "client/context.h"

namespace mmo {

inline constexpr std::chrono::milliseconds kIdleWait{100};

struct PassItem {
  std::optional<ui::Event> event;
  MessagePtr message;
};

// Takes one event, or (when `read_inbox`) one message; otherwise waits as
// described above and returns nothing.
PassItem TakeOne(Context& ctx, bool read_inbox);

}  // namespace mmo

#endif  // MMO_CLIENT_SCREEN_PASS_H_
