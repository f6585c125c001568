// How hard and how often players and NPCs strike. Every roll comes from
// the world's seeded generator, so a world started with the same seed and
// fed the same actions fights the same fights.

#ifndef MMO_SERVER_COMBAT_H_
#define MMO_SERVER_COMBAT_H_

#include <cstdint>
#include <random>

#include "mmoproto.pb.h"
#include "protocol/records.h"

namespace mmo::server {

using Rng = std::mt19937_64;

struct Blow {
  int32_t damage = 0;
  bool crit = false;
};

// A uniform integer in [lo, hi]. REQUIRES: lo <= hi.
int32_t Roll(Rng& rng, int32_t lo, int32_t hi);

// The player's blow on `npc`: 1 to (2 + strength / 2 + dexterity / 4 +
// weapon power), less up to half the NPC's defence, never below 0; a
// critical blow (`crit_percent` in a hundred) doubles it.
Blow PlayerBlow(const User& player, const mmoproto::Npc& npc, int crit_percent, Rng& rng);

// The NPC's blow on `player`: 0 to (1 + power + strength / 2), less up to
// half of (armour + hit-point level / 2) / 2, never below 0; critical as
// above.
Blow NpcBlow(const mmoproto::Npc& npc, const User& player, int crit_percent, Rng& rng);

// Ticks between two blows: quicker with agility (and dexterity).
int32_t PlayerBlowTicks(const User& player);
int32_t NpcBlowTicks(const mmoproto::Npc& npc);

}  // namespace mmo::server

#endif  // MMO_SERVER_COMBAT_H_
