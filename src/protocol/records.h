// The world's records and who owns them.
//
// A record that leaves its message is held by std::shared_ptr and shared,
// never copied, by everything that refers to it: a player sits in the
// player map, on a tile and is `player`; an NPC sits in the NPC map, on a
// tile and in the combat list; an item sits in the inventory or an
// equipment slot and in the item cache. A record stays alive exactly as
// long as something refers to it, so an update that replaces the inventory
// never frees an item that the item cache still waits on. Identity is
// pointer identity.
//
// Npc, NpcParent and Item records are the generated protobuf classes. A
// player's record is the generated User with its two nested parts lifted
// out into shared records (`inv` and `equip`), since the inventory and the
// equipment hand their items on to other owners; the wire copies of those
// two fields inside `fields` are always empty.

#ifndef MMO_PROTOCOL_RECORDS_H_
#define MMO_PROTOCOL_RECORDS_H_

#include <array>
#include <memory>
#include <vector>

#include "mmoproto.pb.h"

namespace mmo {

using ItemPtr = std::shared_ptr<mmoproto::Item>;
using NpcPtr = std::shared_ptr<mmoproto::Npc>;
using NpcParentPtr = std::shared_ptr<mmoproto::NpcParent>;

// The eight equipment slots; slot s (PRIMARY = 1 ... MAGICAL = 8) is
// `slots[s - 1]`. An empty pointer is an empty slot.
struct Equipment {
  static constexpr int kSlots = 8;
  std::array<ItemPtr, kSlots> slots;

  // The slot for an Item.Slot value 1 to 8; TWOHAND is worn in PRIMARY.
  // REQUIRES: IsWornSlot(slot).
  ItemPtr& At(int slot) { return slots[static_cast<size_t>(slot == 9 ? 0 : slot - 1)]; }
  const ItemPtr& At(int slot) const {
    return slots[static_cast<size_t>(slot == 9 ? 0 : slot - 1)];
  }
  // True for PRIMARY to MAGICAL and TWOHAND.
  static bool IsWornSlot(int slot) { return slot >= 1 && slot <= 9; }
};
using EquipmentPtr = std::shared_ptr<Equipment>;

struct User {
  mmoproto::User fields;      // every field but inv and equip
  std::vector<ItemPtr> inv;   // inventory entries, in order
  EquipmentPtr equip;         // null when the record carries no equipment
};
using UserPtr = std::shared_ptr<User>;

// Moves a decoded wire User into a shared record, taking over its items
// without copying them.
UserPtr TakeUser(mmoproto::User&& wire);
EquipmentPtr TakeEquipment(mmoproto::Equipment&& wire);
ItemPtr TakeItem(mmoproto::Item&& wire);
NpcPtr TakeNpc(mmoproto::Npc&& wire);

// A full wire copy of `user` (its items copied into the message).
mmoproto::User ToWire(const User& user);
mmoproto::Equipment ToWire(const Equipment& equip);

}  // namespace mmo

#endif  // MMO_PROTOCOL_RECORDS_H_
