// Dropping, equipping and unequipping: the local change, what is sent, and
// the cooldowns.

#include <gtest/gtest.h>

#include <vector>

#include "client/status/equip_view.h"
#include "client/status/inv_view.h"
#include "status_fixture.h"

namespace mmo {
namespace {

class ItemActionsTest : public StatusTest {
 protected:
  // Delivers one character key to the view and returns its result code, e.g. kStay.
  int Handle(ui::Widget& view, char32_t key) { return view.Handle(ui::Event::Char(key)); }

  ServerEnd server_{ctx_};
  // Both views sit at kX, kY, the origin the status bar gives them.
  invView inv_{ctx_, kX, kY};
  equipView equip_{ctx_, kX, kY};
};

// A charm whose name equals its id, wearable in the given slot.
ItemPtr Wearable(const std::string& id, mmoproto::Item::Slot slot) {
  ItemPtr item = NewItem(id, id);
  item->set_type(mmoproto::Item::CHARM);
  item->set_slot(slot);
  return item;
}

TEST_F(ItemActionsTest, DropRemovesTheItemAndSendsItsPosition) {
  player().inv = {NewItem("a", "Axe"), NewItem("b", "Bow"), NewItem("c", "Cap")};
  // Selects the middle record, so the Drop must carry position 1 and Cap must move down to 1.
  inv_.Index = 1;
  EXPECT_EQ(Handle(inv_, U'd'), ui::Widget::kStay);
  EXPECT_EQ(NewestMessage(), "You dropped Bow on the ground.");
  ASSERT_EQ(player().inv.size(), 2u);
  EXPECT_EQ(player().inv[1]->id(), "c");
  auto drop = server_.Next<mmoproto::Drop>();
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(drop->inv_slot(), 1);
  EXPECT_FALSE(server_.Pending());
}

// Dropping the last record leaves Index at 2, past the end. Only Draw pulls it back to 1 and shows
// Bow, while the Drop still carries the old position 2.
TEST_F(ItemActionsTest, DroppingTheLastItemPullsTheIndexBackOnDraw) {
  player().inv = {NewItem("a", "Axe"), NewItem("b", "Bow"), NewItem("c", "Cap")};
  inv_.Index = 2;
  Handle(inv_, U'd');
  EXPECT_EQ(inv_.Index, 2);
  inv_.Draw(kWidth, false);
  EXPECT_EQ(inv_.Index, 1);
  EXPECT_EQ(Row(kX, kY + 1), " Name: Bow");
  EXPECT_EQ(server_.Next<mmoproto::Drop>()->inv_slot(), 2);
}

// With nothing selected neither key changes the player, sends a message or writes to the message
// log.
TEST_F(ItemActionsTest, EmptyInventoryIgnoresDropAndEquip) {
  Handle(inv_, U'd');
  Handle(inv_, U'e');
  EXPECT_TRUE(player().inv.empty());
  EXPECT_EQ(player().equip, nullptr);
  EXPECT_FALSE(server_.Pending());
  EXPECT_EQ(NewestMessage(), "");
}

TEST_F(ItemActionsTest, DropWaits667Milliseconds) {
  for (int i = 0; i < 4; ++i) player().inv.push_back(NewItem("i", "Item"));
  Handle(inv_, U'd');
  // The cooldown counts from the first drop: at 666 ms the press is ignored, and at 667 ms the
  // third press is accepted, giving two Drop messages in all.
  clock_.Advance(Millis(666));
  Handle(inv_, U'd');  // too soon
  EXPECT_EQ(player().inv.size(), 3u);
  clock_.Advance(Millis(1));
  Handle(inv_, U'd');
  EXPECT_EQ(player().inv.size(), 2u);
  EXPECT_NE(server_.Next<mmoproto::Drop>(), nullptr);
  EXPECT_NE(server_.Next<mmoproto::Drop>(), nullptr);
  EXPECT_FALSE(server_.Pending());
}

TEST_F(ItemActionsTest, EquipWaits250MillisecondsEvenAfterARefusal) {
  ItemPtr too_high = Wearable("high", mmoproto::Item::HEAD);
  too_high->set_req_level(50);
  player().inv = {too_high, Wearable("ring", mmoproto::Item::MAGICAL),
                  Wearable("boots", mmoproto::Item::FEET)};
  // The helm with req_level 50 is not equipped, yet the attempt still starts the 250 ms wait.
  Handle(inv_, U'e');  // refused, but the time counts
  EXPECT_EQ(player().inv.size(), 3u);
  EXPECT_FALSE(server_.Pending());

  inv_.Index = 1;
  clock_.Advance(Millis(249));
  Handle(inv_, U'e');
  EXPECT_EQ(player().inv.size(), 3u);
  clock_.Advance(Millis(1));
  Handle(inv_, U'e');
  EXPECT_EQ(player().inv.size(), 2u);
  EXPECT_EQ(server_.Next<mmoproto::Equip>()->inv_slot(), 1);

  // The ring was removed from position 1, so the boots moved there, but this press comes less than
  // 250 ms after the last equip.
  Handle(inv_, U'e');  // boots are now at 1, but within 250 ms
  EXPECT_EQ(player().inv.size(), 2u);
  EXPECT_FALSE(server_.Pending());
}

TEST_F(ItemActionsTest, EquipSwapSendsThePosition) {
  ItemPtr old_helm = Wearable("old", mmoproto::Item::HEAD);
  ItemPtr new_helm = Wearable("new", mmoproto::Item::HEAD);
  player().equip = std::make_shared<Equipment>();
  player().equip->At(mmoproto::Item::HEAD) = old_helm;
  player().inv = {NewItem("a", "Axe"), new_helm};
  inv_.Index = 1;
  Handle(inv_, U'e');
  // The replaced helm takes the new helm's place at position 1 instead of being appended.
  EXPECT_EQ(player().inv, (std::vector<ItemPtr>{player().inv[0], old_helm}));
  EXPECT_EQ(player().equip->At(mmoproto::Item::HEAD), new_helm);
  EXPECT_EQ(server_.Next<mmoproto::Equip>()->inv_slot(), 1);
}

// An item with slot NONE stays in the inventory, but an Equip for position 0 is still sent.
TEST_F(ItemActionsTest, EquipWithoutASlotStillTellsTheServer) {
  player().inv = {Wearable("potion", mmoproto::Item::NONE)};
  Handle(inv_, U'e');
  EXPECT_EQ(player().inv.size(), 1u);
  auto equip = server_.Next<mmoproto::Equip>();
  ASSERT_NE(equip, nullptr);
  EXPECT_EQ(equip->inv_slot(), 0);
}

TEST_F(ItemActionsTest, UnEquipSendsTheSlot) {
  ItemPtr helm = NewItem("h", "Helm");
  player().equip = std::make_shared<Equipment>();
  player().equip->At(mmoproto::Item::HEAD) = helm;
  player().inv = {NewItem("a", "A"), NewItem("b", "B"), NewItem("c", "C")};
  // Index 2 is the Head row, as the later check of row kY + 2 confirms.
  equip_.Draw(kWidth, false);
  equip_.Index = 2;
  EXPECT_EQ(Handle(equip_, U'e'), ui::Widget::kStay);
  EXPECT_EQ(player().inv.size(), 4u);
  // The removed helm is inserted at the front of the inventory.
  EXPECT_EQ(player().inv[0], helm);
  auto msg = server_.Next<mmoproto::UnEquip>();
  ASSERT_NE(msg, nullptr);
  EXPECT_EQ(msg->slot(), mmoproto::Item::HEAD);
  equip_.Draw(kWidth, false);
  EXPECT_EQ(Row(kX, kY + 2), " Head: Nothing!");

  Handle(equip_, U'e');  // the slot is empty now
  EXPECT_FALSE(server_.Pending());
}

TEST_F(ItemActionsTest, UnEquipWithAFullInventorySendsNothing) {
  player().equip = std::make_shared<Equipment>();
  player().equip->At(mmoproto::Item::PRIMARY) = NewItem("s", "Sword");
  // With 75 records the inventory counts as full, so the sword stays equipped.
  for (int i = 0; i < 75; ++i) player().inv.push_back(NewItem("i", "I"));
  Handle(equip_, U'e');
  EXPECT_EQ(player().inv.size(), 75u);
  EXPECT_FALSE(server_.Pending());
}

}  // namespace
}  // namespace mmo
