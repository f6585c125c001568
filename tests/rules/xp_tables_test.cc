/*
 * Checks the experience tables and the level carry. XpNextLvl gives the need for levels 1 to 100
 * and SmallRewardXp the reward for NPC levels 1 to 125; outside those ranges each returns one
 * fixed value. CalculateLvl carries experience into levels.
 */
#include <gtest/gtest.h>

#include <limits>

#include "rules/rules.h"

namespace mmo::rules {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

struct TableRow {
  int32_t level;
  int32_t value;
};

TEST(XpNextLvlTest, TableRowsAndOutOfRange) {
  const TableRow rows[] = {
      {1, 60},          {2, 70},          {3, 80},         {4, 100},       {10, 210},
      {28, 2230},       {34, 4910},       {50, 39910},     {74, 926480},   {99, 24516310},
      {100, 27948600},  {0, 739573380},   {101, 739573380}, {-1, 739573380}, {kMin, 739573380},
      {kMax, 739573380},
  };
  for (const TableRow& row : rows) {
    EXPECT_EQ(XpNextLvl(row.level), row.value) << "level " << row.level;
  }
}

// The loop covers the whole table: every need is a multiple of ten and greater than the need
// before it.
TEST(XpNextLvlTest, EveryEntryIsAMultipleOfTenAndGrows) {
  EXPECT_EQ(XpNextLvl(1) % 10, 0);
  for (int32_t level = 2; level <= 100; ++level) {
    EXPECT_EQ(XpNextLvl(level) % 10, 0) << "level " << level;
    EXPECT_GT(XpNextLvl(level), XpNextLvl(level - 1)) << "level " << level;
  }
}

// Level 126 already gets the out-of-range value, and so do zero and negative levels.
TEST(SmallRewardXpTest, TableRowsAndOutOfRange) {
  const TableRow rows[] = {
      {1, 2},     {2, 2},     {3, 2},      {4, 2},      {5, 3},       {10, 4},     {21, 10},
      {50, 50},   {100, 441}, {101, 459},  {124, 1129}, {125, 1173},  {126, 3781}, {0, 3781},
      {-7, 3781}, {kMin, 3781}, {kMax, 3781},
  };
  for (const TableRow& row : rows) {
    EXPECT_EQ(SmallRewardXp(row.level), row.value) << "level " << row.level;
  }
}

struct CarryCase {
  int32_t level, xp;
  LevelXp want;
};

// Each carry spends the current level's need: level 1 with 130 pays 60, then 70, and ends at level
// 3 with 0. A level outside the table needs 739573380, and negative experience never carries.
TEST(CalculateLvlTest, Carry) {
  const CarryCase cases[] = {
      {1, 59, {1, 59}},
      {1, 60, {2, 0}},
      {1, 130, {3, 0}},
      {1, 131, {3, 1}},
      {100, 27948600, {101, 0}},
      {0, 5, {0, 5}},
      {101, 739573379, {101, 739573379}},
      {101, 739573380, {102, 0}},
      {5, -10, {5, -10}},
      // The level cannot pass the int32 limit; the experience stays.
      {kMax, kMax, {kMax, kMax}},
      {kMax - 1, kMax, {kMax, kMax - 739573380}},
  };
  for (const CarryCase& c : cases) {
    EXPECT_EQ(CalculateLvl(c.level, c.xp), c.want) << "level " << c.level << " xp " << c.xp;
  }
}

// Below level 1 every level needs 739573380, so from kMin the largest experience carries twice and
// leaves 668336887.
TEST(CalculateLvlTest, HugeExperienceSettlesBelowTheNextNeed) {
  for (int32_t level : {kMin, -1, 1, 50, 100}) {
    LevelXp got = CalculateLvl(level, kMax);
    EXPECT_GT(got.level, level);
    EXPECT_GE(got.xp, 0);
    EXPECT_LT(got.xp, XpNextLvl(got.level)) << "from level " << level;
  }
}

}  // namespace
}  // namespace mmo::rules
