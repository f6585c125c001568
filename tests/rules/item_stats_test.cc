/*
 * Checks the equipment stat totals. Each stat function sums one item field over every slot of an
 * Equipment, also reads a single item, gives 0 for a null pointer, and clamps its sum at the int32
 * limits.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "rules/rules.h"

namespace mmo::rules {
namespace {

// A fresh item with every stat at its default.
ItemPtr MakeItem() { return std::make_shared<mmoproto::Item>(); }

// Empty slots add nothing, and a negative stat lowers its total.
TEST(ItemStatsTest, SwordAndShield) {
  Equipment equip;
  ItemPtr sword = MakeItem();
  sword->set_pow(12);
  ItemPtr shield = MakeItem();
  shield->set_def(7);
  shield->set_str(-1);
  equip.At(mmoproto::Item::PRIMARY) = sword;
  equip.At(mmoproto::Item::OFFHAND) = shield;

  EXPECT_EQ(Power(&equip), 12);
  EXPECT_EQ(Defense(&equip), 7);
  EXPECT_EQ(Strength(&equip), -1);
  EXPECT_EQ(Agility(&equip), 0);
  EXPECT_EQ(GoldFind(&equip), 0);
}

// Each total reads its own field: slot s carries s in the field under
// test and 100 * s in every other field.
TEST(ItemStatsTest, EachTotalSumsItsFieldOverAllSlots) {
  using Setter = void (mmoproto::Item::*)(int32_t);
  using EquipTotal = int32_t (*)(const Equipment*);
  using ItemStat = int32_t (*)(const mmoproto::Item*);
  // Each row pairs a setter with both overloads of one stat; the function pointer types choose the
  // Equipment overload and the Item overload.
  const struct {
    const char* name;
    Setter set;
    EquipTotal total;
    ItemStat stat;
  } stats[] = {
      {"pow", &mmoproto::Item::set_pow, &Power, &Power},
      {"def", &mmoproto::Item::set_def, &Defense, &Defense},
      {"str", &mmoproto::Item::set_str, &Strength, &Strength},
      {"agi", &mmoproto::Item::set_agi, &Agility, &Agility},
      {"dex", &mmoproto::Item::set_dex, &Dexterity, &Dexterity},
      {"int", &mmoproto::Item::set_int_, &Intelligence, &Intelligence},
      {"wis", &mmoproto::Item::set_wis, &Wisdom, &Wisdom},
      {"rarity_mod", &mmoproto::Item::set_rarity_mod, &RarityModifier, &RarityModifier},
      {"if", &mmoproto::Item::set_if_, &ItemFind, &ItemFind},
      {"gf", &mmoproto::Item::set_gf, &GoldFind, &GoldFind},
  };
  for (const auto& stat : stats) {
    Equipment equip;
    for (int slot = 1; slot <= Equipment::kSlots; ++slot) {
      ItemPtr item = MakeItem();
      // Every field first gets 100 times the slot number, then the field under test is overwritten
      // with the slot number, so a total that read the wrong field would be off by hundreds.
      for (const auto& other : stats) (item.get()->*other.set)(100 * slot);
      (item.get()->*stat.set)(slot);
      equip.At(slot) = item;
    }
    // Slots 1 to kSlots carry the values 1 to kSlots, and 36 is their sum with eight slots.
    EXPECT_EQ(stat.total(&equip), 36) << stat.name;
    EXPECT_EQ(stat.stat(equip.At(3).get()), 3) << stat.name;
    EXPECT_EQ(stat.stat(nullptr), 0) << stat.name;
    EXPECT_EQ(stat.total(nullptr), 0) << stat.name;
  }
}

TEST(ItemStatsTest, EmptyEquipmentAndSaturation) {
  Equipment equip;
  EXPECT_EQ(Power(&equip), 0);

  // Every slot holds the largest pow and the smallest def, so both sums would overflow without
  // clamping.
  for (ItemPtr& slot : equip.slots) {
    slot = MakeItem();
    slot->set_pow(std::numeric_limits<int32_t>::max());
    slot->set_def(std::numeric_limits<int32_t>::min());
  }
  EXPECT_EQ(Power(&equip), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(Defense(&equip), std::numeric_limits<int32_t>::min());
}

}  // namespace
}  // namespace mmo::rules
