// Stat bonuses of single items and their totals over the equipment.

#include "rules/rules.h"
#include "rules/saturate.h"

namespace mmo::rules {

namespace {

using ItemStat = int32_t (*)(const mmoproto::Item*);

// The sum of `stat` over the eight slots, saturating at the int32 limits.
int32_t Total(const Equipment* equip, ItemStat stat) {
  if (equip == nullptr) return 0;
  int64_t sum = 0;
  for (const ItemPtr& item : equip->slots) sum += stat(item.get());
  return SaturateToInt32(sum);
}

}  // namespace

#define MMO_ITEM_STAT(Name, field)                                                    \
  int32_t Name(const mmoproto::Item* item) { return item == nullptr ? 0 : item->field(); } \
  int32_t Name(const Equipment* equip) { return Total(equip, &Name); }

MMO_ITEM_STAT(Power, pow)
MMO_ITEM_STAT(Defense, def)
MMO_ITEM_STAT(Strength, str)
MMO_ITEM_STAT(Agility, agi)
MMO_ITEM_STAT(Dexterity, dex)
MMO_ITEM_STAT(Intelligence, int_)
MMO_ITEM_STAT(Wisdom, wis)
MMO_ITEM_STAT(RarityModifier, rarity_mod)
MMO_ITEM_STAT(ItemFind, if_)
MMO_ITEM_STAT(GoldFind, gf)

#undef MMO_ITEM_STAT

}  // namespace mmo::rules
