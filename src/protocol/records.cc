#include "protocol/records.h"

#include <utility>

namespace mmo {

ItemPtr TakeItem(mmoproto::Item&& wire) { return std::make_shared<mmoproto::Item>(std::move(wire)); }

NpcPtr TakeNpc(mmoproto::Npc&& wire) { return std::make_shared<mmoproto::Npc>(std::move(wire)); }

EquipmentPtr TakeEquipment(mmoproto::Equipment&& wire) {
  auto equip = std::make_shared<Equipment>();
  mmoproto::Item* (mmoproto::Equipment::*release[Equipment::kSlots])() = {
      &mmoproto::Equipment::release_primary, &mmoproto::Equipment::release_off_hand,
      &mmoproto::Equipment::release_head,    &mmoproto::Equipment::release_body,
      &mmoproto::Equipment::release_legs,    &mmoproto::Equipment::release_feet,
      &mmoproto::Equipment::release_hands,   &mmoproto::Equipment::release_magical,
  };
  bool (mmoproto::Equipment::*has[Equipment::kSlots])() const = {
      &mmoproto::Equipment::has_primary, &mmoproto::Equipment::has_off_hand,
      &mmoproto::Equipment::has_head,    &mmoproto::Equipment::has_body,
      &mmoproto::Equipment::has_legs,    &mmoproto::Equipment::has_feet,
      &mmoproto::Equipment::has_hands,   &mmoproto::Equipment::has_magical,
  };
  for (int i = 0; i < Equipment::kSlots; ++i) {
    if ((wire.*has[i])()) equip->slots[static_cast<size_t>(i)].reset((wire.*release[i])());
  }
  return equip;
}

UserPtr TakeUser(mmoproto::User&& wire) {
  auto user = std::make_shared<User>();
  user->inv.reserve(static_cast<size_t>(wire.inv_size()));
  for (mmoproto::Item& item : *wire.mutable_inv()) user->inv.push_back(TakeItem(std::move(item)));
  wire.clear_inv();
  if (wire.has_equip()) {
    user->equip = TakeEquipment(std::move(*wire.mutable_equip()));
    wire.clear_equip();
  }
  user->fields = std::move(wire);
  return user;
}

mmoproto::Equipment ToWire(const Equipment& equip) {
  mmoproto::Equipment wire;
  mmoproto::Item* (mmoproto::Equipment::*mut[Equipment::kSlots])() = {
      &mmoproto::Equipment::mutable_primary, &mmoproto::Equipment::mutable_off_hand,
      &mmoproto::Equipment::mutable_head,    &mmoproto::Equipment::mutable_body,
      &mmoproto::Equipment::mutable_legs,    &mmoproto::Equipment::mutable_feet,
      &mmoproto::Equipment::mutable_hands,   &mmoproto::Equipment::mutable_magical,
  };
  for (int i = 0; i < Equipment::kSlots; ++i) {
    const ItemPtr& item = equip.slots[static_cast<size_t>(i)];
    if (item != nullptr) *(wire.*mut[i])() = *item;
  }
  return wire;
}

mmoproto::User ToWire(const User& user) {
  mmoproto::User wire = user.fields;
  for (const ItemPtr& item : user.inv) {
    if (item != nullptr) {
      *wire.add_inv() = *item;
    } else {
      wire.add_inv();
    }
  }
  if (user.equip != nullptr) *wire.mutable_equip() = ToWire(*user.equip);
  return wire;
}

}  // namespace mmo
