// The server's world updates during play: players joining, leaving and
// moving (the player's own position resync included), NPCs arriving,
// changing and going, loot, chat and the logout answer.

#include <gtest/gtest.h>

#include "client/game/handlers.h"
#include "game/game_fixture.h"

namespace mmo {
namespace {

using testing::At;
using testing::GameWorld;
using testing::kOwnCount;

mmoproto::User Update(int32_t count) {
  mmoproto::User u;
  u.set_count(count);
  return u;
}

mmoproto::Npc NpcUpdate(int32_t count) {
  mmoproto::Npc n;
  n.set_count(count);
  return n;
}

// An unknown count adds a new user: HandleUser logs the join, puts the user on the tile at its
// position and draws its rune on the next Draw, without waiting for a move message.
TEST(PlayerUpdateTest, AJoiningPlayerStandsOnItsTileAtOnce) {
  GameWorld w;
  w.PlacePlayer(At(0, 0));
  mmoproto::User u = Update(4);
  u.set_username("bob");
  u.set_pos(At(9, 9));
  u.set_rune('b');
  HandleUser(*w.state, u);
  EXPECT_EQ(w.f.LogLine(0), "bob has joined.");
  UserPtr bob = w.state->FindUser(4);
  ASSERT_NE(bob, nullptr);
  EXPECT_EQ(w.Tile(At(9, 9)).Users, std::vector<UserPtr>{bob});
  w.state->window.Draw(200, false);
  EXPECT_EQ(w.f.screen.At(9, 9).ch, U'b');
}

// Two users share (3,3); deleting count 2 removes only that one, so the tile list keeps user 3 and
// its rune 'B' is drawn there.
TEST(PlayerUpdateTest, ALeavingPlayerLeavesTheOthersOnItsTile) {
  GameWorld w;
  w.PlacePlayer(At(0, 0));
  w.AddUser(2, At(3, 3), U'A');
  UserPtr second = w.AddUser(3, At(3, 3), U'B');
  mmoproto::User u = Update(2);
  u.set_delete_(true);
  HandleUser(*w.state, u);
  // "user2" is the name the fixture gave the user added with count 2.
  EXPECT_EQ(w.f.LogLine(0), "user2 has left.");
  EXPECT_EQ(w.state->FindUser(2), nullptr);
  EXPECT_EQ(w.Tile(At(3, 3)).Users, std::vector<UserPtr>{second});
  w.state->window.Draw(200, false);
  EXPECT_EQ(w.f.screen.At(3, 3).ch, U'B');
}

// For a player other than our own, only the position of an update is taken. An update with no
// position changes nothing, and a moved one still leaves hp at 7.
TEST(PlayerUpdateTest, OtherPlayersMoveButKeepTheirOtherFields) {
  GameWorld w;
  w.PlacePlayer(At(0, 0));
  UserPtr other = w.AddUser(2, At(3, 3), U'A');
  other->fields.set_hp(7);

  // No position set, so this update leaves the user untouched and its hp 12 is dropped.
  mmoproto::User stay = Update(2);
  stay.set_hp(12);
  HandleUser(*w.state, stay);
  EXPECT_EQ(other->fields.hp(), 7);

  mmoproto::User moved = Update(2);
  moved.set_pos(At(4, 3));  // one step is enough for another player
  moved.set_hp(12);
  HandleUser(*w.state, moved);
  EXPECT_EQ(other->fields.pos(), At(4, 3));
  EXPECT_EQ(other->fields.hp(), 7);
  // The move takes the user off its old tile list and onto the new one.
  EXPECT_TRUE(w.Tile(At(3, 3)).Users.empty());
  EXPECT_EQ(w.Tile(At(4, 3)).Users, std::vector<UserPtr>{other});
}

// Our own count without a position merges the other fields, hp here, into the player and leaves
// its position alone. The received update is also written to client.log.
TEST(PlayerUpdateTest, OwnUpdateWithoutMoveMergesIntoThePlayer) {
  GameWorld w;
  w.PlacePlayer(At(10, 10));
  mmoproto::User u = Update(kOwnCount);
  u.set_hp(12);
  HandleUser(*w.state, u);
  EXPECT_EQ(w.player().fields.hp(), 12);
  EXPECT_EQ(w.player().fields.pos(), At(10, 10));
  EXPECT_NE(w.f.LogText().find("Recieved user update:"), std::string::npos);
}

// An inventory entry with no id gives a message-log error and a client.log record, yet the entry
// still ends up in the player's inventory.
TEST(PlayerUpdateTest, OwnUpdateWithANilItemIsReported) {
  GameWorld w;
  w.PlacePlayer(At(10, 10));
  mmoproto::User u = Update(kOwnCount);
  u.add_inv()->set_quantity(3);  // no id
  HandleUser(*w.state, u);
  EXPECT_EQ(w.f.LogLine(0), "ERROR: Server sent us nil item...");
  EXPECT_NE(w.f.LogText().find("nil item from server on user update:"), std::string::npos);
  EXPECT_EQ(w.player().inv.size(), 1u);
}

// The player's own position: a server position one step from the local
// one (in any of the eight directions) is taken as agreement; two steps or
// more put the player there and restart the movement cooldown.
TEST(PlayerUpdateTest, OwnPositionIsResyncedOnlyWhenMoreThanOneStepOff) {
  const int32_t here = At(80, 47);
  struct Case {
    int dx, dy;
    bool jumps;
  };
  std::vector<Case> cases;
  // Builds all 24 offsets in the 5x5 square around here. An offset jumps when its larger component
  // is at least 2, so (1,-1) is taken as agreement and (2,1) as a resync.
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      if (dx != 0 || dy != 0) cases.push_back({dx, dy, std::max(std::abs(dx), std::abs(dy)) >= 2});
    }
  }
  // A distant offset, to show that a large gap is handled the same as a gap of two.
  cases.push_back({0, 5, true});
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
    GameWorld w;
    testing::Wire wire(w.ctx);
    w.player().fields.set_agi(10);
    w.player().fields.set_dex(10);  // 310 ms between steps
    w.PlacePlayer(here);
    // Kept so that a case that is not a jump can prove it wrote no message-log line.
    const size_t lines = w.ctx.messageLog.Size();
    const int32_t there = At(80 + c.dx, 47 + c.dy);
    mmoproto::User u = Update(kOwnCount);
    u.set_pos(there);
    u.set_hp(3);  // never merged with a move
    HandleUser(*w.state, u);
    // In both branches hp stays at the player's 30, because an update that carries a position
    // drops its other fields.
    EXPECT_EQ(w.player().fields.hp(), 30);
    if (!c.jumps) {
      EXPECT_EQ(w.player().fields.pos(), here);
      EXPECT_EQ(w.Tile(here).Users, std::vector<UserPtr>{w.ctx.player});
      EXPECT_EQ(w.ctx.messageLog.Size(), lines);
      // A default TimePoint means the movement cooldown was never started.
      EXPECT_EQ(w.ctx.cooldowns.Last(action::kMove), TimePoint());
      continue;
    }
    EXPECT_EQ(w.player().fields.pos(), there);
    EXPECT_TRUE(w.Tile(here).Users.empty());
    EXPECT_EQ(w.Tile(there).Users, std::vector<UserPtr>{w.ctx.player});
    EXPECT_EQ(w.f.LogLine(0), "[DEBUG] We got synced...");
    // A resync restarts the movement cooldown at the current time.
    EXPECT_EQ(w.ctx.cooldowns.Last(action::kMove), w.ctx.Now());
    // The next arrow key waits for the whole cooldown.
    w.f.clock.Advance(Millis(309));
    w.state->window.Handle(ui::Event::Key(ui::key::kArrowRight));
    // At 309 of the 310 ms the key sends nothing. One more millisecond lets exactly one frame out.
    EXPECT_EQ(wire.Bytes(), "");
    w.f.clock.Advance(Millis(1));
    w.state->window.Handle(ui::Event::Key(ui::key::kArrowRight));
    EXPECT_EQ(wire.Frames().size(), 1u);
  }
}

// Template index 0 is an empty parent and index 1 is "Bat", so pindex 1 picks "Bat". The new NPC
// takes its name from the template and is placed on its tile and in the combat list.
TEST(NpcUpdateTest, ANewNpcIsCompletedFromItsTemplateAndPlaced) {
  GameWorld w;
  w.PlacePlayer(At(0, 0));
  auto parent = std::make_shared<mmoproto::NpcParent>();
  parent->set_name("Bat");
  parent->set_rune('b');
  w.state->templates = {std::make_shared<mmoproto::NpcParent>(), parent};
  mmoproto::Npc n = NpcUpdate(12);
  n.set_pos(At(6, 6));
  n.set_pindex(1);
  HandleNpc(*w.state, n);
  NpcPtr npc = w.state->FindNpc(12);
  ASSERT_NE(npc, nullptr);
  EXPECT_EQ(npc->name(), "Bat");
  EXPECT_EQ(w.Tile(At(6, 6)).Npc, npc);
  EXPECT_EQ(w.state->combat().Npcs(), std::vector<NpcPtr>{npc});
}

// The hp is merged in every case. Position 0 counts as no position. The same position only writes
// a client.log note. A different position moves the NPC between tiles and adds a message-log line;
// 3220 and 3225 are here and At(25, 20) as At packs them.
TEST(NpcUpdateTest, UpdatesMergeAndResync) {
  struct Case {
    const char* name;
    int32_t pos;        // in the update
    int32_t want_pos;   // afterwards
    const char* message;      // newest message-log line, or null for none
    const char* log_line;     // expected in client.log, or null
  };
  const int32_t here = At(20, 20);
  const Case cases[] = {
      {"no position", 0, here, nullptr, nullptr},
      {"same position", here, here, nullptr, "NPC in sync at 3220"},
      {"elsewhere", At(25, 20), At(25, 20), "NPC pos resynced from 3220 to 3225",
       "NPC from 3220 to 3225"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorld w;
    w.PlacePlayer(At(0, 0));
    NpcPtr npc = w.AddNpc(7, here, "Rat", 30);
    const size_t lines = w.ctx.messageLog.Size();
    mmoproto::Npc n = NpcUpdate(7);
    n.set_pos(c.pos);
    n.set_hp(17);
    HandleNpc(*w.state, n);
    EXPECT_EQ(npc->hp(), 17);
    EXPECT_EQ(npc->pos(), c.want_pos);
    EXPECT_EQ(w.Tile(c.want_pos).Npc, npc);
    if (c.want_pos != here) {
      EXPECT_EQ(w.Tile(here).Npc, nullptr);
    }
    if (c.message != nullptr) {
      EXPECT_EQ(w.f.LogLine(0), c.message);
    } else {
      // A case with no message must not add any line to the message log.
      EXPECT_EQ(w.ctx.messageLog.Size(), lines);
    }
    if (c.log_line != nullptr) {
      EXPECT_NE(w.f.LogText().find(c.log_line), std::string::npos);
    }
  }
}

// The target is 7 (the deleted NPC), 8 (another NPC) or 0 (none), and only 7 is reset to 0. The
// deleted NPC leaves the lookup, its tile and the combat list, while NPC 8 stays in all three.
TEST(NpcUpdateTest, DeletingClearsTheTargetOnlyWhenItWasTheTarget) {
  for (int32_t target : {7, 8, 0}) {
    SCOPED_TRACE(target);
    GameWorld w;
    w.PlacePlayer(At(0, 0));
    NpcPtr gone = w.AddNpc(7, At(5, 5));
    NpcPtr stays = w.AddNpc(8, At(6, 5));
    w.player().fields.set_target(target);
    mmoproto::Npc n = NpcUpdate(7);
    n.set_delete_(true);
    HandleNpc(*w.state, n);
    EXPECT_EQ(w.player().fields.target(), target == 7 ? 0 : target);
    EXPECT_EQ(w.state->FindNpc(7), nullptr);
    EXPECT_EQ(w.Tile(At(5, 5)).Npc, nullptr);
    EXPECT_EQ(w.Tile(At(6, 5)).Npc, stays);
    EXPECT_EQ(w.state->combat().Npcs(), std::vector<NpcPtr>{stays});
  }
}

// Direction 2 moved the user from (3,3) to (3,4) and direction 3 moved the NPC from (5,5) to
// (4,5). In the second message both counts are set, and only the NPC moves: the user is still at
// (3,4) at the end.
TEST(MoveTest, MovesPlayersAndNpcsByCount) {
  GameWorld w;
  w.PlacePlayer(At(0, 0));
  UserPtr other = w.AddUser(2, At(3, 3), U'A');
  NpcPtr npc = w.AddNpc(7, At(5, 5));
  mmoproto::Move m;
  m.set_ucount(2);
  m.set_dir(2);
  HandleMove(*w.state, m);
  EXPECT_EQ(other->fields.pos(), At(3, 4));
  EXPECT_EQ(w.Tile(At(3, 4)).Users, std::vector<UserPtr>{other});

  m.set_ncount(7);
  m.set_dir(3);
  HandleMove(*w.state, m);
  EXPECT_EQ(npc->pos(), At(4, 5));
  EXPECT_EQ(w.Tile(At(4, 5)).Npc, npc);
  EXPECT_EQ(w.Tile(At(5, 5)).Npc, nullptr);

  // With neither count set, nothing moves.
  mmoproto::Move neither;
  neither.set_dir(1);
  HandleMove(*w.state, neither);
  EXPECT_EQ(npc->pos(), At(4, 5));
  EXPECT_EQ(other->fields.pos(), At(3, 4));
}

// Each loot message toggles the tile, so after 1 and 3 messages there is loot and after 2 there is
// none.
TEST(LootTest, EachMessageFlipsTheTile) {
  for (int times : {1, 2, 3}) {
    GameWorld w;
    w.PlacePlayer(At(0, 0));
    mmoproto::Loot l;
    l.set_pos(At(7, 7));
    for (int i = 0; i < times; ++i) HandleLoot(*w.state, l);
    EXPECT_EQ(w.Tile(At(7, 7)).Loot, times % 2 == 1) << times;
  }
}

TEST(ChatTest, AChatLineShowsItsSender) {
  GameWorld w;
  w.PlacePlayer(At(0, 0));
  w.AddUser(2, At(3, 3), U'A');
  mmoproto::Msg g;
  g.set_ucount(2);
  g.set_msg("hello");
  HandleMsg(*w.state, g);
  // The length 13 is given explicitly so that the zero character between the name and the text is
  // part of the comparison.
  EXPECT_EQ(w.f.LogLine(0), std::string("<user2>\0hello", 13));
}

// A logout without ok returns false and shows a wait message. Dispatching one with ok set returns
// true.
TEST(LogoutTest, GrantedEndsTheGameRefusedIsShown) {
  GameWorld w;
  mmoproto::Logout refused;
  EXPECT_FALSE(HandleLogout(*w.state, refused));
  EXPECT_EQ(w.f.LogLine(0), "You must wait to logout.");
  mmoproto::Logout granted;
  granted.set_ok(true);
  EXPECT_TRUE(Dispatch(*w.state, granted));
}

}  // namespace
}  // namespace mmo
