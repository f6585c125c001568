/*
 * Checks the inventory helpers. CanEquip applies level and skill requirements, and
 * EquipFromInventory moves an item into its slot, putting any item already there back at the same
 * inventory index. UnEquipSlot moves a worn item to the front of the inventory, and
 * TakeFromInventory removes one entry. Invalid indexes and slots leave the inventory unchanged.
 */
#include "server/inventory.h"

#include <gtest/gtest.h>

#include <string>

#include "rules/rules.h"

namespace mmo::server {
namespace {

// With the defaults, the item is a BASIC item that a level 1 player may wear.
ItemPtr MakeItem(const std::string& id, mmoproto::Item::Slot slot,
                 mmoproto::Item::Type type = mmoproto::Item::BASIC, int32_t req_level = 1) {
  auto item = std::make_shared<mmoproto::Item>();
  item->set_id(id);
  item->set_slot(slot);
  item->set_type(type);
  item->set_req_level(req_level);
  return item;
}

// The ids in inventory order, each followed by a space, so one string comparison checks both
// contents and order.
std::string Ids(const User& player) {
  std::string ids;
  for (const ItemPtr& item : player.inv) ids += item->id() + " ";
  return ids;
}

// Up to required level 5 any type may be worn, and above it a BASIC item never. A DAGGER needs
// agility and dexterity of at least req_level - 2, and the player's own level must reach
// req_level. The CHARM row passes at level 20 with skills of 1.
TEST(InventoryTest, CanEquipFollowsLevelAndSkillRequirements) {
  using I = mmoproto::Item;
  struct Case {
    I::Type type;
    int32_t req_level, lvl, agi, dex;
    bool allowed;
  };
  const Case cases[] = {
      {I::BASIC, 4, 4, 1, 1, true},       // 5 or less: any type
      {I::BASIC, 6, 6, 9, 9, false},      // above 5: a basic item never
      {I::DAGGER, 10, 10, 8, 8, true},    // needs 10 - 2 = 8 in agi and dex
      {I::DAGGER, 10, 10, 7, 8, false},
      {I::DAGGER, 10, 9, 9, 9, false},    // the level itself falls short
      {I::CHARM, 20, 20, 1, 1, true},
  };
  for (const Case& c : cases) {
    User player;
    player.fields.set_lvl(c.lvl);
    player.fields.set_agi(c.agi);
    player.fields.set_dex(c.dex);
    EXPECT_EQ(rules::CanEquip(player, *MakeItem("x", I::PRIMARY, c.type, c.req_level)), c.allowed)
        << "type " << c.type << " req " << c.req_level;
  }
}

// Equipping the cap shrinks the inventory, and equipping the helm puts the cap back at index 0,
// where the helm was. An item whose slot is NONE cannot be equipped.
TEST(InventoryTest, EquipSwapsInPlaceOrShrinksTheInventory) {
  User player;
  player.fields.set_lvl(1);
  player.inv = {MakeItem("cap", mmoproto::Item::HEAD), MakeItem("helm", mmoproto::Item::HEAD),
                MakeItem("rock", mmoproto::Item::NONE)};
  ASSERT_TRUE(EquipFromInventory(player, 0));
  EXPECT_EQ(Ids(player), "helm rock ");
  ASSERT_TRUE(EquipFromInventory(player, 0));
  EXPECT_EQ(Ids(player), "cap rock ") << "the old cap takes the helm's place";
  EXPECT_EQ(player.equip->At(mmoproto::Item::HEAD)->id(), "helm");
  EXPECT_FALSE(EquipFromInventory(player, 1)) << "no slot";
  EXPECT_FALSE(EquipFromInventory(player, 2)) << "past the end";
  EXPECT_FALSE(EquipFromInventory(player, -1));
  EXPECT_EQ(Ids(player), "cap rock ");
}

// The two-hand bow shows at PRIMARY and can be taken off through TWOHAND. Slots 0 and 10 are out
// of range. A full inventory at kInventoryLimit refuses the item, and with one place free the item
// goes to the front.
TEST(InventoryTest, UnEquipPutsTheItemFirstUnlessTheInventoryIsFull) {
  User player;
  player.fields.set_lvl(1);
  player.inv = {MakeItem("bow", mmoproto::Item::TWOHAND), MakeItem("rock", mmoproto::Item::NONE)};
  ASSERT_TRUE(EquipFromInventory(player, 0));
  EXPECT_EQ(player.equip->At(mmoproto::Item::PRIMARY)->id(), "bow");
  EXPECT_FALSE(UnEquipSlot(player, mmoproto::Item::HEAD)) << "an empty slot";
  EXPECT_FALSE(UnEquipSlot(player, 0));
  EXPECT_FALSE(UnEquipSlot(player, 10));
  while (player.inv.size() < kInventoryLimit) player.inv.push_back(MakeItem("rock", mmoproto::Item::NONE));
  EXPECT_FALSE(UnEquipSlot(player, mmoproto::Item::PRIMARY));
  player.inv.pop_back();
  ASSERT_TRUE(UnEquipSlot(player, mmoproto::Item::TWOHAND));
  EXPECT_EQ(player.inv.front()->id(), "bow");
  EXPECT_EQ(player.equip->At(mmoproto::Item::PRIMARY), nullptr);
}

// Out-of-range indexes return null and leave both items in place.
TEST(InventoryTest, TakeRemovesOneEntryInRangeOnly) {
  User player;
  player.inv = {MakeItem("a", mmoproto::Item::NONE), MakeItem("b", mmoproto::Item::NONE)};
  EXPECT_EQ(TakeFromInventory(player, 2), nullptr);
  EXPECT_EQ(TakeFromInventory(player, -1), nullptr);
  ASSERT_NE(TakeFromInventory(player, 0), nullptr);
  EXPECT_EQ(Ids(player), "b ");
}

}  // namespace
}  // namespace mmo::server
