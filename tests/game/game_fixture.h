// The game screen on an in-memory terminal with a manual clock, for the
// game's tests and benchmarks.
//
// GameWorld: a client context (from ClientFixture) whose player is "me",
// count 1, with the game screen's state built on it, and helpers that put
// players, NPCs and loot on the current location the way a loaded location
// holds them (player map, NPC map, tiles, combat list).
//
// Wire: the server's end of a socket pair that the context's connection
// adopts. Everything the client sends is flushed into the socket before
// Send returns (and the game loop flushes the rest), so Bytes() sees
// exactly what was sent so far without waiting.

#ifndef MMO_TESTS_GAME_GAME_FIXTURE_H_
#define MMO_TESTS_GAME_GAME_FIXTURE_H_

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "client/game/game_state.h"
#include "client/map_geometry.h"
#include "protocol/framing.h"
#include "support/client_fixture.h"

namespace mmo::testing {

inline constexpr int32_t kOwnCount = 1;

// The tile index of column `col` of row `row`.
constexpr int32_t At(int32_t col, int32_t row) { return row * kMapColumns + col; }

// Waits (five seconds at most) until `done()` holds, for what another
// thread does; true when it did.
template <typename Pred>
bool Eventually(Pred done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

class GameWorld {
 public:
  explicit GameWorld(int width = 200, int height = 60) : f(width, height), ctx(*f.ctx) {
    mmoproto::User& p = ctx.player->fields;
    p.set_username("me");
    p.set_count(kOwnCount);
    p.set_rune('@');
    p.set_hp(30);
    p.set_max_hp(30);
    p.set_lvl(1);
    p.set_hp_lvl(5);
    state = std::make_unique<GameState>(ctx);
  }

  User& player() { return *ctx.player; }
  tile& Tile(int32_t pos) { return state->window.Map[static_cast<size_t>(pos)]; }

  // Puts the player on tile `pos` and under its count in the player map.
  void PlacePlayer(int32_t pos) {
    player().fields.set_pos(pos);
    Tile(pos).Users.push_back(ctx.player);
    state->users[kOwnCount] = ctx.player;
  }

  UserPtr AddUser(int32_t count, int32_t pos, char32_t rune) {
    auto user = std::make_shared<User>();
    user->fields.set_count(count);
    user->fields.set_pos(pos);
    user->fields.set_rune(static_cast<int32_t>(rune));
    user->fields.set_username("user" + std::to_string(count));
    Tile(pos).Users.push_back(user);
    state->users[count] = user;
    return user;
  }

  NpcPtr AddNpc(int32_t count, int32_t pos, const std::string& name = "Rat", int32_t hp = 30,
                int32_t lvl = 1) {
    auto npc = std::make_shared<mmoproto::Npc>();
    npc->set_count(count);
    npc->set_pos(pos);
    npc->set_name(name);
    npc->set_rune('r');
    npc->set_hp(hp);
    npc->set_max_hp(hp);
    npc->set_lvl(lvl);
    Tile(pos).Npc = npc;
    state->npcs->map[count] = npc;
    state->combat().AddNpc(npc);
    return npc;
  }

  // Puts the template `name` under `id` into the definition cache.
  void CacheTemplate(const std::string& id, const std::string& name, char32_t rune = 'r') {
    mmoproto::NpcParent parent;
    parent.set_id(id);
    parent.set_name(name);
    parent.set_rune(static_cast<int32_t>(rune));
    parent.set_lvl(3);
    parent.set_max_hp(20);
    ASSERT_TRUE(f.store->SaveNpcParent(parent));
  }

  // Lets the next LoopPass take something that needs no handling, so the
  // pass does not wait for input.
  void Nudge() { ctx.eventQueue.Push(ui::Event{ui::Event::kResize, 0, 0, 0, 0, 0, 0, 0}); }
  void Press(uint16_t key) { ctx.eventQueue.Push(ui::Event::Key(key)); }
  void Type(char32_t ch) { ctx.eventQueue.Push(ui::Event::Char(ch)); }

  ClientFixture f;
  Context& ctx;
  std::unique_ptr<GameState> state;
};

class Wire {
 public:
  explicit Wire(Context& ctx) : ctx_(ctx) {
    int fds[2] = {-1, -1};
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    fd_ = fds[1];
    ctx.server.Adopt(fds[0]);
  }
  ~Wire() { Close(); }
  Wire(const Wire&) = delete;
  Wire& operator=(const Wire&) = delete;

  // Every byte the client has sent since the last call (its writer flushed
  // first), decoded frames taken out by Await() excepted.
  std::string Bytes() {
    EXPECT_TRUE(ctx_.server.Flush().ok());
    ReadAvailable(0);
    return std::exchange(pending_, {});
  }

  // The frames of Bytes(), decoded.
  std::vector<MessagePtr> Frames() {
    const std::string bytes = Bytes();
    std::vector<MessagePtr> frames;
    size_t used = 0;
    while (used < bytes.size()) {
      MessagePtr msg = Decode(std::string_view(bytes).substr(used), &used);
      if (msg == nullptr) {
        ADD_FAILURE() << "undecodable bytes from the client";
        break;
      }
      frames.push_back(std::move(msg));
    }
    return frames;
  }

  // Waits (a few seconds at most) for the next whole frame from the client.
  MessagePtr Await() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
      size_t used = 0;
      if (MessagePtr msg = Decode(pending_, &used)) {
        pending_.erase(0, used);
        return msg;
      }
      if (std::chrono::steady_clock::now() >= deadline) return nullptr;
      ReadAvailable(100);
    }
  }
  template <typename T>
  std::unique_ptr<T> Await() {
    MessagePtr msg = Await();
    if (As<T>(msg.get()) == nullptr) return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(msg.release()));
  }

  // Sends one frame to the client.
  void Write(const Message& msg) {
    std::string frame;
    ASSERT_TRUE(BuildMessage(msg, &frame).ok());
    ASSERT_EQ(::send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(frame.size()));
  }

  // The server hangs up.
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  // Reads what has arrived, waiting up to `timeout_ms` for the first byte.
  // False when nothing came.
  bool ReadAvailable(int timeout_ms) {
    bool got = false;
    pollfd p{fd_, POLLIN, 0};
    while (fd_ >= 0 && ::poll(&p, 1, got ? 0 : timeout_ms) == 1) {
      char buf[4096];
      const ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
      if (n <= 0) break;
      pending_.append(buf, static_cast<size_t>(n));
      got = true;
    }
    return got;
  }

  // The first whole frame of `bytes`, adding its length to `*used`; null
  // when `bytes` holds no whole frame.
  static MessagePtr Decode(std::string_view bytes, size_t* used) {
    if (bytes.empty()) return nullptr;
    MemorySource source(bytes);
    BufferedReader reader(&source, bytes.size());
    MessagePtr msg;
    if (!ReadMessage(reader, &msg).ok()) return nullptr;
    *used += bytes.size() - reader.Buffered().size();
    return msg;
  }

  Context& ctx_;
  int fd_ = -1;
  std::string pending_;
};

}  // namespace mmo::testing

#endif  // MMO_TESTS_GAME_GAME_FIXTURE_H_
