#include "server/inventory.h"

#include <algorithm>
#include <initializer_list>

namespace mmo::server {

namespace {

bool AllReach(std::initializer_list<int32_t> levels, int32_t need) {
  for (int32_t level : levels) {
    if (level < need) return false;
  }
  return true;
}

bool InRange(const User& player, int32_t inv_slot) {
  return inv_slot >= 0 && static_cast<size_t>(inv_slot) < player.inv.size() &&
         player.inv[static_cast<size_t>(inv_slot)] != nullptr;
}

}  // namespace

bool CanEquip(const User& player, const mmoproto::Item& item) {
  const mmoproto::User& p = player.fields;
  int32_t req = item.req_level();
  if (p.lvl() < req) return false;
  if (req <= 5) return true;
  int32_t need = req - req / 5;
  switch (item.type()) {
    case mmoproto::Item::LONGSWORD:
      return AllReach({p.agi(), p.str()}, need);
    case mmoproto::Item::SHORTSWORD:
      return AllReach({p.agi()}, need);
    case mmoproto::Item::DAGGER:
      return AllReach({p.dex(), p.agi()}, need);
    case mmoproto::Item::BATTLEAXE:
    case mmoproto::Item::MACE:
      return AllReach({p.str()}, need);
    case mmoproto::Item::HANDAXE:
      return AllReach({p.str(), p.dex()}, need);
    case mmoproto::Item::BOW:
    case mmoproto::Item::CROSSBOW:
      return AllReach({p.dex()}, need);
    case mmoproto::Item::STAFF:
      return AllReach({p.int_(), p.wis()}, need);
    case mmoproto::Item::WAND:
      return AllReach({p.int_()}, need);
    case mmoproto::Item::SHIELD:
    case mmoproto::Item::HELM:
    case mmoproto::Item::BOOTS:
    case mmoproto::Item::CHEST:
    case mmoproto::Item::GLOVES:
    case mmoproto::Item::LEGGINGS:
      return AllReach({p.hp_lvl()}, need);
    case mmoproto::Item::CHARM:
      return true;
    default:
      return false;
  }
}

bool EquipFromInventory(User& player, int32_t inv_slot) {
  if (!InRange(player, inv_slot)) return false;
  auto at = player.inv.begin() + inv_slot;
  ItemPtr item = *at;
  if (!Equipment::IsWornSlot(item->slot()) || !CanEquip(player, *item)) return false;
  if (player.equip == nullptr) player.equip = std::make_shared<Equipment>();
  ItemPtr& worn = player.equip->At(item->slot());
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
  if (worn == nullptr || player.inv.size() >= kInventoryLimit) return false;
  // To the front: appended, then rotated into place. Moving leaves the slot empty.
  player.inv.push_back(std::move(worn));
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
