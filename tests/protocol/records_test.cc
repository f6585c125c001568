// Shared records: what TakeUser lifts out of a wire User, and how long an
// item lives when several owners hold it.

#include "protocol/records.h"

#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "protocol/merge.h"

namespace mmo {
namespace {

using google::protobuf::util::MessageDifferencer;

mmoproto::Item WireItem(const std::string& id, int str) {
  mmoproto::Item item;
  item.set_id(id);
  item.set_name("name of " + id);
  item.set_str(str);
  return item;
}

mmoproto::User WireUser() {
  mmoproto::User user;
  user.set_hp(30);
  user.set_pos(481);
  user.set_username("alice");
  for (int v : {1, 2, 3, 4}) user.add_money(v);
  *user.add_inv() = WireItem("a", -2);
  *user.add_inv() = WireItem("b", 0);
  *user.add_inv() = WireItem("c", 5);
  mmoproto::Item sword = WireItem("sword", 7);
  sword.set_slot(mmoproto::Item::TWOHAND);
  *user.mutable_equip()->mutable_primary() = sword;
  *user.mutable_equip()->mutable_head() = WireItem("helm", 1);
  return user;
}

TEST(TakeUser, LiftsInventoryAndEquipmentIntoSharedRecords) {
  const mmoproto::User wire = WireUser();
  // TakeUser gets a copy, so `wire` stays intact for the round-trip comparison at the end.
  UserPtr user = TakeUser(mmoproto::User(wire));

  ASSERT_EQ(user->inv.size(), 3u);
  EXPECT_EQ(user->inv[0]->id(), "a");
  EXPECT_EQ(user->inv[0]->str(), -2);
  EXPECT_EQ(user->inv[2]->id(), "c");
  ASSERT_NE(user->equip, nullptr);
  ASSERT_NE(user->equip->At(mmoproto::Item::PRIMARY), nullptr);
  EXPECT_EQ(user->equip->At(mmoproto::Item::PRIMARY)->id(), "sword");
  ASSERT_NE(user->equip->At(mmoproto::Item::HEAD), nullptr);
  EXPECT_EQ(user->equip->At(mmoproto::Item::HEAD)->id(), "helm");
  EXPECT_EQ(user->equip->At(mmoproto::Item::OFFHAND), nullptr);
  EXPECT_EQ(user->equip->At(mmoproto::Item::MAGICAL), nullptr);
  // The wire copies are emptied: the shared records are the only ones.
  EXPECT_EQ(user->fields.inv_size(), 0);
  EXPECT_FALSE(user->fields.has_equip());
  EXPECT_EQ(user->fields.username(), "alice");

  // ToWire puts the inventory and equipment back into the wire form. Equality with the original
  // shows that lifting loses nothing, including the sword's TWOHAND slot held in the primary
  // field.
  EXPECT_TRUE(MessageDifferencer::Equals(ToWire(*user), wire));
}

TEST(TakeUser, AbsentEquipmentDiffersFromEmptyEquipment) {
  mmoproto::User without;
  without.set_hp(3);
  UserPtr user = TakeUser(mmoproto::User(without));
  EXPECT_EQ(user->equip, nullptr);
  EXPECT_TRUE(user->inv.empty());
  // An absent equipment field gives a null equipment pointer, and it stays absent when the record
  // is converted back to wire form.
  EXPECT_FALSE(ToWire(*user).has_equip());

  mmoproto::User with_empty = without;
  // Touching mutable_equip makes the field present but empty. This yields a non-null Equipment
  // whose slots are all null, and ToWire keeps the field present.
  with_empty.mutable_equip();
  user = TakeUser(mmoproto::User(with_empty));
  ASSERT_NE(user->equip, nullptr);
  for (const ItemPtr& slot : user->equip->slots) EXPECT_EQ(slot, nullptr);
  EXPECT_TRUE(MessageDifferencer::Equals(ToWire(*user), with_empty));
}

TEST(TakeEquipment, EachFieldGoesToItsSlotAndBack) {
  using Wire = mmoproto::Equipment;
  struct Row {
    int slot;
    mmoproto::Item* (*field)(Wire&);
  };
  const Row kRows[] = {
      {mmoproto::Item::PRIMARY, [](Wire& w) { return w.mutable_primary(); }},
      {mmoproto::Item::OFFHAND, [](Wire& w) { return w.mutable_off_hand(); }},
      {mmoproto::Item::HEAD, [](Wire& w) { return w.mutable_head(); }},
      {mmoproto::Item::BODY, [](Wire& w) { return w.mutable_body(); }},
      {mmoproto::Item::LEGS, [](Wire& w) { return w.mutable_legs(); }},
      {mmoproto::Item::FEET, [](Wire& w) { return w.mutable_feet(); }},
      {mmoproto::Item::HANDS, [](Wire& w) { return w.mutable_hands(); }},
      {mmoproto::Item::MAGICAL, [](Wire& w) { return w.mutable_magical(); }},
  };
  Wire all;
  // Each id names its slot code, so a field mapped to the wrong slot produces a mismatched id.
  for (const Row& row : kRows) row.field(all)->set_id("worn in " + std::to_string(row.slot));
  EquipmentPtr equip = TakeEquipment(Wire(all));
  for (const Row& row : kRows) {
    ASSERT_NE(equip->At(row.slot), nullptr) << row.slot;
    EXPECT_EQ(equip->At(row.slot)->id(), "worn in " + std::to_string(row.slot));
  }
  EXPECT_TRUE(MessageDifferencer::Equals(ToWire(*equip), all));
}

TEST(Equipment, TwoHandIsWornInPrimary) {
  Equipment equip;
  equip.At(mmoproto::Item::TWOHAND) = std::make_shared<mmoproto::Item>();
  // TWOHAND shares slots[0] with PRIMARY, and MAGICAL is slots[7]. IsWornSlot rejects NONE as well
  // as codes outside that range, both above and below it.
  EXPECT_EQ(equip.slots[0], equip.At(mmoproto::Item::TWOHAND));
  EXPECT_EQ(&equip.At(mmoproto::Item::PRIMARY), &equip.At(mmoproto::Item::TWOHAND));
  EXPECT_EQ(&equip.At(mmoproto::Item::MAGICAL), &equip.slots[7]);
  EXPECT_FALSE(Equipment::IsWornSlot(mmoproto::Item::NONE));
  EXPECT_TRUE(Equipment::IsWornSlot(mmoproto::Item::PRIMARY));
  EXPECT_TRUE(Equipment::IsWornSlot(mmoproto::Item::TWOHAND));
  EXPECT_FALSE(Equipment::IsWornSlot(10));
  EXPECT_FALSE(Equipment::IsWornSlot(-1));
}

// An item that another owner (say, the item cache) still holds stays a
// valid record when a User update replaces the inventory and the
// equipment; items nothing refers to any more are freed.
TEST(Ownership, ItemsOutliveTheInventoryThatHeldThem) {
  UserPtr player = TakeUser(WireUser());
  // `waiting` and `worn` are extra strong owners, while `dropped` and `old_equip` only observe, so
  // each can show whether its record was freed.
  ItemPtr waiting = player->inv[0];  // another owner of item "a"
  ItemPtr worn = player->equip->At(mmoproto::Item::HEAD);
  std::weak_ptr<mmoproto::Item> dropped = player->inv[1];
  std::weak_ptr<Equipment> old_equip = player->equip;

  mmoproto::User wire_update;
  *wire_update.add_inv() = WireItem("d", 9);
  // An equipment field that is present but empty still replaces the player's equipment set.
  wire_update.mutable_equip();
  UserPtr update = TakeUser(std::move(wire_update));
  UpdateUser(*player, *update);
  // Dropping the update leaves the player as the only owner of item "d".
  update.reset();

  ASSERT_EQ(player->inv.size(), 1u);
  EXPECT_EQ(player->inv[0]->id(), "d");
  EXPECT_EQ(waiting->id(), "a");  // still a live record
  waiting->set_name("definition arrived");
  EXPECT_EQ(waiting->name(), "definition arrived");
  EXPECT_EQ(worn->id(), "helm");
  // Item "b" had no other owner, so it is freed. The old equipment set is freed too, even though
  // its helm lives on through `worn`.
  EXPECT_TRUE(dropped.expired());
  EXPECT_TRUE(old_equip.expired());
}

}  // namespace
}  // namespace mmo
