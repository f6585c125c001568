// A server on its own thread over a temporary data directory, with a
// manual clock, a fast tick and a fixed world: one rat, two tiles right
// of the start tile, that never wanders, no critical blows, and an item
// in every loot. Helpers register and log in players through test
// clients; each registration's Auth is derived once per test program.

#ifndef MMO_TESTS_SERVER_SERVER_FIXTURE_H_
#define MMO_TESTS_SERVER_SERVER_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "log/logger.h"
#include "server/server.h"
#include "server/test_client.h"
#include "util/clock.h"

namespace mmo::server::testing {

inline constexpr char kRegistrationPass[] = "open sesame";
inline constexpr int32_t kRatTile = kStartTile + 2;

// The password every test account uses.
std::string PasswordOf(const std::string& name);

// The registration Auth of `name` with `reg_pass` (derived once per pair).
const mmoproto::Auth& RegistrationAuth(const std::string& name,
                                       const std::string& reg_pass = kRegistrationPass);

// A player in the world: its connection, its full record and the Location
// it was sent.
struct Session {
  std::unique_ptr<TestClient> client;
  std::unique_ptr<mmoproto::User> user;
  std::unique_ptr<mmoproto::Location> location;
};

class ServerTest : public ::testing::Test {
 protected:
  ServerTest();
  ~ServerTest() override;

  // The options of the test world, over this test's data directory.
  ServerOptions TestOptions() const;

  // Starts a server with `options` (port 0) on a new thread.
  void StartServer(ServerOptions options);
  void StartServer() { StartServer(TestOptions()); }
  // Stops it the way a termination signal does, saving every player.
  void StopServer();

  std::unique_ptr<TestClient> Connect();
  // Registers, or logs in, `name` on a new connection and reads its User
  // and Location. The session's fields are null on failure.
  Session Register(const std::string& name);
  Session Login(const std::string& name);

  std::string data_dir_;
  ManualClock clock_;
  Logger log_{nullptr, "", 0};
  std::unique_ptr<Server> server_;
  std::thread thread_;
};

}  // namespace mmo::server::testing

#endif  // MMO_TESTS_SERVER_SERVER_FIXTURE_H_
