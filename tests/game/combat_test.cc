// Hits in both directions with their experience, death and defeat; money
// and items; delivered item definitions.

#include <gtest/gtest.h>

#include "client/game/handlers.h"
#include "game/game_fixture.h"

namespace mmo {
namespace {

using testing::At;
using testing::GameWorld;
using testing::Wire;

// The attacker is NPC `ncount` and the defender is the player's own count. The tests below show
// HandleDamage reading this shape as the player being hit.
mmoproto::Damage NpcHits(int32_t ncount, int32_t dmg, bool crit = false) {
  mmoproto::Damage d;
  d.set_atk_ncount(ncount);
  d.set_def_ucount(testing::kOwnCount);
  d.set_damage(dmg);
  d.set_crit(crit);
  return d;
}

// Only the defending NPC is set, with no attacker at all. The tests below show HandleDamage
// reading this shape as the player's own hit ("You hit the Rat ...").
mmoproto::Damage PlayerHits(int32_t ncount, int32_t dmg, bool crit = false) {
  mmoproto::Damage d;
  d.set_def_ncount(ncount);
  d.set_damage(dmg);
  d.set_crit(crit);
  return d;
}

// A player of level 1 with hit-point level 1 and some experience in every
// skill, next to NPC 7 ("Rat", level 1).
struct Fight {
  // Replaces GameWorld's hit-point level 5 with 1, so player and rat are both level 1. The 30
  // points in strength and agility are what death cuts to 18 and what a hit on an NPC raises by
  // its reward.
  Fight() {
    mmoproto::User& p = w.player().fields;
    p.set_hp_lvl(1);
    p.set_hp_xp(5);
    p.set_str(1);
    p.set_str_xp(30);
    p.set_agi(1);
    p.set_agi_xp(30);
    // The rat stands one column to the right, at (11, 10), with 30 hit points and level 1. Its
    // count, 7, is the one the Damage messages name.
    w.PlacePlayer(At(10, 10));
    rat = w.AddNpc(7, At(11, 10), "Rat", 30, 1);
  }
  GameWorld w;
  NpcPtr rat;
};

// One NPC hit on the player, with the state expected afterwards. want_target is the player's
// target after the hit; the target is 0 before it.
struct NpcHitCase {
  const char* name;
  int32_t hp;  // before
  int32_t dmg;
  bool crit;
  int32_t want_hp;
  int32_t want_hp_xp, want_str_xp;
  int32_t want_target;
  std::vector<std::string> lines;  // newest first
};

// Level 1 against level 1: the small reward is 2 and the divisor 1. Death
// takes a fifth of each skill's next level (60 / 5 = 12) before the hit's
// experience is added.
TEST(DamageTest, NpcHitsThePlayer) {
  // Traced: "plain" takes hp 30 - 4 = 26 and hp_xp 5 + 2 = 7. The critical hit gives 4 instead of
  // 2. Strength never gains from being hit. In "fatal", hp comes back to the fixture's max_hp of
  // 30, and strength goes 30 - 12 = 18. Hit-point experience of 5 loses 12 but ends at 0, not
  // below, before the 2 is added. No damage gives no experience.
  const NpcHitCase cases[] = {
      {"plain", 30, 4, false, 26, 7, 30, 7, {"Rat hit you for 4 points of damage."}},
      {"critical", 30, 4, true, 26, 9, 30, 7, {"Rat critical hit you for 4 points of damage."}},
      {"fatal", 5, 5, false, 30, 0 + 2, 18, 0,
       {"You have died!", "Rat hit you for 5 points of damage."}},
      {"no damage at full health", 30, 0, false, 30, 5, 30, 7,
       {"Rat hit you for 0 points of damage."}},
  };
  for (const NpcHitCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fight fight;
    GameWorld& w = fight.w;
    w.player().fields.set_hp(c.hp);
    // With no target set, the attacker should become the target.
    w.player().fields.set_target(0);
    // Moves Now() away from the clock's start, so lastAttacked matching Now() shows that the hit
    // stamped the current time.
    w.f.clock.Advance(std::chrono::seconds(5));
    // Lines already in the log are counted first, so only the lines this hit adds are compared,
    // newest first through LogLine(0).
    const size_t lines = w.ctx.messageLog.Size();
    HandleDamage(*w.state, NpcHits(7, c.dmg, c.crit));
    EXPECT_EQ(w.player().fields.hp(), c.want_hp);
    EXPECT_EQ(w.player().fields.hp_xp(), c.want_hp_xp);
    EXPECT_EQ(w.player().fields.str_xp(), c.want_str_xp);
    EXPECT_EQ(w.ctx.lastAttacked, w.ctx.Now());
    ASSERT_EQ(w.ctx.messageLog.Size(), lines + c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(w.f.LogLine(i), c.lines[i]);
    // The attacker becomes the target; death clears it.
    EXPECT_EQ(w.player().fields.target(), c.want_target);
  }
}

// With no target (0), the attacking rat 7 is taken. An existing target, NPC 8 added beside the
// rat, is kept.
TEST(DamageTest, AnAttackerBecomesTheTargetOnlyWithoutOne) {
  for (int32_t target : {0, 8}) {
    Fight fight;
    fight.w.AddNpc(8, At(12, 10));
    fight.w.player().fields.set_target(target);
    HandleDamage(*fight.w.state, NpcHits(7, 1));
    EXPECT_EQ(fight.w.player().fields.target(), target == 0 ? 7 : 8);
  }
}

// No weapon: strength and agility share the reward. Against a level-10
// NPC the reward is 4, so a plain hit gives 2 to each and a critical 4.
TEST(DamageTest, PlayerHitsAnNpc) {
  // With the rat at level 10, the reward is 4: a plain hit gives 2 each to strength and agility, a
  // critical 4 each, and no damage gives nothing. Its hit points go 30 - 5 = 25 and 30 - 12 = 18.
  struct Case {
    const char* name;
    int32_t dmg;
    bool crit;
    int32_t want_npc_hp, want_xp_gain;
    const char* line;
  };
  const Case cases[] = {
      {"plain", 5, false, 25, 2, "You hit the Rat for 5 points of damage."},
      {"critical", 12, true, 18, 4, "You critical hit the Rat for 12 points of damage!"},
      {"no damage", 0, false, 30, 0, "You hit the Rat for 0 points of damage."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fight fight;
    fight.rat->set_lvl(10);
    HandleDamage(*fight.w.state, PlayerHits(7, c.dmg, c.crit));
    EXPECT_EQ(fight.rat->hp(), c.want_npc_hp);
    EXPECT_EQ(fight.w.player().fields.str_xp(), 30 + c.want_xp_gain);
    EXPECT_EQ(fight.w.player().fields.agi_xp(), 30 + c.want_xp_gain);
    EXPECT_EQ(fight.w.player().fields.target(), 7);
    EXPECT_EQ(fight.w.f.LogLine(0), c.line);
    // A hit that is not fatal leaves the rat in the NPC map under count 7.
    EXPECT_EQ(fight.w.state->FindNpc(7), fight.rat);
  }
}

// The 30 damage matches the rat's 30 hit points. The rat leaves the NPC map, its tile and the
// combat list, while NPC 8 stays, and the target is cleared. The 100 hit-point experience pays the
// 60 of the next level, leaving 40 at level 2.
TEST(DamageTest, AFatalHitDefeatsTheNpcAndSettlesLevels) {
  Fight fight;
  GameWorld& w = fight.w;
  NpcPtr other = w.AddNpc(8, At(12, 10));
  w.player().fields.set_hp_xp(100);  // enough for hit-point level 2
  HandleDamage(*w.state, PlayerHits(7, 30));
  EXPECT_EQ(w.f.LogLine(0), "Rat has been defeated!");
  EXPECT_EQ(w.f.LogLine(1), "You hit the Rat for 30 points of damage.");
  EXPECT_EQ(fight.rat->hp(), 30);  // the last value stays
  EXPECT_EQ(w.state->FindNpc(7), nullptr);
  EXPECT_EQ(w.Tile(At(11, 10)).Npc, nullptr);
  EXPECT_EQ(w.state->combat().Npcs(), std::vector<NpcPtr>{other});
  EXPECT_EQ(w.player().fields.target(), 0);
  EXPECT_EQ(w.player().fields.hp_lvl(), 2);
  EXPECT_EQ(w.player().fields.hp_xp(), 40);
  EXPECT_EQ(w.player().fields.max_hp(), 15);
}

// The amount is in the smallest unit, and each denomination is 100 of the one below: 1500 = 15s
// 0c, and 1000000 = 1p. The line runs from copper up to the highest one that is not zero. Money
// adds nothing to the inventory.
TEST(MoneyTest, TheMessageNamesTheHighestDenomination) {
  struct Case {
    int64_t amount;
    const char* line;
    std::vector<int32_t> money;
  };
  const Case cases[] = {
      {1000000, "You got 0c 0s 0g 1p.", {0, 0, 0, 1}},
      {10000, "You got 0c 0s 1g.", {0, 0, 1, 0}},
      {1500, "You got 0c 15s.", {0, 15, 0, 0}},
      {7, "You got 7c.", {7, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    GameWorld w;
    mmoproto::Item i;
    i.set_money(c.amount);
    HandleItem(*w.state, i);
    EXPECT_EQ(w.f.LogLine(0), c.line);
    EXPECT_EQ(std::vector<int32_t>(w.player().fields.money().begin(),
                                   w.player().fields.money().end()),
              c.money);
    EXPECT_TRUE(w.player().inv.empty());
  }
}

// A held item as received: only id and quantity, with no name.
mmoproto::Item Bare(const std::string& id, int32_t quantity = 1) {
  mmoproto::Item i;
  i.set_id(id);
  i.set_quantity(quantity);
  return i;
}

// A definition: name and rarity with quantity 0, as saved to the store or delivered.
mmoproto::Item Defined(const std::string& id, const std::string& name) {
  mmoproto::Item i = Bare(id, 0);
  i.set_name(name);
  i.set_rarity(2);
  return i;
}

// The definition is already in the local store, so the record is named from it while keeping its
// own quantity of 3. No request goes out and nothing waits in itemCache.
TEST(ItemTest, ACachedItemIsCompletedAndNothingIsAsked) {
  GameWorld w;
  Wire wire(w.ctx);
  mmoproto::Item def = Defined("sword", "Sword");
  ASSERT_TRUE(w.f.store->SaveItem(&def));
  mmoproto::Item got = Bare("sword", 3);
  HandleItem(*w.state, got);
  ASSERT_EQ(w.player().inv.size(), 1u);
  EXPECT_EQ(w.player().inv[0]->name(), "Sword");
  EXPECT_EQ(w.player().inv[0]->quantity(), 3);
  EXPECT_TRUE(w.ctx.itemCache.empty());
  EXPECT_EQ(wire.Bytes(), "");
  EXPECT_EQ(w.f.LogLine(0), "You got an item.");
}

// Each receipt sends its own Request naming only "gem". itemCache keeps only the newest record
// under that id, the one last pushed to the inventory. Frames() drains the wire, so each pass sees
// just its own request.
TEST(ItemTest, AnUnknownItemIsAskedForEachTime) {
  GameWorld w;
  Wire wire(w.ctx);
  for (int i = 0; i < 2; ++i) {
    mmoproto::Item got = Bare("gem");
    HandleItem(*w.state, got);
    EXPECT_EQ(w.f.LogLine(0), "You got an item.");
    auto frames = wire.Frames();
    ASSERT_EQ(frames.size(), 1u);
    auto* request = As<mmoproto::Request>(frames[0].get());
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->item_ids_size(), 1);
    EXPECT_EQ(request->item_ids(0), "gem");
    EXPECT_EQ(request->parent_indexes_size(), 0);
    // The newest record waits.
    ASSERT_EQ(w.player().inv.size(), static_cast<size_t>(i + 1));
    EXPECT_EQ(w.ctx.itemCache.at("gem"), w.player().inv.back());
  }
}

// With an empty id, nothing is requested or awaited. The record still joins the inventory, and the
// oddity goes to client.log beside the usual message.
TEST(ItemTest, AnItemWithoutIdIsKeptAndLogged) {
  GameWorld w;
  Wire wire(w.ctx);
  mmoproto::Item got = Bare("");
  HandleItem(*w.state, got);
  EXPECT_EQ(w.player().inv.size(), 1u);
  EXPECT_TRUE(w.ctx.itemCache.empty());
  EXPECT_EQ(wire.Bytes(), "");
  EXPECT_NE(w.f.LogText().find("Got nil item?"), std::string::npos);
  EXPECT_EQ(w.f.LogLine(0), "You got an item.");
}

// Three records wait for their definitions; a fourth ("old") is bare but
// defined in the local cache, so it is completed only when the inventory
// is set up again, which happens once the last awaited item has come.
TEST(DeliveryTest, CompletesTheWaitingRecordsThenTheInventory) {
  // Delivering two of the three awaited definitions leaves one waiting. Delivering all three also
  // sets up the inventory again, which completes "old".
  for (size_t delivered : {2u, 3u}) {
    SCOPED_TRACE(delivered);
    GameWorld w;
    Wire wire(w.ctx);
    mmoproto::Item old_def = Defined("old", "Old boots");
    ASSERT_TRUE(w.f.store->SaveItem(&old_def));
    const std::vector<std::string> ids = {"a", "b", "c"};
    for (const std::string& id : ids) {
      mmoproto::Item got = Bare(id, 2);
      HandleItem(*w.state, got);
    }
    // Pushed straight into the inventory, not through HandleItem, so "old" is never awaited in
    // itemCache. Only setting up the inventory again can name it.
    w.player().inv.push_back(std::make_shared<mmoproto::Item>(Bare("old")));
    // The shared pointers are copied, so the checks below see whether HandleDelivery changed the
    // very records and not copies.
    const std::vector<ItemPtr> records = w.player().inv;
    // Drops the three Requests the items above sent, so the final check covers only what the
    // delivery sends.
    wire.Bytes();

    mmoproto::Delivery v;
    for (size_t i = 0; i < delivered; ++i) *v.add_items() = Defined(ids[i], "Item " + ids[i]);
    HandleDelivery(*w.state, v);

    EXPECT_EQ(w.player().inv, records);  // the very records
    for (size_t i = 0; i < ids.size(); ++i) {
      const bool done = i < delivered;
      EXPECT_EQ(records[i]->name(), done ? "Item " + ids[i] : "") << ids[i];
      EXPECT_EQ(w.ctx.itemCache.contains(ids[i]), !done) << ids[i];
    }
    EXPECT_EQ(records[3]->name(), delivered == 3 ? "Old boots" : "");
    // The definitions are kept locally.
    mmoproto::Item probe = Bare("a");
    // Loading a delivered id back from the store shows that HandleDelivery saved the definition.
    EXPECT_TRUE(w.f.store->LoadItem(&probe));
    EXPECT_EQ(wire.Bytes(), "");
  }
}

}  // namespace
}  // namespace mmo
