/*
 * Checks the combat experience rules against worked numbers. GainCombatXp picks the skills to
 * train from the primary item's type, scales the NPC's small reward by how far the relevant level
 * stands above the NPC, and splits the result over those skills. HitTakenXp rewards hit point
 * experience for blows taken, and DeathPenalty takes a fifth of each level's need. Every player
 * comes from the fixture, so only levels, experience and equipment differ from the defaults.
 */
#include <gtest/gtest.h>

#include <limits>

#include "rules/player_fixture.h"
#include "rules/rules.h"

namespace mmo::rules {
namespace {

using Item = mmoproto::Item;

// Levels: hp 1, str 10, agi 6, dex 13, int 20, wis 30. An NPC of level 10
// (small reward 4) hit once: B = 4, H = 2.
constexpr SkillValues kLevels = {1, 10, 6, 13, 20, 30};

// The experience each skill should hold after one hit with this weapon, starting from none.
struct WeaponRow {
  Item::Type weapon;
  SkillValues gained;  // hp, str, agi, dex, int, wis
};

// The row comments trace r, the level the weapon trains from (one skill, or the truncated mean of
// two), and f, which the rows show dropping 0.05 for each level r stands above the NPC. One skill
// takes B times f and two skills take half each, so HANDAXE gets 4 × 0.95 / 2 = 1.9, rounded to 2.
TEST(GainCombatXpTest, EachWeaponTrainsItsSkills) {
  const WeaponRow rows[] = {
      {Item::SHORTSWORD, {0, 0, 4, 0, 0, 0}},  // r = agi 6: f = 1
      {Item::BOW, {0, 0, 0, 3, 0, 0}},         // r = dex 13: f = 0.85, 3.4
      {Item::CROSSBOW, {0, 0, 0, 3, 0, 0}},
      {Item::DAGGER, {0, 0, 2, 2, 0, 0}},      // r = (6 + 13) / 2 = 9: f = 1
      {Item::BATTLEAXE, {0, 4, 0, 0, 0, 0}},   // r = str 10: f = 1
      {Item::MACE, {0, 4, 0, 0, 0, 0}},
      {Item::HANDAXE, {0, 2, 0, 2, 0, 0}},     // r = (10 + 13) / 2 = 11: 1.9
      {Item::STAFF, {0, 0, 0, 0, 1, 1}},       // r = 25: f = 0.25, 0.5 rounds up
      {Item::WAND, {0, 0, 0, 0, 2, 0}},        // r = int 20: f = 0.5
      {Item::BASIC, {0, 2, 2, 0, 0, 0}},       // r = (10 + 6) / 2 = 8: f = 1
      {Item::LONGSWORD, {0, 2, 2, 0, 0, 0}},
      {Item::SHIELD, {0, 2, 2, 0, 0, 0}},
      {Item::CHARM, {0, 2, 2, 0, 0, 0}},
      {Item::HELM, {0, 2, 2, 0, 0, 0}},
      {Item::LEGGINGS, {0, 2, 2, 0, 0, 0}},
  };
  for (const WeaponRow& row : rows) {
    // A fresh player for each row, so experience from one weapon never carries into the next.
    User player = PlayerWithLevels(kLevels);
    Wield(player, row.weapon);
    GainCombatXp(player, 10, 1);
    EXPECT_EQ(XpOf(player), row.gained) << Item::Type_Name(row.weapon);
    EXPECT_EQ(LevelsOf(player), kLevels) << "levels never change here";
  }
}

// A player with no Equipment at all and one whose primary slot is empty must both train strength
// and agility exactly as BASIC does.
TEST(GainCombatXpTest, NoWeaponTrainsLikeBasic) {
  const SkillValues basic = {0, 2, 2, 0, 0, 0};
  User bare = PlayerWithLevels(kLevels);
  GainCombatXp(bare, 10, 1);
  EXPECT_EQ(XpOf(bare), basic) << "no equipment";

  User empty_hand = PlayerWithLevels(kLevels);
  empty_hand.equip = std::make_shared<Equipment>();
  GainCombatXp(empty_hand, 10, 1);
  EXPECT_EQ(XpOf(empty_hand), basic) << "empty primary slot";
}

// The weapon, the six levels, the NPC level and multiplier passed to GainCombatXp, and the
// experience expected afterwards.
struct AwardCase {
  const char* what;
  Item::Type weapon;
  SkillValues levels;
  int32_t npc_level, multiplier;
  SkillValues gained;
};

// B is the NPC level's small reward times the multiplier. In the dagger case that is 3 × 2 = 6,
// and r = (10 + 13) / 2 = 11 stands 6 levels above the NPC, so f = 0.7 gives 4.2, or 2.1 per
// skill. From 20 levels above, f is 0, and an NPC above r still gives only f = 1.
TEST(GainCombatXpTest, DifficultyAndRounding) {
  const AwardCase cases[] = {
      {"f 0.75, B 2: 1.5 rounds up", Item::SHORTSWORD, {1, 1, 6, 1, 1, 1}, 1, 1,
       {0, 0, 2, 0, 0, 0}},
      {"r 11, f 0.7, B 6, H 3", Item::DAGGER, {1, 1, 10, 13, 1, 1}, 5, 2, {0, 0, 2, 2, 0, 0}},
      {"20 levels below gives nothing", Item::WAND, {1, 1, 1, 1, 30, 1}, 10, 1,
       {0, 0, 0, 0, 0, 0}},
      {"far below gives nothing", Item::WAND, {1, 1, 1, 1, 125, 1}, 1, 2, {0, 0, 0, 0, 0, 0}},
      {"19 levels below keeps 5%", Item::MACE, {1, 40, 1, 1, 1, 1}, 21, 2, {0, 1, 0, 0, 0, 0}},
      {"odd B halves down", Item::BASIC, {1, 1, 1, 1, 1, 1}, 5, 1, {0, 1, 1, 0, 0, 0}},
      {"above the reference: no bonus", Item::BOW, {1, 1, 1, 1, 1, 1}, 125, 1,
       {0, 0, 0, 1173, 0, 0}},
      {"out-of-range NPC level", Item::BOW, {1, 1, 1, 126, 1, 1}, 126, 1,
       {0, 0, 0, 3781, 0, 0}},
  };
  for (const AwardCase& c : cases) {
    User player = PlayerWithLevels(c.levels);
    Wield(player, c.weapon);
    GainCombatXp(player, c.npc_level, c.multiplier);
    EXPECT_EQ(XpOf(player), c.gained) << c.what;
  }
}

// Extreme levels, NPC levels and multipliers must clamp at the int32 limits instead of wrapping.
TEST(GainCombatXpTest, HostileNumbersSaturate) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

  User player = PlayerWithLevels({1, kMax, kMax, 1, 1, 1});
  GainCombatXp(player, kMin, kMax);  // Reference level kMax, NPC far below.
  EXPECT_EQ(XpOf(player), (SkillValues{0, 0, 0, 0, 0, 0}));

  Wield(player, Item::SHORTSWORD);
  player.fields.set_agi(1);
  GainCombatXp(player, 126, kMax);  // 3781 * kMax saturates to kMax.
  EXPECT_EQ(player.fields.agi_xp(), kMax);
  GainCombatXp(player, 1, 1);  // Already at the limit.
  EXPECT_EQ(player.fields.agi_xp(), kMax);

  // A negative multiplier takes experience away; two such hits drive it down until it stops at
  // kMin.
  GainCombatXp(player, 126, kMin);
  GainCombatXp(player, 126, kMin);
  EXPECT_EQ(player.fields.agi_xp(), kMin);
}

// Player level, NPC level, whether the blow was critical, and the hit point experience it should
// add.
struct HitCase {
  int32_t player_lvl, npc_level;
  bool critical;
  int32_t gained;
};

// S is the NPC level's small reward, doubled on a critical, then divided by d, the level gap plus
// one, with integer division: 1173 / 125 gives 9 and 2 / 3 gives 0. Extreme gaps give nothing
// rather than overflowing.
TEST(HitTakenXpTest, RewardShrinksWithTheLevelGap) {
  const HitCase cases[] = {
      {10, 10, false, 4},     // S = 4, d = 1
      {10, 10, true, 8},      // 2S before dividing
      {7, 10, false, 1},      // d = 4: 4 / 4
      {13, 10, true, 2},      // d = 4: 8 / 4
      {1, 125, false, 9},     // S = 1173, d = 125
      {5, 3, false, 0},       // S = 2, d = 3
      {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), true, 0},
      {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), false, 0},
  };
  for (const HitCase& c : cases) {
    User player;
    player.fields.set_lvl(c.player_lvl);
    // Starts from 100, so an award that went negative would show up as a loss.
    player.fields.set_hp_xp(100);
    HitTakenXp(player, c.npc_level, c.critical);
    EXPECT_EQ(player.fields.hp_xp(), 100 + c.gained)
        << "lvl " << c.player_lvl << " npc " << c.npc_level << " critical " << c.critical;
  }
}

// Each skill loses a fifth of what its current level needs, floored at zero. Strength has 50 - 100
// / 5 = 30 left and intelligence 6000000 - 5589720 = 410280. Hit points at 5 - 12 and wisdom,
// already negative, both end at 0.
TEST(DeathPenaltyTest, LosesAFifthOfEachNeedNeverBelowZero) {
  User player = PlayerWithLevels({1, 4, 10, 0, 100, 3});
  SetXp(player, {5, 50, 1000, 0, 6000000, std::numeric_limits<int32_t>::min()});
  player.fields.set_hp(-3);
  player.fields.set_max_hp(10);
  player.fields.set_target(42);

  DeathPenalty(player);

  // Needs: 60, 100, 210, 739573380, 27948600, 80.
  EXPECT_EQ(XpOf(player), (SkillValues{0, 30, 958, 0, 410280, 0}));
  EXPECT_EQ(LevelsOf(player), (SkillValues{1, 4, 10, 0, 100, 3}));
  // Hit points are refilled to max_hp even from below zero, and the target is cleared.
  EXPECT_EQ(player.fields.hp(), 10);
  EXPECT_EQ(player.fields.target(), 0);
}

}  // namespace
}  // namespace mmo::rules
