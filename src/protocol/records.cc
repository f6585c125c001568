/*
 * Converts between decoded wire messages and shared records. The Take functions move submessages
 * out of the wire object into shared_ptr owners without copying items, while ToWire rebuilds a
 * full message by copying the items back in. Equipment slots map to message fields through the
 * descriptor, by field number.
 */
#include "protocol/records.h"

#include <utility>

namespace mmo {

namespace {

// The Equipment field that holds the item worn in `slot` (PRIMARY = 1 ...
// MAGICAL = 8): the schema numbers those fields like the slots.
const google::protobuf::FieldDescriptor* SlotField(int slot) {
  return mmoproto::Equipment::descriptor()->FindFieldByNumber(slot);
}

}  // namespace

ItemPtr TakeItem(mmoproto::Item&& wire) {
  return std::make_shared<mmoproto::Item>(std::move(wire));
}

NpcPtr TakeNpc(mmoproto::Npc&& wire) { return std::make_shared<mmoproto::Npc>(std::move(wire)); }

EquipmentPtr TakeEquipment(mmoproto::Equipment&& wire) {
  auto equip = std::make_shared<Equipment>();
  const google::protobuf::Reflection* reflection = wire.GetReflection();
  for (int slot = 1; slot <= Equipment::kSlots; ++slot) {
    const google::protobuf::FieldDescriptor* field = SlotField(slot);
    if (!reflection->HasField(wire, field)) continue;
    // ReleaseMessage hands the slot's item to the caller and clears the field; the loop covers
    // slots 1 to 8 only, so At never sees TWOHAND here.
    equip->At(slot).reset(static_cast<mmoproto::Item*>(reflection->ReleaseMessage(&wire, field)));
  }
  return equip;
}

UserPtr TakeUser(mmoproto::User&& wire) {
  auto user = std::make_shared<User>();
  user->inv.reserve(static_cast<size_t>(wire.inv_size()));
  for (mmoproto::Item& item : *wire.mutable_inv()) user->inv.push_back(TakeItem(std::move(item)));
  // Drops the moved-from entries, keeping the wire inv and equip inside fields empty as records.h
  // requires.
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
  const google::protobuf::Reflection* reflection = wire.GetReflection();
  for (int slot = 1; slot <= Equipment::kSlots; ++slot) {
    if (const ItemPtr& item = equip.At(slot)) {
      reflection->MutableMessage(&wire, SlotField(slot))->CopyFrom(*item);
    }
  }
  return wire;
}

mmoproto::User ToWire(const User& user) {
  mmoproto::User wire = user.fields;
  for (const ItemPtr& item : user.inv) {
    // A null entry becomes an empty Item, so entry positions stay aligned with inv.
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
