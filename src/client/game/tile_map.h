// The tiles of one location: 160 columns by 95 rows, addressed by the
// index row * 160 + column. Players, NPCs and loot sit on tiles; the
// records are shared with the location's maps, never copied.
//
// Positions come from the server and are untrusted: OnMap() tells whether
// an index names a tile, and nothing here touches a tile for an index that
// does not.

#ifndef MMO_CLIENT_GAME_TILE_MAP_H_
#define MMO_CLIENT_GAME_TILE_MAP_H_

#include <cstdint>
#include <vector>

#include "client/map_geometry.h"
#include "protocol/records.h"
#include "ui/screen.h"

namespace mmo {

// Direction codes of Move: 0 up, 1 right, 2 down, 3 left; any other code
// does not move.
int32_t DirectionDelta(int32_t dir);

struct tile {
  // Laid out for the map's draw, which reads every tile of the viewport.
  std::vector<UserPtr> Users;   // arrival order; empty when nobody is here
  NpcPtr Npc;                   // the one NPC shown here, or null
  bool Walkable = true;
  bool Loot = false;

  // Takes the user at place `i` out of Users, keeping the others' order.
  // REQUIRES: i < Users.size().
  void remove(size_t i);
};

// A fresh map: kMapTiles walkable, empty tiles.
std::vector<tile> FreshMap();

// Tile operations for records that move. Each takes the map by reference.

// Puts `user` on tile `index`: sets its pos, then moves the very record
// from its old tile's list to the end of the new tile's list. False (and
// nothing moved) when the record is not on its old tile or the new tile is
// not walkable. An index off the map changes nothing and gives false.
bool jumpUser(std::vector<tile>& map, int32_t index, const UserPtr& user);

// jumpUser to the user's pos plus the direction's delta.
bool moveUser(std::vector<tile>& map, int32_t dir, const UserPtr& user);

// Puts `npc` on tile `index`, clearing the NPC of its old tile. False (and
// nothing changed) when `index` is off the map.
bool jumpNpc(std::vector<tile>& map, const NpcPtr& npc, int32_t index);

// jumpNpc to the NPC's pos plus the direction's delta.
bool moveNpc(std::vector<tile>& map, const NpcPtr& npc, int32_t dir);

}  // namespace mmo

#endif  // MMO_CLIENT_GAME_TILE_MAP_H_
