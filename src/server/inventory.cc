/*
 * Applies equip, unequip and take requests to a player's inventory vector and equipment slots.
 * Each call checks its conditions before it changes anything and returns false or null on refusal,
 * so a refused request leaves the player as it was.
 */
#include "server/inventory.h"

#include "rules/rules.h"

#include <algorithm>

namespace mmo::server {

namespace {

bool InRange(const User& player, int32_t inv_slot) {
  return inv_slot >= 0 && static_cast<size_t>(inv_slot) < player.inv.size() &&
         player.inv[static_cast<size_t>(inv_slot)] != nullptr;
}

}  // namespace

bool EquipFromInventory(User& player, int32_t inv_slot) {
  if (!InRange(player, inv_slot)) return false;
  auto at = player.inv.begin() + inv_slot;
  ItemPtr item = *at;
  if (!Equipment::IsWornSlot(item->slot()) || !rules::CanEquip(player, *item)) return false;
  // The Equipment is created only after the item has passed its checks, so a refused request never
  // leaves an empty Equipment behind.
  if (player.equip == nullptr) player.equip = std::make_shared<Equipment>();
  ItemPtr& worn = player.equip->At(item->slot());
  // A swap puts the old item in the same index, which keeps the inventory's length and order;
  // erasing shifts every later item down by one.
  if (worn != nullptr) {
    *at = worn;
  } else {
    player.inv.erase(at);
  }
  worn = std::move(item);
  return true;
}

bool UnEquipSlot(User& player, int32_t slot) {
  if (!Equipment::IsWornSlot(slot) || player.equip == nullptr) return false;
  ItemPtr& worn = player.equip->At(slot);
  // An inventory that already holds kInventoryLimit (75) entries refuses the item, and the worn
  // slot stays as it was.
  if (worn == nullptr || player.inv.size() >= kInventoryLimit) return false;
  // To the front: appended, then rotated into place. Moving leaves the slot empty.
  player.inv.push_back(std::move(worn));
  // Example: inventory [a, b] with w worn becomes [a, b, w] and is then rotated to [w, a, b].
  std::rotate(player.inv.begin(), player.inv.end() - 1, player.inv.end());
  return true;
}

ItemPtr TakeFromInventory(User& player, int32_t inv_slot) {
  if (!InRange(player, inv_slot)) return nullptr;
  ItemPtr item = player.inv[static_cast<size_t>(inv_slot)];
  player.inv.erase(player.inv.begin() + inv_slot);
  return item;
}

}  // namespace mmo::server
