/*
 * Moves players and NPCs between the tiles of a location map. moveUser and moveNpc turn a
 * direction into a target index and hand it to jumpUser and jumpNpc. Those check the index with
 * OnMap before they touch any tile.
 */
#include "client/game/tile_map.h"

#include <algorithm>

namespace mmo {

int32_t DirectionDelta(int32_t dir) {
  switch (dir) {
    case 0:
      // For example, an up step from 8010 (row 50, column 10) gives 7850.
      return -kMapColumns;
    case 1:
      return 1;
    case 2:
      return kMapColumns;
    case 3:
      return -1;
    default:
      return 0;
  }
}

void tile::remove(size_t i) {
  if (Users.size() == 1) {
    Users.clear();
  } else {
    Users.erase(Users.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

std::vector<tile> FreshMap() { return std::vector<tile>(kMapTiles); }

bool jumpUser(std::vector<tile>& map, int32_t index, const UserPtr& user) {
  if (!OnMap(index)) return false;
  const int32_t old = user->fields.pos();
  user->fields.set_pos(index);
  if (!OnMap(old)) return false;
  std::vector<UserPtr>& from = map[static_cast<size_t>(old)].Users;
  auto it = std::find(from.begin(), from.end(), user);
  if (it == from.end()) return false;
  tile& to = map[static_cast<size_t>(index)];
  if (!to.Walkable) return false;
  // The offset is taken before push_back because, when index equals old, both lists are the same
  // vector and the push can invalidate it.
  const size_t place = static_cast<size_t>(it - from.begin());
  to.Users.push_back(user);
  map[static_cast<size_t>(old)].remove(place);
  return true;
}

bool moveUser(std::vector<tile>& map, int32_t dir, const UserPtr& user) {
  // Computed in 64 bits so that a pos near the int32 limits cannot overflow before OnMap rejects
  // it.
  const int64_t next = int64_t{user->fields.pos()} + DirectionDelta(dir);
  if (!OnMap(next)) return false;
  return jumpUser(map, static_cast<int32_t>(next), user);
}

bool jumpNpc(std::vector<tile>& map, const NpcPtr& npc, int32_t index) {
  if (!OnMap(index)) return false;
  // An NPC already standing on the target tile loses the tile but stays in the NPC map.
  if (OnMap(npc->pos())) map[static_cast<size_t>(npc->pos())].Npc.reset();
  npc->set_pos(index);
  map[static_cast<size_t>(index)].Npc = npc;
  return true;
}

bool moveNpc(std::vector<tile>& map, const NpcPtr& npc, int32_t dir) {
  const int64_t next = int64_t{npc->pos()} + DirectionDelta(dir);
  if (!OnMap(next)) return false;
  return jumpNpc(map, npc, static_cast<int32_t>(next));
}

}  // namespace mmo
