/*
 * Runs a real Server on a background thread for each test and drives players into it. StartServer
 * builds the server over the fixture's clock and logger, Connect opens a TestClient on its port,
 * and Register or Login do the handshake and pass the Auth to Enter, which reads the User and then
 * the Location. The constructor makes a temporary data directory, and the destructor removes it
 * only after StopServer has joined the thread. Registration Auths are cached in one map for the
 * whole process, so each name and pass pair is built once.
 */
#include "server/server_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <utility>

namespace mmo::server::testing {

namespace {

// Sends the Auth and expects a User as the very next message. Only when that arrives does it read
// ahead to the first Location. On rejection the user and location stay null, but the client is
// still stored in the session so the test can keep reading.
Session Enter(std::unique_ptr<TestClient> client, const mmoproto::Auth& auth) {
  Session session;
  if (client == nullptr) return session;
  client->Send(auth);
  session.user = client->Expect<mmoproto::User>();
  if (session.user != nullptr) session.location = client->WaitFor<mmoproto::Location>();
  session.client = std::move(client);
  return session;
}

}  // namespace

std::string PasswordOf(const std::string& name) { return "secret of " + name; }

const mmoproto::Auth& RegistrationAuth(const std::string& name, const std::string& reg_pass) {
  // Never freed, so references returned from it stay valid for the rest of the program.
  static auto* derived = new std::map<std::pair<std::string, std::string>, mmoproto::Auth>();
  // try_emplace default-constructs an Auth only for a new pair, so the derivation runs once per
  // pair. If BuildRegisterAuth fails, the test is marked failed and the entry left in the map is
  // returned on later calls too.
  auto [it, fresh] = derived->try_emplace({name, reg_pass});
  if (fresh) {
    EXPECT_TRUE(
        account::BuildRegisterAuth(name, PasswordOf(name), reg_pass, &it->second).ok());
  }
  return it->second;
}

ServerTest::ServerTest() {
  char dir[] = "/tmp/mmo-server-test-XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so dir then holds the created path. On failure data_dir_
  // stays empty and the destructor skips removal.
  data_dir_ = ::mkdtemp(dir) != nullptr ? dir : "";
}

// The server is stopped and its thread joined before the directory it writes to is removed.
ServerTest::~ServerTest() {
  StopServer();
  if (!data_dir_.empty()) std::filesystem::remove_all(data_dir_);
}

ServerOptions ServerTest::TestOptions() const {
  ServerOptions options;
  // Port 0 lets the system choose a free port; Connect reads the real one back through
  // server_->port().
  options.port = 0;
  options.data_dir = data_dir_;
  options.registration_pass = kRegistrationPass;
  options.update_link = "https://example.org/new-client";
  options.tick = Millis(5);
  options.world.seed = 42;
  // Zero crit and wander chances and a certain drop keep combat outcomes fixed, so tests can
  // assert exact results.
  options.world.crit_percent = 0;
  options.world.wander_percent = 0;
  options.world.item_drop_percent = 100;
  int32_t rat = options.catalogue.TemplateIndex("rat");
  options.catalogue.spawns = {Spawn{rat, kRatTile, 0}};
  return options;
}

void ServerTest::StartServer(ServerOptions options) {
  server_ = std::make_unique<Server>(std::move(options), &clock_, &log_);
  Status s = server_->Start();
  // ASSERT_TRUE returns from this void function on failure, so no thread is started and StopServer
  // then only calls Stop and resets the server.
  ASSERT_TRUE(s.ok()) << s.ToString();
  thread_ = std::thread([this] { server_->Run(); });
}

void ServerTest::StopServer() {
  if (server_ == nullptr) return;
  // Stop comes before join, because the thread ends only when Run returns.
  server_->Stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

std::unique_ptr<TestClient> ServerTest::Connect() {
  return server_ == nullptr ? nullptr : TestClient::Connect(server_->port());
}

Session ServerTest::Register(const std::string& name) {
  std::unique_ptr<TestClient> client = Connect();
  // The Helo challenge is discarded, since registration Auths are derived without it.
  if (client != nullptr) client->Hello();
  return Enter(std::move(client), RegistrationAuth(name));
}

Session ServerTest::Login(const std::string& name) {
  std::unique_ptr<TestClient> client = Connect();
  // The login Auth depends on this connection's challenge, so it is built fresh for every login
  // and is not cached.
  if (client == nullptr) return Session();
  account::Challenge challenge = client->Hello();
  mmoproto::Auth auth;
  EXPECT_TRUE(account::BuildLoginAuth(name, PasswordOf(name), challenge, &auth).ok());
  return Enter(std::move(client), auth);
}

}  // namespace mmo::server::testing
