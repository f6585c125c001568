// The game's arithmetic: experience tables, level carry, money, combat
// experience and the rules applied when damage is dealt or taken. Client
// and server share these functions, so both sides agree on every number.
//
// All numbers are signed 32-bit unless stated otherwise.

#ifndef MMO_RULES_RULES_H_
#define MMO_RULES_RULES_H_

#include <array>
#include <cstdint>
#include <vector>

#include "protocol/records.h"

namespace mmo::rules {

// Experience needed to go from `level` to the next: 57 * 1.14^level
// rounded to the nearest 10 for levels 1 to 100, else 739573380.
int32_t XpNextLvl(int32_t level);

// The small reward for an NPC of `level`: a table for 1 to 125, else 3781.
int32_t SmallRewardXp(int32_t level);

struct LevelXp {
  int32_t level;
  int32_t xp;
  friend bool operator==(const LevelXp&, const LevelXp&) = default;
};
// Moves surplus experience into levels.
LevelXp CalculateLvl(int32_t level, int32_t xp);

// An amount of copper split into copper, silver, gold and platinum.
std::array<int32_t, 4> GetMoney(int64_t amount);

// `money` (any length) plus `amount` copper: exactly four counts, each
// capped at 99999, with no carry between counts.
std::vector<int32_t> AddValue(const std::vector<int32_t>& money, int64_t amount);

// Awards combat experience to the skills that `player`'s weapon trains,
// for a hit on an NPC of `npc_level` with `multiplier` (1 plain, 2 critical).
void GainCombatXp(User& player, int32_t npc_level, int32_t multiplier);

// Experience for hit points when an NPC of `npc_level` hits `player`.
void HitTakenXp(User& player, int32_t npc_level, bool critical);

// The death penalty: hp back to max_hp, each skill loses a fifth of its
// next level's need (never below 0), target cleared.
void DeathPenalty(User& player);

// Settles every skill's level, max_hp from hp_lvl, then the overall level.
void SettleLevels(User& player);

// The overall level from the six skill levels.
int32_t OverallLevel(const User& player);

// The skill level an item of `req_level` above 5 asks for:
// req_level - req_level / 5.
int32_t SkillRequirement(int32_t req_level);

// Whether `player` may wear `item`: the overall level reaches the item's
// req_level and, above level 5, every skill its type trains reaches
// SkillRequirement (CHARM: none; BASIC and unknown types: never).
bool CanEquip(const User& player, const mmoproto::Item& item);

// Per-item bonuses (0 for a null item) and their sums over the equipment.
int32_t Power(const mmoproto::Item* item);
int32_t Defense(const mmoproto::Item* item);
int32_t Strength(const mmoproto::Item* item);
int32_t Agility(const mmoproto::Item* item);
int32_t Dexterity(const mmoproto::Item* item);
int32_t Intelligence(const mmoproto::Item* item);
int32_t Wisdom(const mmoproto::Item* item);
int32_t RarityModifier(const mmoproto::Item* item);
int32_t ItemFind(const mmoproto::Item* item);
int32_t GoldFind(const mmoproto::Item* item);

// Sums of the per-item bonus over the eight slots (a null equipment is 0).
int32_t Power(const Equipment* equip);
int32_t Defense(const Equipment* equip);
int32_t Strength(const Equipment* equip);
int32_t Agility(const Equipment* equip);
int32_t Dexterity(const Equipment* equip);
int32_t Intelligence(const Equipment* equip);
int32_t Wisdom(const Equipment* equip);
int32_t RarityModifier(const Equipment* equip);
int32_t ItemFind(const Equipment* equip);
int32_t GoldFind(const Equipment* equip);

}  // namespace mmo::rules

#endif  // MMO_RULES_RULES_H_
