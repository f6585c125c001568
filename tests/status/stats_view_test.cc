/*
 * Tests that statsView draws one row for each of Hp, Str, Agi, Dex, Int and Wis at kX, kY. Each
 * row shows the level padded to a column, then the experience and the next threshold as
 * zero-padded numbers. A focused draw leaves the cursor at the view's origin.
 */
#include "client/status/stats_view.h"

#include <gtest/gtest.h>

#include "status_fixture.h"

namespace mmo {
namespace {

class StatsViewTest : public StatusTest {
 protected:
  statsView view_{ctx_, kX, kY};
};

TEST_F(StatsViewTest, NewCharacterShowsLevelOneOnEverySkill) {
  mmoproto::User& u = player().fields;
  u.set_hp_lvl(1);
  u.set_str(1);
  u.set_agi(1);
  u.set_dex(1);
  u.set_int_(1);
  u.set_wis(1);
  view_.Draw(kWidth, true);
  const char* names[] = {"Hp: ", "Str:", "Agi:", "Dex:", "Int:", "Wis:"};
  for (int r = 0; r < 6; ++r) {
    // The 31-character window also covers the row's trailing padding.
    EXPECT_EQ(Text(kX, kY + r, 31), std::string(" ") + names[r] + " 1    [00000000/00000060] ");
  }
  EXPECT_EQ(screen_.CursorX(), kX);
  EXPECT_EQ(screen_.CursorY(), kY);
}

// Every skill gets a distinct level and experience, so a row reading another skill's fields would
// fail.
TEST_F(StatsViewTest, EachRowShowsItsOwnSkill) {
  mmoproto::User& u = player().fields;
  u.set_hp_lvl(10);
  u.set_hp_xp(5);
  u.set_str(28);
  u.set_str_xp(2000);
  u.set_agi(34);
  u.set_agi_xp(1);
  u.set_dex(50);
  u.set_dex_xp(39909);
  u.set_int_(74);
  u.set_int_xp(7);
  u.set_wis(100);
  u.set_wis_xp(3);
  view_.Draw(kWidth, false);
  EXPECT_EQ(Row(kX, kY), " Hp:  10   [00000005/00000210]");
  EXPECT_EQ(Row(kX, kY + 1), " Str: 28   [00002000/00002230]");
  EXPECT_EQ(Row(kX, kY + 2), " Agi: 34   [00000001/00004910]");
  EXPECT_EQ(Row(kX, kY + 3), " Dex: 50   [00039909/00039910]");
  EXPECT_EQ(Row(kX, kY + 4), " Int: 74   [00000007/00926480]");
  EXPECT_EQ(Row(kX, kY + 5), " Wis: 100  [00000003/27948600]");
}

TEST_F(StatsViewTest, LargeLevelsWidenTheLine) {
  player().fields.set_hp_lvl(101);
  player().fields.set_str(1000);
  view_.Draw(kWidth, false);
  // A threshold wider than eight digits is printed in full, not truncated.
  EXPECT_EQ(Row(kX, kY), " Hp:  101  [00000000/739573380]");
  // 32 characters from column W - 31: the last one goes on at the next row.
  EXPECT_EQ(Text(kX, kY + 1, 32), " Str: 1000  [00000000/739573380]");
}

}  // namespace
}  // namespace mmo
