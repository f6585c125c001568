// Location loading: turns a Location message into tiles, NPC templates,
// the combat list and the player and NPC maps.

#ifndef MMO_CLIENT_GAME_LOCATION_H_
#define MMO_CLIENT_GAME_LOCATION_H_

#include "client/game/game_state.h"

namespace mmo {

struct LoadedLocation {
  std::vector<NpcParentPtr> templates;
  UserMap users;
  NpcMap npcs;
};

// Loads `loc` onto the map of `state`, which the caller has made fresh:
// templates from the cache, the missing ones asked for with one Request
// (messages of other kinds that arrive meanwhile go to state.deferred);
// the combat list rebuilt; NPCs, players (the player's own entry becomes
// `ctx.player` itself) and loot placed; then the inventory completed.
// Entries with positions off the map are left out and logged.
// Fatal-unwinding when the request cannot be sent or a delivered template
// cannot be stored.
// REQUIRES: state.ctx.localDb != nullptr.
LoadedLocation loadLocation(GameState& state, mmoproto::Location& loc);

// Replaces the current location with `loc` (a Location during play).
void HandleLocation(GameState& state, mmoproto::Location& loc);

}  // namespace mmo

#endif  // MMO_CLIENT_GAME_LOCATION_H_
