/*
 * Takes at most one item per screen pass, terminal events before server messages.
 */
#include "client/screen_pass.h"

namespace mmo {

PassItem TakeOne(Context& ctx, bool read_inbox) {
  PassItem item;
  // Read before the checks, so a notification arriving after them still cuts WaitFor short.
  const uint64_t seen = ctx.wakeup.Generation();
  if ((item.event = ctx.eventQueue.TryPop())) return item;
  if (read_inbox) {
    if (std::optional<MessagePtr> msg = ctx.inbox.TryPop()) {
      item.message = std::move(*msg);
      return item;
    }
  }
  if (!ctx.quitting) ctx.wakeup.WaitFor(seen, kIdleWait);
  return item;
}

}  // namespace mmo
