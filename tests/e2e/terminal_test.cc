// The real client on a real terminal (a tmux pane) against the scripted
// server: start-up, every way out, and a whole game session.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "support/scripted_server.h"
#include "support/tmux.h"

namespace mmo {
namespace {

using testing::ScriptedPeer;
using testing::ScriptedServer;
using testing::TmuxPane;
using namespace std::chrono_literals;

// A scratch directory holding a copy of the client, so that its db/ and
// client.log are the test's own.
class ClientDir {
 public:
  ClientDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mmo-e2e-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
    std::filesystem::copy_file(MMO_E2E_CLIENT, path + "/mmo-client");
  }
  ~ClientDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  // Runs the client in the background of a shell that reports its exit.
  static std::string Command() {
    return "./mmo-client & echo $! > pid; wait $!; echo EXIT=$?; sleep 60";
  }
  pid_t Pid() const {
    std::ifstream in(path + "/pid");
    pid_t pid = 0;
    in >> pid;
    return pid;
  }
  std::string Log() const {
    std::ifstream in(path + "/client.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string path;
};

TEST(TerminalTest, OpeningScreenThenEscGivesTheTerminalBack) {
  ClientDir dir;
  const auto start = std::chrono::steady_clock::now();
  TmuxPane pane(dir.path, ClientDir::Command(), 80, 24);
  ASSERT_TRUE(pane.WaitFor("Register")) << pane.Capture();
  const auto shown = std::chrono::steady_clock::now() - start;
  std::printf("start-up to the drawn opening screen (tmux included): %lld ms\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(shown).count()));
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitFor("EXIT=0")) << pane.Capture();
  EXPECT_EQ(pane.Capture().find("Register"), std::string::npos) << "the screen was not given back";
}

TEST(TerminalTest, SigintAndCtrlCEndCleanly) {
  for (const bool by_signal : {true, false}) {
    SCOPED_TRACE(by_signal ? "SIGINT" : "Ctrl+C");
    ClientDir dir;
    TmuxPane pane(dir.path, ClientDir::Command(), 80, 24);
    ASSERT_TRUE(pane.WaitFor("Register")) << pane.Capture();
    if (by_signal) {
      ASSERT_EQ(::kill(dir.Pid(), SIGINT), 0);
    } else {
      pane.Keys("C-c");
    }
    ASSERT_TRUE(pane.WaitFor("EXIT=0")) << pane.Capture();
    EXPECT_EQ(pane.Capture().find("Register"), std::string::npos);
  }
}

TEST(TerminalTest, ServerThatIsNotThereIsReported) {
  ClientDir dir;
  TmuxPane pane(dir.path, ClientDir::Command(), 80, 24);
  ASSERT_TRUE(pane.WaitFor("Register"));
  pane.Keys("Enter");  // Login
  pane.Keys("Enter");  // Enter in the user field starts the login
  EXPECT_TRUE(pane.WaitFor("Failed to connect to gameserver.")) << pane.Capture();
  pane.Keys("Escape");
  EXPECT_TRUE(pane.WaitFor("EXIT=0")) << pane.Capture();
}

mmoproto::Location SmallLocation() {
  mmoproto::Location loc;
  mmoproto::User& me = (*loc.mutable_users())[1];
  me.set_count(1);
  me.set_username("alice");
  me.set_pos(5 * 160 + 10);
  me.set_rune('@');
  me.set_hp(20);
  me.set_max_hp(20);
  me.set_agi(10);
  me.set_dex(10);
  mmoproto::User& bob = (*loc.mutable_users())[2];
  bob.set_count(2);
  bob.set_username("bob");
  bob.set_pos(5 * 160 + 20);
  bob.set_rune('B');
  loc.add_parent_ids("rat-template");
  mmoproto::Npc& rat = (*loc.mutable_npcs())[7];
  rat.set_pindex(0);
  rat.set_pos(5 * 160 + 12);
  rat.set_hp(9);
  rat.set_rarity(2);
  loc.add_loot_pos(6 * 160 + 10);
  return loc;
}

// Logs in as alice and answers until the map shows; returns the peer.
std::unique_ptr<ScriptedPeer> LogInAndLoad(ScriptedServer& server, const TmuxPane& pane,
                                           bool expect_template_request) {
  EXPECT_TRUE(pane.WaitFor("Register"));
  pane.Keys("Enter");
  pane.Keys("alice", true);
  pane.Keys("Down");
  pane.Keys("secret", true);
  pane.Keys("Enter");
  std::unique_ptr<ScriptedPeer> peer = server.Accept(10s);
  if (peer == nullptr) return nullptr;
  EXPECT_NE(peer->Expect<mmoproto::Version>(), nullptr);
  mmoproto::Helo helo;
  helo.set_randbits("12345678");
  peer->Write(helo);
  auto auth = peer->Expect<mmoproto::Auth>(10s);
  EXPECT_NE(auth, nullptr);
  if (auth != nullptr) {
    EXPECT_EQ(auth->proof().size(), 64u);
  }
  mmoproto::User record;
  record.set_count(1);
  record.set_hp(20);
  record.set_max_hp(20);
  record.set_lvl(1);
  peer->Write(record);
  EXPECT_TRUE(pane.WaitFor("Auth succeeded."));
  peer->Write(SmallLocation());
  if (expect_template_request) {
    auto request = peer->Expect<mmoproto::Request>();
    EXPECT_NE(request, nullptr);
    if (request != nullptr) {
      EXPECT_EQ(request->parent_indexes_size(), 1);
    }
    mmoproto::Delivery delivery;
    mmoproto::NpcParent* rat = delivery.add_npc_parents();
    rat->set_id("rat-template");
    rat->set_name("Rat");
    rat->set_rune('r');
    rat->set_lvl(2);
    rat->set_max_hp(9);
    peer->Write(delivery);
  }
  EXPECT_TRUE(pane.WaitFor("Target: None!")) << pane.Capture();
  return peer;
}

TEST(TerminalTest, AGameSessionAgainstTheScriptedServer) {
  ScriptedServer server(MMO_E2E_PORT);
  ASSERT_EQ(server.port(), MMO_E2E_PORT);
  ClientDir dir;
  {
    TmuxPane pane(dir.path, ClientDir::Command(), 120, 40);
    auto peer = LogInAndLoad(server, pane, /*expect_template_request=*/true);
    ASSERT_NE(peer, nullptr);

    // Walk right: one Move with dir 1; a second press at once is held back.
    pane.Keys("Right");
    pane.Keys("Right");
    auto move = peer->Expect<mmoproto::Move>();
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->dir(), 1);
    EXPECT_TRUE(peer->Silent(150ms));

    // Select the rat and target it.
    pane.Keys("e", true);
    pane.Keys("a", true);
    auto target = peer->Expect<mmoproto::Target>();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->ncount(), 7);
    EXPECT_TRUE(pane.WaitFor("Target: Rat")) << pane.Capture();

    // A fight in both directions, then money and an item.
    mmoproto::Damage hit_me;
    hit_me.set_atk_ncount(7);
    hit_me.set_def_ucount(1);
    hit_me.set_damage(3);
    peer->Write(hit_me);
    EXPECT_TRUE(pane.WaitFor("Rat hit you for 3 points of damage.")) << pane.Capture();
    mmoproto::Damage hit_it;
    hit_it.set_def_ncount(7);
    hit_it.set_damage(9);
    peer->Write(hit_it);
    EXPECT_TRUE(pane.WaitFor("Rat has been defeated!")) << pane.Capture();
    mmoproto::Item money;
    money.set_money(1500);
    peer->Write(money);
    EXPECT_TRUE(pane.WaitFor("You got 0c 15s.")) << pane.Capture();

    // Chat both ways.
    pane.Keys("Enter");  // focus the chat line
    pane.Keys("hello bob", true);
    pane.Keys("Enter");
    auto said = peer->Expect<mmoproto::Msg>();
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(said->msg(), "hello bob");
    EXPECT_TRUE(pane.WaitFor("<alice> hello bob")) << pane.Capture();
    mmoproto::Msg reply;
    reply.set_ucount(2);
    reply.set_msg("hi alice");
    peer->Write(reply);
    EXPECT_TRUE(pane.WaitFor("<bob> hi alice")) << pane.Capture();

    // Esc asks to log out: refused, then granted.
    pane.Keys("Escape");
    ASSERT_NE(peer->Expect<mmoproto::Logout>(), nullptr);
    mmoproto::Logout refused;
    peer->Write(refused);
    EXPECT_TRUE(pane.WaitFor("You must wait to logout.")) << pane.Capture();
    pane.Keys("Escape");
    ASSERT_NE(peer->Expect<mmoproto::Logout>(), nullptr);
    mmoproto::Logout granted;
    granted.set_ok(true);
    peer->Write(granted);
    EXPECT_TRUE(pane.WaitFor("EXIT=0")) << pane.Capture();
  }
  {
    // The next run finds the template in its cache and asks for nothing.
    TmuxPane pane(dir.path, ClientDir::Command(), 120, 40);
    auto peer = LogInAndLoad(server, pane, /*expect_template_request=*/false);
    ASSERT_NE(peer, nullptr);
    EXPECT_TRUE(peer->Silent(300ms));
    ASSERT_EQ(::kill(dir.Pid(), SIGINT), 0);
    EXPECT_NE(peer->Expect<mmoproto::Logout>(), nullptr);  // sent on the way out
    EXPECT_TRUE(pane.WaitFor("EXIT=0")) << pane.Capture();
  }
}

}  // namespace
}  // namespace mmo
