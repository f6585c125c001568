// A client context for tests: an in-memory screen, a manual clock, a
// client.log and a definition store in a fresh temporary directory, and a
// scripted server the context dials.

#ifndef MMO_TESTS_SUPPORT_CLIENT_FIXTURE_H_
#define MMO_TESTS_SUPPORT_CLIENT_FIXTURE_H_

#include <memory>
#include <string>

#include "cache/store.h"
#include "client/context.h"
#include "log/logger.h"
#include "support/scripted_server.h"
#include "ui/memory_screen.h"
#include "util/clock.h"

namespace mmo::testing {

class ClientFixture {
 public:
  explicit ClientFixture(int width = 80, int height = 24);
  ~ClientFixture();

  // Connects the context to the scripted server, which answers the
  // Version with a Helo carrying `challenge`. Returns the server's side.
  std::unique_ptr<ScriptedPeer> Connect(const std::string& challenge = "abcdefgh");

  // What the client wrote to its client.log so far.
  std::string LogText() const;
  // The message log's lines, newest first, as UTF-8 without padding.
  std::string LogLine(size_t i) const;

  std::string dir;  // temporary directory, removed at the end
  ui::MemoryScreen screen;
  ManualClock clock;
  Loggers loggers;
  std::unique_ptr<cache::Store> store;
  ScriptedServer server;
  std::unique_ptr<Context> ctx;
};

}  // namespace mmo::testing

#endif  // MMO_TESTS_SUPPORT_CLIENT_FIXTURE_H_
