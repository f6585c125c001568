/*
 * Computes how much damage a blow does and how often players and NPCs strike, drawing every random
 * number from the caller's generator. PlayerBlow and NpcBlow each roll a raw hit and then an
 * armour reduction, and pass both to Finish, which clamps at zero and rolls the critical. Because
 * the draws happen in this fixed order, the results depend only on the generator's state.
 */
#include "server/combat.h"

#include <algorithm>

#include "rules/rules.h"

namespace mmo::server {

namespace {

Blow Finish(int32_t roll, int32_t armour, int crit_percent, Rng& rng) {
  Blow blow;
  blow.damage = std::max(0, roll - armour);
  // The critical roll is drawn even when the damage is already zero, so every blow takes the same
  // three rolls.
  blow.crit = Roll(rng, 0, 99) < crit_percent;
  if (blow.crit) blow.damage *= 2;
  return blow;
}

}  // namespace

int32_t Roll(Rng& rng, int32_t lo, int32_t hi) {
  return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
}

Blow PlayerBlow(const User& player, const mmoproto::Npc& npc, int crit_percent, Rng& rng) {
  const Equipment* equip = player.equip.get();
  int32_t strength = player.fields.str() + rules::Strength(equip);
  int32_t dexterity = player.fields.dex() + rules::Dexterity(equip);
  // Example: strength 10, dexterity 8 and power 3 give 2 + 5 + 2 + 3 = 12, so the roll is 1 to 12.
  int32_t max_hit = std::max(1, 2 + strength / 2 + dexterity / 4 + rules::Power(equip));
  int32_t roll = Roll(rng, 1, max_hit);
  int32_t armour = Roll(rng, 0, std::max(0, npc.def() / 2));
  return Finish(roll, armour, crit_percent, rng);
}

Blow NpcBlow(const mmoproto::Npc& npc, const User& player, int crit_percent, Rng& rng) {
  int32_t max_hit = std::max(0, 1 + npc.pow() + npc.str() / 2);
  int32_t roll = Roll(rng, 0, max_hit);
  int32_t guard = (rules::Defense(player.equip.get()) + player.fields.hp_lvl() / 2) / 2;
  int32_t armour = Roll(rng, 0, std::max(0, guard));
  return Finish(roll, armour, crit_percent, rng);
}

int32_t PlayerBlowTicks(const User& player) {
  return std::max(5, 12 - (player.fields.agi() + player.fields.dex()) / 10);
}

int32_t NpcBlowTicks(const mmoproto::Npc& npc) { return std::max(6, 16 - npc.agi() / 2); }

}  // namespace mmo::server
