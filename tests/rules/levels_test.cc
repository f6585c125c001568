/*
 * Checks SettleLevels and OverallLevel. Every skill carries its experience into levels as
 * CalculateLvl does, and max hit points follow the hit point level. The overall level is the mean
 * of the six levels plus the third highest plus the highest, divided by three, plus 0.5,
 * truncated.
 */
#include <gtest/gtest.h>

#include <limits>

#include "rules/player_fixture.h"
#include "rules/rules.h"

namespace mmo::rules {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(SettleLevelsTest, CarriesEverySkillAndDerivesMaxHpAndLevel) {
  // Hit points at 1 with 130 pay 60 and then 70, ending at level 3 with 0. Dexterity keeps 211 -
  // 210 = 1. Wisdom at level 0 needs the out-of-range amount and keeps its 5.
  User player = PlayerWithLevels({1, 1, 4, 10, 100, 0});
  SetXp(player, {130, 59, 100, 211, 27948600, 5});
  player.fields.set_hp(3);

  SettleLevels(player);

  EXPECT_EQ(LevelsOf(player), (SkillValues{3, 1, 5, 11, 101, 0}));
  EXPECT_EQ(XpOf(player), (SkillValues{0, 59, 0, 1, 0, 5}));
  EXPECT_EQ(player.fields.max_hp(), 20);
  EXPECT_EQ(player.fields.hp(), 3) << "the current hit points stay";
  EXPECT_EQ(player.fields.lvl(), 42);  // (20.17 + 5 + 101) / 3 + 0.5
}

TEST(SettleLevelsTest, MaxHpSaturatesForHugeHitPointLevels) {
  User player = PlayerWithLevels({kMax, 1, 1, 1, 1, 1});
  SettleLevels(player);
  EXPECT_EQ(player.fields.max_hp(), kMax);

  player = PlayerWithLevels({kMin, 1, 1, 1, 1, 1});
  SettleLevels(player);
  EXPECT_EQ(player.fields.max_hp(), kMin);
}

struct OverallCase {
  SkillValues levels;
  int32_t want;
};

// Truncation goes toward zero, and the level sum must not overflow for extreme levels.
TEST(OverallLevelTest, MeanThirdHighestAndHighest) {
  const OverallCase cases[] = {
      {{10, 12, 8, 9, 7, 15}, 12},  // (10.1667 + 10 + 15) / 3 + 0.5 = 12.22
      {{1, 1, 1, 1, 1, 1}, 1},
      {{0, 0, 0, 0, 0, 0}, 0},
      {{1, 1, 1, 1, 1, 2}, 1},      // (1.1667 + 1 + 2) / 3 + 0.5 = 1.89
      {{4, 0, 2, 1, 0, 2}, 3},      // (1.5 + 2 + 4) / 3 + 0.5 = 3: the mean is not truncated
      {{-5, -5, -5, -5, -5, -5}, -4},  // -5 + 0.5 = -4.5 truncates toward zero
      {{kMax, kMax, kMax, kMax, kMax, kMax}, kMax},
      {{kMin, kMin, kMin, kMin, kMin, kMin}, kMin},
  };
  for (const OverallCase& c : cases) {
    EXPECT_EQ(OverallLevel(PlayerWithLevels(c.levels)), c.want)
        << c.levels[0] << " " << c.levels[1] << " " << c.levels[2] << " " << c.levels[3] << " "
        << c.levels[4] << " " << c.levels[5];
  }
}

}  // namespace
}  // namespace mmo::rules
