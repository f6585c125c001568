/*
 * Tests the combat target panel. It holds a list of NPCs with one selected index, moved by
 * NextTarget, PrevTarget and CloseTarget and kept in step by SetNpcs, AddNpc and DelNpc, and drawn
 * as target, level and hp rows at kX, kY. The file also covers the free helpers: Within checks a
 * distance bound on each axis of the tile grid, and Color and ItemColor map rarity to terminal
 * colours. TargetCount is the count of the selected NPC, not the list size.
 */
#include "client/status/combat_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "client/status/cells.h"
#include "client/status/colors.h"
#include "status_fixture.h"
#include "ui/term.h"

namespace mmo {
namespace {

// Fill replaces the whole list, so each case of a table-driven test starts over. NPC i gets count
// 10 + i, which is how tests tell entries apart through TargetCount and DelNpc.
class CombatViewTest : public StatusTest {
 protected:
  // NPCs with counts 10, 11, ... placed at `positions`.
  void Fill(const std::vector<int32_t>& positions) {
    std::vector<NpcPtr> npcs;
    for (size_t i = 0; i < positions.size(); ++i) {
      npcs.push_back(NewNpc(10 + static_cast<int32_t>(i), positions[i]));
    }
    view_.SetNpcs(std::move(npcs));
  }
  // Steps with NextTarget until the wanted index is reached. The index must be below the list size
  // (or 0 for an empty list), or the loop never ends.
  void Select(size_t index) {
    while (view_.Target() != index) view_.NextTarget();
  }

  combatView view_{ctx_, kX, kY};
};

// Tiles are numbered row by row, so Tile(10, 10) is 10 * kMapColumns + 10.
constexpr int32_t Tile(int32_t column, int32_t row) { return row * kMapColumns + column; }

TEST(WithinTest, ComparesColumnsAndRowsSeparately) {
  // Within compares the column difference and the row difference each against d, not their sum.
  // Tile(12, 9) is 2 columns and 1 row from Tile(10, 10), so d 2 holds, while 3 columns fails.
  // Tile(159, 0) and Tile(0, 1) are one row apart but 159 columns apart, so d 1 fails.
  const struct {
    int32_t a, b, d;
    bool want;
  } cases[] = {
      {Tile(10, 10), Tile(10, 10), 0, true},  {Tile(10, 10), Tile(12, 9), 2, true},
      {Tile(10, 10), Tile(13, 10), 2, false}, {Tile(10, 10), Tile(10, 7), 2, false},
      {Tile(10, 10), Tile(7, 13), 3, true},   {Tile(159, 0), Tile(0, 1), 1, false},
      {Tile(0, 0), Tile(159, 94), 159, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Within(c.a, c.b, c.d), c.want) << c.a << " " << c.b << " " << c.d;
    // Each case is checked again with the tiles swapped, so the check must not depend on argument
    // order.
    EXPECT_EQ(Within(c.b, c.a, c.d), c.want) << "swapped";
  }
}

TEST(ColorTest, NpcAndItemRarityTables) {
  // Rarities outside 0 to 4 fall back to white in both tables. The tables also differ from each
  // other: rarity 0 is white for an NPC but bold black for an item.
  const struct {
    int rarity;
    uint16_t npc, item;
  } rows[] = {
      {-1, ui::color::kWhite, ui::color::kWhite},
      {0, ui::color::kWhite, ui::color::kBlack | ui::color::kBold},
      {1, ui::color::kGreen | ui::color::kBold, ui::color::kWhite},
      {2, ui::color::kBlue | ui::color::kBold, ui::color::kGreen},
      {3, ui::color::kRed | ui::color::kBold, ui::color::kBlue},
      {4, ui::color::kWhite, ui::color::kRed},
      {5, ui::color::kWhite, ui::color::kWhite},
  };
  for (const auto& row : rows) {
    mmoproto::Npc npc;
    npc.set_rarity(row.rarity);
    mmoproto::Item item;
    item.set_rarity(row.rarity);
    EXPECT_EQ(Color(npc), row.npc) << row.rarity;
    EXPECT_EQ(ItemColor(item), row.item) << row.rarity;
  }
}

// Moves, and deleting a count that is not in the list, must leave Target at 0 on an empty list.
// Drawn with focus, the panel leaves the cursor at its top-left corner.
TEST_F(CombatViewTest, EmptyListHasNoTargetAndIgnoresMoves) {
  EXPECT_EQ(view_.TargetCount(), 0);
  view_.NextTarget();
  view_.PrevTarget();
  view_.CloseTarget();
  view_.DelNpc(10);
  EXPECT_EQ(view_.Target(), 0u);
  view_.Draw(kWidth, true);
  EXPECT_EQ(Row(kX, kY), " Target: None!");
  EXPECT_EQ(screen_.At(kX + 1, kY).fg, ui::color::kWhite);
  EXPECT_EQ(screen_.At(kX + 1, kY).bg, ui::color::kBlack);
  EXPECT_EQ(screen_.CursorX(), kX);
  EXPECT_EQ(screen_.CursorY(), kY);
}

// One NextTarget selects index 1. The name starts at kX + 9, after " Target: ", in the NPC colour
// for rarity 3. TargetCount reports 11, the count of that NPC.
TEST_F(CombatViewTest, DrawShowsTheSelectedNpc) {
  Fill({0, 1});
  NpcPtr rat = view_.Npcs()[1];
  rat->set_rarity(3);
  rat->set_lvl(3);
  rat->set_hp(4);
  rat->set_max_hp(9);
  view_.NextTarget();
  view_.Draw(kWidth, false);
  EXPECT_EQ(Row(kX, kY), " Target: Rat");
  EXPECT_EQ(screen_.At(kX + 9, kY).fg, ui::color::kRed | ui::color::kBold);
  EXPECT_EQ(screen_.At(kX + 9, kY).bg, ui::color::kBlack);
  EXPECT_EQ(Row(kX, kY + 1), " Lvl: 3");
  EXPECT_EQ(Row(kX, kY + 2), " Hp: 4 / 9");
  EXPECT_EQ(view_.TargetCount(), 11);
}

// PrevTarget from index 0 wraps to the last entry, and NextTarget from the last entry wraps to 0.
TEST_F(CombatViewTest, NextAndPrevWrapAround) {
  Fill({0, 1, 2});
  view_.PrevTarget();
  EXPECT_EQ(view_.Target(), 2u);
  view_.NextTarget();
  EXPECT_EQ(view_.Target(), 0u);
  view_.NextTarget();
  EXPECT_EQ(view_.Target(), 1u);
  view_.PrevTarget();
  EXPECT_EQ(view_.Target(), 0u);
}

// The first draw leaves a longer name on screen. If changing the target did not clear the panel,
// the tail of that name would remain after " Target: Rat".
TEST_F(CombatViewTest, MovingTheSelectionClearsTheView) {
  Fill({0, 1});
  view_.Npcs()[0]->set_name("A much longer name");
  view_.Draw(kWidth, false);
  view_.NextTarget();
  view_.Draw(kWidth, false);
  EXPECT_EQ(Row(kX, kY), " Target: Rat");
}

// AddNpc appends to the end and ignores null, and the selected index stays at 1.
TEST_F(CombatViewTest, AddNpcKeepsTheSelection) {
  Fill({0, 1});
  view_.NextTarget();
  view_.AddNpc(NewNpc(99, 5));
  view_.AddNpc(nullptr);
  ASSERT_EQ(view_.Npcs().size(), 3u);
  EXPECT_EQ(view_.Npcs()[2]->count(), 99);
  EXPECT_EQ(view_.TargetCount(), 11);
}

// DelNpc removes the NPC with the given count. Removing the selected NPC resets the selection to
// 0. Removing one before the selection lowers the index by one, so index 3 (count 13) becomes
// index 2 and still points at 13. A count not in the list changes nothing.
TEST_F(CombatViewTest, DelNpc) {
  const struct {
    const char* label;
    size_t size;
    size_t selected;
    int32_t count;  // NPC i has count 10 + i
    std::vector<int32_t> left;
    size_t want_selected;
  } cases[] = {
      {"the selected NPC selects the first", 4, 2, 12, {10, 11, 13}, 0},
      {"one before the selection keeps the same NPC", 4, 3, 11, {10, 12, 13}, 2},
      {"one after the selection", 4, 1, 13, {10, 11, 12}, 1},
      {"a count not in the list", 4, 2, 77, {10, 11, 12, 13}, 2},
      {"the only NPC", 1, 0, 10, {}, 0},
      {"an empty list", 0, 0, 10, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Every position is 0 here, since only the counts matter.
    Fill(std::vector<int32_t>(c.size, 0));
    Select(c.selected);
    view_.DelNpc(c.count);
    std::vector<int32_t> left;
    for (const NpcPtr& npc : view_.Npcs()) left.push_back(npc->count());
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(view_.Target(), c.want_selected);
  }
}

// Only the first of the two NPCs with count 7 is removed. The selection at index 3 (count 12)
// moves to index 2 and still reports 12.
TEST_F(CombatViewTest, DelNpcRemovesOnlyTheFirstOfEqualCounts) {
  view_.SetNpcs({NewNpc(10, 0), NewNpc(7, 0), NewNpc(7, 0), NewNpc(12, 0)});
  Select(3);
  view_.DelNpc(7);
  EXPECT_EQ(view_.Npcs().size(), 3u);
  EXPECT_EQ(view_.TargetCount(), 12);
}

// CloseTarget selects the NPC nearest the player, taking the larger of the column and row
// distances, with ties going to the earlier entry. 29 tiles on both axes is still in reach; with
// nothing in reach, the selection stays as it was.
TEST_F(CombatViewTest, CloseTarget) {
  const int32_t here = Tile(50, 50);
  const struct {
    const char* label;
    std::vector<int32_t> positions;
    size_t selected_before;
    size_t want;
  } cases[] = {
      {"the nearer of distances 5 and 2", {Tile(55, 50), Tile(50, 48)}, 0, 1},
      {"equal distances: the earlier wins", {Tile(80, 80), Tile(52, 51), Tile(48, 52)}, 0, 1},
      {"on the player's own tile", {Tile(51, 50), here}, 0, 1},
      {"29 tiles away is still found", {Tile(79, 21), Tile(100, 50)}, 1, 0},
      {"30 columns away: the selection stays", {Tile(20, 50), Tile(50, 80)}, 1, 1},
  };
  player().fields.set_pos(here);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Fill(c.positions);
    Select(c.selected_before);
    view_.CloseTarget();
    EXPECT_EQ(view_.Target(), c.want);
  }
}

// SetNpcs drops nulls before storing the list and resets the selection to 0, even though index 2
// was selected before.
TEST_F(CombatViewTest, SetNpcsDropsNullsAndSelectsTheFirst) {
  Fill({0, 1, 2});
  Select(2);
  view_.SetNpcs({nullptr, NewNpc(5, 0), nullptr});
  ASSERT_EQ(view_.Npcs().size(), 1u);
  EXPECT_EQ(view_.Target(), 0u);
  EXPECT_EQ(view_.TargetCount(), 5);
}

// Clear blanks exactly four rows; the text written on row kY + 4 checks that the fifth row is left
// alone.
TEST_F(CombatViewTest, ClearBlanksFourRows) {
  Fill({0});
  view_.Draw(kWidth, false);
  ui::WriteString(screen_, CellIndex(kWidth, kX, kY + 4), U"keep", 0, 0);
  view_.Clear();
  for (int r = 0; r < 4; ++r) EXPECT_EQ(Row(kX, kY + r), "");
  EXPECT_EQ(Row(kX, kY + 4), "keep");
}

}  // namespace
}  // namespace mmo
