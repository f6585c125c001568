// Builds players for the rules tests.

#ifndef MMO_TESTS_RULES_PLAYER_FIXTURE_H_
#define MMO_TESTS_RULES_PLAYER_FIXTURE_H_

#include <array>
#include <memory>

#include "protocol/records.h"

namespace mmo::rules {

// The six skill values in the order hit points, strength, agility,
// dexterity, intelligence, wisdom.
using SkillValues = std::array<int32_t, 6>;

// Sets only the six skill levels; experience, hit points, the overall level and equipment keep
// their defaults.
inline User PlayerWithLevels(const SkillValues& levels) {
  User player;
  mmoproto::User& f = player.fields;
  f.set_hp_lvl(levels[0]);
  f.set_str(levels[1]);
  f.set_agi(levels[2]);
  f.set_dex(levels[3]);
  f.set_int_(levels[4]);
  f.set_wis(levels[5]);
  return player;
}

// The six experience fields in SkillValues order, so whole sets compare with one EXPECT_EQ.
inline SkillValues XpOf(const User& player) {
  const mmoproto::User& f = player.fields;
  return {f.hp_xp(), f.str_xp(), f.agi_xp(), f.dex_xp(), f.int_xp(), f.wis_xp()};
}

// The hit point level is read from hp_lvl; the other five levels come from the fields named after
// the skill.
inline SkillValues LevelsOf(const User& player) {
  const mmoproto::User& f = player.fields;
  return {f.hp_lvl(), f.str(), f.agi(), f.dex(), f.int_(), f.wis()};
}

// Overwrites all six experience fields, in SkillValues order.
inline void SetXp(User& player, const SkillValues& xp) {
  mmoproto::User& f = player.fields;
  f.set_hp_xp(xp[0]);
  f.set_str_xp(xp[1]);
  f.set_agi_xp(xp[2]);
  f.set_dex_xp(xp[3]);
  f.set_int_xp(xp[4]);
  f.set_wis_xp(xp[5]);
}

// Each call discards any earlier equipment and leaves a fresh Equipment holding only an item of
// this type in slots[0].
inline void Wield(User& player, mmoproto::Item::Type type) {
  player.equip = std::make_shared<Equipment>();
  player.equip->slots[0] = std::make_shared<mmoproto::Item>();
  player.equip->slots[0]->set_type(type);
}

}  // namespace mmo::rules

#endif  // MMO_TESTS_RULES_PLAYER_FIXTURE_H_
