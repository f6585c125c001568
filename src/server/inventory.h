// The inventory and equipment changes a player asks for, applied to the
// server's copy of the player. The rules are those the client predicts
// with, so a client that follows them is never corrected.

#ifndef MMO_SERVER_INVENTORY_H_
#define MMO_SERVER_INVENTORY_H_

#include <cstddef>
#include <cstdint>

#include "protocol/records.h"

namespace mmo::server {

// An inventory never holds more entries than this: unequipping into a full
// inventory is refused, and loot that does not fit stays on the ground.
inline constexpr size_t kInventoryLimit = 75;

// Wears inv[inv_slot] in the slot its `slot` names (TWOHAND in primary).
// An item already worn there takes its place in the inventory; otherwise
// the inventory closes up. Returns false, changing nothing, when the
// index is out of range, the item may not be worn or names no slot.
bool EquipFromInventory(User& player, int32_t inv_slot);

// Moves the item worn in `slot` (PRIMARY to MAGICAL; TWOHAND means
// primary) to the front of the inventory. Returns false, changing nothing,
// when the slot is empty or no slot, or the inventory is full.
bool UnEquipSlot(User& player, int32_t slot);

// Takes inv[inv_slot] out of the inventory; null when out of range.
ItemPtr TakeFromInventory(User& player, int32_t inv_slot);

}  // namespace mmo::server

#endif  // MMO_SERVER_INVENTORY_H_
