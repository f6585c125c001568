/*
 * Tests the equipment panel. It draws eight slot rows labelled Main to Magi, with item names in
 * their rarity colour, then two blank rows, then five rows of stat totals summed over the worn
 * items. The tests also check that the arrow keys move Index within the slots and that focus puts
 * the cursor on that slot's label. UnEquip moves the item in the selected slot to the front of the
 * inventory, as long as the inventory holds fewer than 75 items.
 */
#include "client/status/equip_view.h"

#include <gtest/gtest.h>

#include <string>

#include "status_fixture.h"

namespace mmo {
namespace {

class EquipViewTest : public StatusTest {
 protected:
  // The totals start ten rows below the panel top: eight slot rows plus two blank ones.
  std::string TotalsRow(int i) const { return Row(kX, kY + 10 + i); }

  equipView view_{ctx_, kX, kY};
};

const char* const kEmptyRows[] = {" Main: Nothing!", " Off : Nothing!", " Head: Nothing!",
                                  " Body: Nothing!", " Legs: Nothing!", " Feet: Nothing!",
                                  " Hand: Nothing!", " Magi: Nothing!"};

TEST_F(EquipViewTest, NothingWornShowsEightEmptySlotsAndZeroTotals) {
  // A null equipment pointer and an Equipment with every slot empty must draw the same panel.
  for (bool absent : {true, false}) {
    SCOPED_TRACE(absent ? "absent equipment" : "eight empty slots");
    screen_.Clear();
    player().equip = absent ? nullptr : std::make_shared<Equipment>();
    view_.Draw(kWidth, false);
    for (int r = 0; r < 8; ++r) EXPECT_EQ(Row(kX, kY + r), kEmptyRows[r]);
    EXPECT_EQ(Row(kX, kY + 8), "");
    EXPECT_EQ(Row(kX, kY + 9), "");
    EXPECT_EQ(TotalsRow(0), " Pow:     0        Def:     0");
    EXPECT_EQ(TotalsRow(1), " Str:     0        Agi:     0");
    EXPECT_EQ(TotalsRow(2), " Dex:     0        Int:     0");
    EXPECT_EQ(TotalsRow(3), " Wis:     0        Rm :     0");
    EXPECT_EQ(TotalsRow(4), " If :     0%       Gf :     0%");
    // The name column starts at kX + 7, after " Main: ", and "Nothing!" is drawn in white on
    // black.
    EXPECT_EQ(screen_.At(kX + 7, kY).fg, ui::color::kWhite);
    EXPECT_EQ(screen_.At(kX + 7, kY).bg, ui::color::kBlack);
  }
}

TEST_F(EquipViewTest, RowsAndTotalsOfWornItems) {
  ItemPtr sword = NewItem("s", "Sword", 2);
  sword->set_pow(12);
  sword->set_if_(5);
  ItemPtr shield = NewItem("sh", "Shield", 0);
  shield->set_def(7);
  shield->set_str(-1);
  shield->set_gf(10);
  ItemPtr ring = NewItem("r", "Ring", 4);
  ring->set_rarity_mod(3);
  ring->set_wis(2);
  ring->set_int_(1);
  ring->set_dex(-4);
  ring->set_agi(6);
  player().equip = std::make_shared<Equipment>();
  player().equip->At(mmoproto::Item::PRIMARY) = sword;
  player().equip->At(mmoproto::Item::OFFHAND) = shield;
  player().equip->At(mmoproto::Item::MAGICAL) = ring;
  view_.Draw(kWidth, false);

  EXPECT_EQ(Row(kX, kY), " Main: Sword");
  EXPECT_EQ(Row(kX, kY + 1), " Off : Shield");
  EXPECT_EQ(Row(kX, kY + 2), " Head: Nothing!");
  EXPECT_EQ(Row(kX, kY + 7), " Magi: Ring");
  // Names take the item rarity colour: rarity 2 is green, 0 is bold black and 4 is red.
  EXPECT_EQ(screen_.At(kX + 7, kY).fg, ui::color::kGreen);
  EXPECT_EQ(screen_.At(kX + 7, kY + 1).fg, ui::color::kBlack | ui::color::kBold);
  EXPECT_EQ(screen_.At(kX + 7, kY + 7).fg, ui::color::kRed);
  EXPECT_EQ(screen_.At(kX, kY).fg, ui::color::kWhite);  // the label

  // Each total is the sum of that stat over all worn items, negatives included. rarity_mod is
  // shown as Rm, and if_ and gf as percentages. Each figure is right-aligned in a field of six
  // characters.
  EXPECT_EQ(TotalsRow(0), " Pow:    12        Def:     7");
  EXPECT_EQ(TotalsRow(1), " Str:    -1        Agi:     6");
  EXPECT_EQ(TotalsRow(2), " Dex:    -4        Int:     1");
  EXPECT_EQ(TotalsRow(3), " Wis:     2        Rm :     3");
  EXPECT_EQ(TotalsRow(4), " If :     5%       Gf :    10%");
}

// Names are cut at 24 bytes, and a character that would cross that limit is dropped whole. 22
// bytes of b plus the three-byte euro sign make 25, so only the 22 b remain.
TEST_F(EquipViewTest, LongNamesShowTheirFirstTwentyFourBytes) {
  player().equip = std::make_shared<Equipment>();
  player().equip->At(mmoproto::Item::HEAD) = NewItem("h", std::string(30, 'h'));
  player().equip->At(mmoproto::Item::BODY) = NewItem("b", std::string(22, 'b') + "€");
  view_.Draw(kWidth, false);
  EXPECT_EQ(Row(kX, kY + 2), " Head: " + std::string(24, 'h'));
  EXPECT_EQ(Row(kX, kY + 3), " Body: " + std::string(22, 'b'));  // "€" would not fit whole
}

// Down moves to the next slot and up to the previous one, both held within 0 to 7. The key is
// consumed and Handle returns kStay.
TEST_F(EquipViewTest, ArrowsMoveTheRowWithinTheEightSlots) {
  const ui::Event down = ui::Event::Key(ui::key::kArrowDown);
  const ui::Event up = ui::Event::Key(ui::key::kArrowUp);
  const struct {
    int from;
    const ui::Event* key;
    int to;
  } cases[] = {{0, &down, 1}, {6, &down, 7}, {7, &down, 7}, {7, &up, 6}, {1, &up, 0}, {0, &up, 0}};
  for (const auto& c : cases) {
    view_.Index = c.from;
    EXPECT_EQ(view_.Handle(*c.key), ui::Widget::kStay);
    EXPECT_EQ(view_.Index, c.to) << "from " << c.from;
  }
}

// Index 3 is the Body row, so the cursor sits at column kX on row kY + 3.
TEST_F(EquipViewTest, FocusPutsTheCursorOnTheSelectedLabel) {
  view_.Index = 3;
  view_.Draw(kWidth, true);
  EXPECT_EQ(screen_.CursorX(), kX);
  EXPECT_EQ(screen_.CursorY(), kY + 3);
}

// Index 2 is the Head slot. UnEquip inserts its item at position 0, ahead of the existing items,
// and empties the slot. A second call on the now-empty slot returns false.
TEST_F(EquipViewTest, UnEquipMovesTheItemToTheFrontOfTheInventory) {
  ItemPtr helm = NewItem("h", "Helm");
  player().equip = std::make_shared<Equipment>();
  player().equip->At(mmoproto::Item::HEAD) = helm;
  player().inv = {NewItem("a", "A"), NewItem("b", "B"), NewItem("c", "C")};
  view_.Index = 2;
  EXPECT_TRUE(view_.UnEquip());
  ASSERT_EQ(player().inv.size(), 4u);
  EXPECT_EQ(player().inv[0], helm);
  EXPECT_EQ(player().inv[1]->id(), "a");
  EXPECT_EQ(player().equip->At(mmoproto::Item::HEAD), nullptr);
  EXPECT_FALSE(view_.UnEquip());  // now empty
}

// With 74 items the first UnEquip brings the inventory to 75. At 75 the next call is refused and
// the shield stays worn, so 75 is the limit UnEquip enforces.
TEST_F(EquipViewTest, UnEquipStopsAtSeventyFiveItems) {
  player().equip = std::make_shared<Equipment>();
  for (int i = 0; i < 74; ++i) player().inv.push_back(NewItem("i" + std::to_string(i), "I"));
  player().equip->At(mmoproto::Item::PRIMARY) = NewItem("s", "Sword");
  player().equip->At(mmoproto::Item::OFFHAND) = NewItem("sh", "Shield");
  EXPECT_TRUE(view_.UnEquip());
  EXPECT_EQ(player().inv.size(), 75u);
  view_.Index = 1;
  EXPECT_FALSE(view_.UnEquip());
  EXPECT_EQ(player().inv.size(), 75u);
  EXPECT_NE(player().equip->At(mmoproto::Item::OFFHAND), nullptr);
}

// Without any Equipment, UnEquip returns false and the inventory stays empty.
TEST_F(EquipViewTest, UnEquipWithoutEquipmentDoesNothing) {
  EXPECT_FALSE(view_.UnEquip());
  EXPECT_TRUE(player().inv.empty());
}

}  // namespace
}  // namespace mmo
