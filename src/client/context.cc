/*
 * Builds the shared context. The connection is made from inbox, messageLog and quitting, which are
 * declared before server and so are already built.
 */
#include "client/context.h"

namespace mmo {

Context::Context(const Clock& clock_in, ui::Screen& screen_in, const Loggers& loggers,
                 cache::Store* store, std::string host, int port)
    : clock(clock_in),
      screen(screen_in),
      log(loggers),
      localDb(store),
      messageLog(screen_in),
      server(inbox, messageLog, loggers, quitting, std::move(host), port),
      player(std::make_shared<User>()) {
  itemCache.reserve(100);
}

}  // namespace mmo
