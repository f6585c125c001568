// Messages that name what the client does not hold: positions off the map,
// unknown counts, template indexes out of range, undelivered items,
// damage of unknown shapes. Each is dropped (or, where it still makes
// sense, applied in part), logged to client.log, and leaves every record
// where the maps and tiles agree it is.

#include <gtest/gtest.h>

#include <functional>

#include "client/game/handlers.h"
#include "game/game_fixture.h"

namespace mmo {
namespace {

using testing::At;
using testing::GameWorld;
using testing::kOwnCount;

// Every record of the player and NPC maps stands on its own tile, every
// record on a tile is in its map at that position, and the combat list
// holds exactly the NPC map's records.
void ExpectConsistent(GameWorld& w) {
  // ASSERT returns at once on a position off the map, before Tile() would index outside the tile
  // array.
  GameState& s = *w.state;
  for (const auto& [count, user] : s.users) {
    ASSERT_TRUE(OnMap(user->fields.pos())) << "player " << count;
    const auto& here = w.Tile(user->fields.pos()).Users;
    EXPECT_EQ(std::count(here.begin(), here.end(), user), 1) << "player " << count;
  }
  for (const auto& [count, npc] : s.npcs->map) {
    ASSERT_TRUE(OnMap(npc->pos())) << "NPC " << count;
    EXPECT_EQ(w.Tile(npc->pos()).Npc, npc) << "NPC " << count;
    const auto& list = s.combat().Npcs();
    EXPECT_EQ(std::count(list.begin(), list.end(), npc), 1) << "NPC " << count;
  }
  // Each NPC of the map appears once in the combat list, and the sizes are equal, so the list
  // holds nothing else.
  EXPECT_EQ(s.combat().Npcs().size(), s.npcs->map.size());
  // The other direction: every record found on a tile must be the one its map holds under its
  // count, at that tile.
  for (int32_t i = 0; i < kMapTiles; ++i) {
    for (const UserPtr& user : w.Tile(i).Users) {
      EXPECT_EQ(user->fields.pos(), i);
      EXPECT_EQ(s.FindUser(user->fields.count()), user);
    }
    if (const NpcPtr& npc = w.Tile(i).Npc) {
      EXPECT_EQ(npc->pos(), i);
      EXPECT_EQ(s.FindNpc(npc->count()), npc);
    }
  }
}

// What a hostile message must not change.
struct Snapshot {
  // The player's fields, every player and NPC position, NPC hit points and the sizes of the combat
  // list and itemCache are flattened in map order. Two snapshots of the same maps line up field by
  // field.
  explicit Snapshot(GameWorld& w) {
    const mmoproto::User& p = w.player().fields;
    fields = {p.pos(), p.hp(), p.target(), p.hp_xp(), p.str_xp()};
    for (const auto& [count, user] : w.state->users) fields.push_back(user->fields.pos());
    for (const auto& [count, npc] : w.state->npcs->map) {
      fields.insert(fields.end(), {count, npc->pos(), npc->hp()});
    }
    fields.push_back(static_cast<int32_t>(w.state->combat().Npcs().size()));
    fields.push_back(static_cast<int32_t>(w.ctx.itemCache.size()));
    // Kept so that a dropped hit which still stamps the attack time shows as a change.
    lastAttacked = w.ctx.lastAttacked;
  }
  bool operator==(const Snapshot&) const = default;
  std::vector<int32_t> fields;
  TimePoint lastAttacked;
};

struct HostileCase {
  const char* name;
  // Called once per run, so every GameWorld gets a fresh message.
  std::function<MessagePtr()> make;
  bool adds_npc = false;  // applied in part: the NPC comes without a template
};

// Wraps a filler into a factory returning the filled T as a MessagePtr, letting one case table mix
// message types.
template <typename T>
std::function<MessagePtr()> Make(std::function<void(T&)> fill) {
  return [fill] {
    auto msg = std::make_unique<T>();
    fill(*msg);
    return msg;
  };
}

TEST(HostileInputTest, IsDroppedLoggedAndLeavesTheWorldConsistent) {
  // kTop stands on row 0 and kLow and kBottom on row 94, so the cases' step up (dir 0) and step
  // down (dir 2) leave the map.
  const int32_t kOther = 2, kLow = 3, kTop = 7, kBottom = 8;
  const HostileCase cases[] = {
      {"joining player below the map", Make<mmoproto::User>([](auto& u) {
         u.set_count(20);
         u.set_username("low");
         u.set_pos(-5);
       })},
      {"joining player past the map", Make<mmoproto::User>([](auto& u) {
         u.set_count(20);
         u.set_username("high");
         u.set_pos(kMapTiles);
       })},
      {"player update past the map", Make<mmoproto::User>([=](auto& u) {
         u.set_count(kOther);
         u.set_pos(20000);
       })},
      {"player update below the map", Make<mmoproto::User>([=](auto& u) {
         u.set_count(kOther);
         u.set_pos(-5);
       })},
      {"own update past the map", Make<mmoproto::User>([](auto& u) {
         u.set_count(kOwnCount);
         u.set_pos(kMapTiles);
       })},
      {"update of an unknown player", Make<mmoproto::User>([](auto& u) {
         u.set_count(99);
         u.set_pos(At(1, 1));
         u.set_hp(3);
       })},
      {"unknown player leaves", Make<mmoproto::User>([](auto& u) {
         u.set_count(99);
         u.set_delete_(true);
       })},
      {"new NPC below the map", Make<mmoproto::Npc>([](auto& n) {
         n.set_count(50);
         n.set_pos(-3);
       })},
      {"new NPC past the map", Make<mmoproto::Npc>([](auto& n) {
         n.set_count(50);
         n.set_pos(kMapTiles);
       })},
      {"NPC resynced past the map", Make<mmoproto::Npc>([=](auto& n) {
         n.set_count(kTop);
         n.set_pos(kMapTiles + 1);
       })},
      {"NPC resynced below the map", Make<mmoproto::Npc>([=](auto& n) {
         n.set_count(kTop);
         n.set_pos(-7);
       })},
      {"new NPC without a template", Make<mmoproto::Npc>([](auto& n) {
         n.set_count(51);
         n.set_pos(At(60, 60));
         n.set_pindex(9);
       }),
       true},
      {"unknown NPC goes", Make<mmoproto::Npc>([](auto& n) {
         n.set_count(99);
         n.set_delete_(true);
       })},
      {"move of an unknown player", Make<mmoproto::Move>([](auto& m) {
         m.set_ucount(99);
         m.set_dir(1);
       })},
      {"move of an unknown NPC", Make<mmoproto::Move>([](auto& m) {
         m.set_ncount(99);
         m.set_dir(1);
       })},
      {"NPC stepped off the top", Make<mmoproto::Move>([=](auto& m) {
         m.set_ncount(kTop);
         m.set_dir(0);
       })},
      {"NPC stepped off the bottom", Make<mmoproto::Move>([=](auto& m) {
         m.set_ncount(kBottom);
         m.set_dir(2);
       })},
      {"player stepped off the bottom", Make<mmoproto::Move>([=](auto& m) {
         m.set_ucount(kLow);
         m.set_dir(2);
       })},
      {"loot below the map", Make<mmoproto::Loot>([](auto& l) { l.set_pos(-1); })},
      {"loot past the map", Make<mmoproto::Loot>([](auto& l) { l.set_pos(kMapTiles); })},
      {"hit by an unknown NPC", Make<mmoproto::Damage>([](auto& d) {
         d.set_atk_ncount(99);
         d.set_def_ucount(kOwnCount);
         d.set_damage(50);
       })},
      {"hit on an unknown NPC", Make<mmoproto::Damage>([](auto& d) {
         d.set_def_ncount(99);
         d.set_damage(50);
       })},
      {"player hits player", Make<mmoproto::Damage>([=](auto& d) {
         d.set_atk_ucount(kOther);
         d.set_def_ucount(kOwnCount);
         d.set_damage(50);
       })},
      {"nobody hits a player", Make<mmoproto::Damage>([](auto& d) {
         d.set_def_ucount(kOwnCount);
         d.set_damage(50);
       })},
      {"damage without anybody", Make<mmoproto::Damage>([](auto& d) { d.set_damage(50); })},
      {"chat from an unknown player", Make<mmoproto::Msg>([](auto& g) {
         g.set_ucount(99);
         g.set_msg("boo");
       })},
      {"item nobody waits for", Make<mmoproto::Delivery>([](auto& v) {
         mmoproto::Item* item = v.add_items();
         item->set_id("stray");
         item->set_name("Stray");
       })},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorld w;
    // A single empty template makes pindex 0 valid and pindex 9 out of range.
    w.state->templates = {std::make_shared<mmoproto::NpcParent>()};
    w.PlacePlayer(At(10, 10));
    w.AddUser(kOther, At(20, 20), U'o');
    w.AddUser(kLow, At(20, 94), U'l');
    w.AddNpc(kTop, At(30, 0));
    w.AddNpc(kBottom, At(40, 94));
    // With a target set, a message that wrongly cleared or changed it would show in the snapshot.
    w.player().fields.set_target(kTop);
    const Snapshot before(w);
    // Every case, including the NPC applied in part, must write something to client.log.
    const size_t log_size = w.f.LogText().size();

    MessagePtr msg = c.make();
    EXPECT_FALSE(Dispatch(*w.state, *msg));

    ExpectConsistent(w);
    // The NPC without a template is added, so the snapshot would differ. Only its presence and the
    // consistency of maps and tiles are checked.
    if (c.adds_npc) {
      EXPECT_NE(w.state->FindNpc(51), nullptr);
    } else {
      EXPECT_TRUE(Snapshot(w) == before);
    }
    EXPECT_GT(w.f.LogText().size(), log_size);
  }
}

}  // namespace
}  // namespace mmo
