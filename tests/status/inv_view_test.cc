/*
 * Tests the inventory panel. It shows a detail block for the selected item from row kY + 1, and a
 * grid of the whole inventory from row kY + 15 with one cell per item, showing the first character
 * of its name in its rarity colour. The tests also cover equipping: CanEquip compares the player's
 * level and the skills for the item's type with the item's required level, and DoEquip moves the
 * selected item into its slot and puts back whatever was worn there.
 */
#include "client/status/inv_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/status/colors.h"
#include "status_fixture.h"

namespace mmo {
namespace {

class InvViewTest : public StatusTest {
 protected:
  invView view_{ctx_, kX, kY};
};

// Item i lands at column kX + 3 + i % 25 on row kY + 15 + i / 25, so item 27 is the third cell of
// the second grid row.
TEST_F(InvViewTest, GridHoldsTwentyFiveItemsToARow) {
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd";
  for (int i = 0; i < 30; ++i) {
    player().inv.push_back(NewItem("id" + std::to_string(i), std::string(1, letters[i]) + "x", i % 6));
  }
  view_.Draw(kWidth, false);
  for (int i = 0; i < 30; ++i) {
    const int x = kX + 3 + i % 25;
    const int y = kY + 15 + i / 25;
    const ui::Cell& cell = screen_.At(x, y);
    EXPECT_EQ(cell.ch, static_cast<char32_t>(letters[i])) << "item " << i;
    EXPECT_EQ(cell.fg, ItemColor(*player().inv[i])) << "item " << i;
    EXPECT_EQ(cell.bg, ui::color::kBlack) << "item " << i;
  }
  EXPECT_EQ(Row(kX, kY + 15), "   ABCDEFGHIJKLMNOPQRSTUVWXY");
  EXPECT_EQ(Row(kX, kY + 16), "   Zabcd");
}

// An item with an empty name keeps its grid cell but writes nothing there (the character stays 0),
// and its panel shows only " Name:".
TEST_F(InvViewTest, ItemAwaitingItsDefinitionLeavesItsCellAndNameEmpty) {
  player().inv = {NewItem("a", "Axe"), NewItem("b", ""), NewItem("c", "Cap")};
  view_.Index = 1;
  view_.Draw(kWidth, false);
  EXPECT_EQ(Row(kX, kY + 15), "   A C");
  EXPECT_EQ(screen_.At(kX + 4, kY + 15).ch, 0u);
  EXPECT_EQ(Row(kX, kY + 1), " Name:");
}

// The grid letter is the first decoded character, so the two-byte Ö appears whole and not as its
// first byte.
TEST_F(InvViewTest, GridLetterIsTheNamesFirstCharacter) {
  player().inv = {NewItem("a", "Ölkanne")};
  view_.Draw(kWidth, false);
  EXPECT_EQ(screen_.At(kX + 3, kY + 15).ch, U'Ö');
}

struct PanelCase {
  const char* label;
  // setup is a plain function pointer, so the lambdas in kPanelCases must not capture anything.
  void (*setup)(mmoproto::Item&);
  std::vector<std::string> rows;  // rows Y + 1 on, from column X
};

// Name, Level and Min. Level are always shown, while Pow and Def appear only when non-zero. One
// blank row follows, then one row for each non-zero bonus, with a + on positives. A required level
// above 5 adds the needed skill in brackets: 10 gives (8) and 20 gives (16).
const PanelCase kPanelCases[] = {
    {"every line positive",
     [](mmoproto::Item& it) {
       it.set_level(3);
       it.set_req_level(4);
       it.set_pow(12);
       it.set_def(3);
       it.set_str(2);
       it.set_agi(1);
       it.set_dex(4);
       it.set_int_(5);
       it.set_wis(6);
       it.set_rarity_mod(7);
       it.set_if_(8);
       it.set_gf(9);
     },
     {" Name: Blade", " Level: 3", " Min. Level: 4", " Pow: 12", " Def: 3", "", " +2 str",
      " +1 agi", " +4 dex", " +5 int", " +6 wis", " +7 rarity", " +8% item find",
      " +9% gold find"}},
    {"negative bonuses have no plus and zero ones take no row",
     [](mmoproto::Item& it) {
       it.set_level(1);
       it.set_req_level(10);
       it.set_def(5);
       it.set_str(-2);
       it.set_dex(-1);
       it.set_wis(3);
     },
     {" Name: Blade", " Level: 1", " Min. Level: 10 (8)", " Def: 5", "", " -2 str", " -1 dex",
      " +3 wis", ""}},
    {"no power or defence: the blank row comes first",
     [](mmoproto::Item& it) {
       it.set_req_level(20);
       it.set_agi(4);
       it.set_gf(-3);
     },
     {" Name: Blade", " Level: 0", " Min. Level: 20 (16)", "", " +4 agi", " +-3% gold find", ""}},
    {"threshold: level 5 needs no skill",
     [](mmoproto::Item& it) {
       it.set_req_level(5);
       it.set_pow(1);
     },
     {" Name: Blade", " Level: 0", " Min. Level: 5", " Pow: 1", "", ""}},
};

// The screen is cleared for each case so that rows left by a longer panel cannot affect the
// comparison. A trailing empty string checks that nothing is drawn past the last row.
TEST_F(InvViewTest, DetailPanelRows) {
  for (const PanelCase& c : kPanelCases) {
    SCOPED_TRACE(c.label);
    screen_.Clear();
    ItemPtr item = NewItem("b", "Blade", 2);
    c.setup(*item);
    player().inv = {item};
    view_.Draw(kWidth, false);
    for (size_t r = 0; r < c.rows.size(); ++r) {
      EXPECT_EQ(Row(kX, kY + 1 + static_cast<int>(r)), c.rows[r]) << "row Y + " << r + 1;
    }
  }
}

// The " Name: " label is white, and the name from kX + 7 takes the item rarity colour, which is
// blue for rarity 3.
TEST_F(InvViewTest, PanelNameColours) {
  player().inv = {NewItem("b", "Blade", 3)};
  view_.Draw(kWidth, false);
  EXPECT_EQ(screen_.At(kX + 1, kY + 1).fg, ui::color::kWhite);
  EXPECT_EQ(screen_.At(kX + 1, kY + 1).bg, ui::color::kBlack);
  EXPECT_EQ(screen_.At(kX + 7, kY + 1).fg, ui::color::kBlue);
  EXPECT_EQ(screen_.At(kX + 7, kY + 1).bg, ui::color::kBlack);
}

// Fourteen two-byte é make 28 bytes; twelve of them fill exactly 24, so the cut falls on a
// character boundary and nothing more is dropped.
TEST_F(InvViewTest, LongNamesAreCutAtTwentyFourBytesOnACharacterBoundary) {
  struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {std::string(30, 'n'), std::string(24, 'n')},
      // 23 one-byte characters and a two-byte one: the 25-byte name loses
      // the whole last character rather than half of it.
      {std::string(23, 'n') + "é", std::string(23, 'n')},
      {"éééééééééééééé", "éééééééééééé"},
  };
  for (const auto& c : cases) {
    screen_.Clear();
    player().inv = {NewItem("b", c.name)};
    view_.Draw(kWidth, false);
    EXPECT_EQ(Row(kX, kY + 1), " Name: " + c.shown) << c.name;
  }
}

// With no items, nothing at all is drawn from row kY down, not even the labels, even when focused.
TEST_F(InvViewTest, EmptyInventoryDrawsNoPanel) {
  view_.Draw(kWidth, true);
  for (int y = kY; y < kHeight; ++y) EXPECT_EQ(Row(kX, y), "") << "row " << y;
}

// Draw pulls an Index past the end back to the last item, 2 here. With focus, it puts the cursor
// on that item's grid cell at kX + 3 + 2.
TEST_F(InvViewTest, DrawPullsTheIndexBackOntoTheLastItem) {
  player().inv = {NewItem("a", "Axe"), NewItem("b", "Bow"), NewItem("c", "Cap")};
  view_.Index = 7;
  view_.Draw(kWidth, true);
  EXPECT_EQ(view_.Index, 2);
  EXPECT_EQ(Row(kX, kY + 1), " Name: Cap");
  EXPECT_EQ(screen_.CursorX(), kX + 3 + 2);
  EXPECT_EQ(screen_.CursorY(), kY + 15);
}

// Up selects the next item and down the previous one, the opposite of the equipment panel, and
// both stop at the ends instead of wrapping.
TEST_F(InvViewTest, ArrowUpSelectsTheNextItemAndArrowDownThePrevious) {
  player().inv = {NewItem("a", "Axe"), NewItem("b", "Bow"), NewItem("c", "Cap")};
  const ui::Event up = ui::Event::Key(ui::key::kArrowUp);
  const ui::Event down = ui::Event::Key(ui::key::kArrowDown);
  EXPECT_EQ(view_.Handle(up), ui::Widget::kStay);
  EXPECT_EQ(view_.Index, 1);
  view_.Handle(up);
  view_.Handle(up);
  EXPECT_EQ(view_.Index, 2);  // stops at the last item
  view_.Handle(down);
  view_.Handle(down);
  view_.Handle(down);
  EXPECT_EQ(view_.Index, 0);  // stops at the first
}

// Without clearing on a move, the tail of "Longer name" would remain after "Bow".
TEST_F(InvViewTest, MovingTheSelectionClearsTheOldPanel) {
  player().inv = {NewItem("a", "Longer name"), NewItem("b", "Bow")};
  view_.Draw(kWidth, false);
  view_.Handle(ui::Event::Key(ui::key::kArrowUp));
  view_.Draw(kWidth, false);
  EXPECT_EQ(Row(kX, kY + 1), " Name: Bow");
}

// The skills CanEquip may look at.
enum Skill { kStr = 1, kAgi = 2, kDex = 4, kInt = 8, kWis = 16, kHp = 32 };
// The skill values are distinct bits, so a type's required skills combine with | and are tested
// with &.
constexpr int kAllSkills[] = {kStr, kAgi, kDex, kInt, kWis, kHp};

void SetSkills(mmoproto::User& u, int value) {
  u.set_str(value);
  u.set_agi(value);
  u.set_dex(value);
  u.set_int_(value);
  u.set_wis(value);
  u.set_hp_lvl(value);
}

// Any value that is not matched, kHp included, sets hp_lvl.
void SetSkill(mmoproto::User& u, int skill, int value) {
  switch (skill) {
    case kStr: u.set_str(value); break;
    case kAgi: u.set_agi(value); break;
    case kDex: u.set_dex(value); break;
    case kInt: u.set_int_(value); break;
    case kWis: u.set_wis(value); break;
    default: u.set_hp_lvl(value); break;
  }
}

// For each type, every skill at 8 must pass. Then each skill in turn is lowered to 7, and CanEquip
// must fail exactly when that skill is one the type requires. BASIC and an unknown type value are
// refused even with every skill at 99.
TEST_F(InvViewTest, CanEquipChecksTheSkillsOfEachType) {
  using T = mmoproto::Item;
  const struct {
    T::Type type;
    int skills;  // the skills that must reach the requirement
  } rows[] = {
      {T::LONGSWORD, kAgi | kStr}, {T::SHORTSWORD, kAgi},     {T::DAGGER, kDex | kAgi},
      {T::BATTLEAXE, kStr},        {T::MACE, kStr},           {T::HANDAXE, kStr | kDex},
      {T::BOW, kDex},              {T::CROSSBOW, kDex},       {T::STAFF, kInt | kWis},
      {T::WAND, kInt},             {T::SHIELD, kHp},          {T::HELM, kHp},
      {T::BOOTS, kHp},             {T::CHEST, kHp},           {T::GLOVES, kHp},
      {T::LEGGINGS, kHp},          {T::CHARM, 0},
  };
  ItemPtr item = NewItem("i", "Item");
  item->set_req_level(10);  // needs skill 8
  player().inv = {item};
  player().fields.set_lvl(10);
  for (const auto& row : rows) {
    SCOPED_TRACE(T::Type_Name(row.type));
    item->set_type(row.type);
    SetSkills(player().fields, 8);
    EXPECT_TRUE(view_.CanEquip());
    for (int skill : kAllSkills) {
      SetSkills(player().fields, 8);
      SetSkill(player().fields, skill, 7);
      EXPECT_EQ(view_.CanEquip(), (row.skills & skill) == 0) << "skill bit " << skill;
    }
  }
  item->set_type(T::BASIC);
  SetSkills(player().fields, 99);
  EXPECT_FALSE(view_.CanEquip());
  item->set_type(static_cast<T::Type>(42));
  EXPECT_FALSE(view_.CanEquip());
}

// Level must reach req_level, and the skill needed grows with it: 6 needs 5, 15 needs 12 and 20
// needs 16. BASIC passes with no skills up to a required level of 5 but is refused at 6, even at
// level 60. A charm needs only the level.
TEST_F(InvViewTest, CanEquipLevelThresholds) {
  using T = mmoproto::Item;
  const struct {
    T::Type type;
    int req_level;
    int lvl;
    int skills;
    bool want;
  } cases[] = {
      {T::DAGGER, 10, 10, 8, true},   {T::DAGGER, 10, 9, 8, false},
      {T::BASIC, 4, 4, 0, true},      {T::BASIC, 4, 3, 0, false},
      {T::BASIC, 5, 5, 0, true},      {T::BASIC, 6, 60, 60, false},
      {T::SHORTSWORD, 6, 6, 5, true}, {T::SHORTSWORD, 6, 6, 4, false},
      {T::WAND, 15, 15, 12, true},    {T::WAND, 15, 15, 11, false},
      {T::STAFF, 20, 20, 16, true},   {T::STAFF, 20, 20, 15, false},
      {T::CHARM, 30, 29, 99, false},  {T::CHARM, 30, 30, 0, true},
      {T::BASIC, 0, 0, 0, true},
  };
  ItemPtr item = NewItem("i", "Item");
  player().inv = {item};
  for (const auto& c : cases) {
    item->set_type(c.type);
    item->set_req_level(c.req_level);
    player().fields.set_lvl(c.lvl);
    SetSkills(player().fields, c.skills);
    EXPECT_EQ(view_.CanEquip(), c.want) << T::Type_Name(c.type) << " req " << c.req_level
                                        << " lvl " << c.lvl << " skills " << c.skills;
  }
}

// Index must name an existing item: with no items, with Index 1 past the only item, or with Index
// -1, CanEquip is false.
TEST_F(InvViewTest, CanEquipNeedsASelectedItem) {
  EXPECT_FALSE(view_.CanEquip());
  ItemPtr charm = NewItem("c", "Charm");
  charm->set_type(mmoproto::Item::CHARM);
  player().inv = {charm};
  view_.Index = 1;
  EXPECT_FALSE(view_.CanEquip());
  view_.Index = -1;
  EXPECT_FALSE(view_.CanEquip());
  view_.Index = 0;
  EXPECT_TRUE(view_.CanEquip());
}

// DoEquip puts the item into the slot its slot field names. When that slot was already filled, the
// old item takes the new one's place at the same inventory index.
TEST_F(InvViewTest, DoEquipSwapsWithTheWornItem) {
  ItemPtr old_helm = NewItem("h1", "Old helm");
  old_helm->set_slot(mmoproto::Item::HEAD);
  ItemPtr new_helm = NewItem("h2", "New helm");
  new_helm->set_slot(mmoproto::Item::HEAD);
  ItemPtr axe = NewItem("a", "Axe");
  player().equip = std::make_shared<Equipment>();
  player().equip->At(mmoproto::Item::HEAD) = old_helm;
  player().inv = {axe, new_helm, NewItem("c", "Cap")};
  view_.Index = 1;
  view_.DoEquip();
  EXPECT_EQ(player().equip->At(mmoproto::Item::HEAD), new_helm);
  ASSERT_EQ(player().inv.size(), 3u);
  EXPECT_EQ(player().inv[1], old_helm);

  // With the slot empty the inventory shrinks instead.
  player().equip->At(mmoproto::Item::HEAD) = nullptr;
  view_.Index = 1;
  view_.DoEquip();
  EXPECT_EQ(player().equip->At(mmoproto::Item::HEAD), old_helm);
  ASSERT_EQ(player().inv.size(), 2u);
  EXPECT_EQ(player().inv[0], axe);
  EXPECT_EQ(player().inv[1]->id(), "c");
}

// The greatsword goes into the primary slot, and only the sword comes back, taking its place in
// the inventory; the shield stays worn.
TEST_F(InvViewTest, DoEquipTwoHandedTakesOnlyThePrimarySlot) {
  ItemPtr sword = NewItem("s", "Sword");
  ItemPtr shield = NewItem("sh", "Shield");
  ItemPtr greatsword = NewItem("g", "Greatsword");
  greatsword->set_slot(mmoproto::Item::TWOHAND);
  player().equip = std::make_shared<Equipment>();
  player().equip->At(mmoproto::Item::PRIMARY) = sword;
  player().equip->At(mmoproto::Item::OFFHAND) = shield;
  player().inv = {greatsword};
  view_.DoEquip();
  EXPECT_EQ(player().equip->At(mmoproto::Item::PRIMARY), greatsword);
  EXPECT_EQ(player().equip->At(mmoproto::Item::OFFHAND), shield);
  EXPECT_EQ(player().inv, std::vector<ItemPtr>{sword});
}

// No Equipment is created, and the item stays where it was.
TEST_F(InvViewTest, DoEquipWithoutASlotChangesNothingLocally) {
  ItemPtr potion = NewItem("p", "Potion");  // slot NONE
  player().inv = {potion};
  view_.DoEquip();
  EXPECT_EQ(player().inv, std::vector<ItemPtr>{potion});
  EXPECT_EQ(player().equip, nullptr);
}

// A null equipment pointer is replaced by a new Equipment before the item is worn, and the item
// leaves the inventory.
TEST_F(InvViewTest, DoEquipWithoutEquipmentWearsTheItem) {
  ItemPtr boots = NewItem("b", "Boots");
  boots->set_slot(mmoproto::Item::FEET);
  player().inv = {boots};
  view_.DoEquip();
  ASSERT_NE(player().equip, nullptr);
  EXPECT_EQ(player().equip->At(mmoproto::Item::FEET), boots);
  EXPECT_TRUE(player().inv.empty());
}

}  // namespace
}  // namespace mmo
