// What the world is made of: the NPC templates, the item definitions and
// the spawn points. The standard catalogue is fixed data; tests build
// their own world by replacing the spawn points.
//
// Templates and items are keyed by their `id` bytes, which clients keep in
// their definition caches, so an id must never change its meaning.

#ifndef MMO_SERVER_CATALOGUE_H_
#define MMO_SERVER_CATALOGUE_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "mmoproto.pb.h"

namespace mmo::server {

// Where an NPC lives: it appears at `home`, wanders at most `radius` tiles
// from it and comes back there after its respawn wait.
struct Spawn {
  int32_t template_index = 0;  // into Catalogue::templates
  int32_t home = 0;
  int32_t radius = 0;
};

struct Catalogue {
  std::vector<mmoproto::NpcParent> templates;
  std::vector<mmoproto::Item> items;
  std::vector<Spawn> spawns;
  // Item ids every new character starts with, in inventory order.
  std::vector<std::string_view> starting_items;

  // The game's own world: templates and items of rising level, spread from
  // the middle of the map (weak) to its edges (strong).
  static Catalogue Standard();

  // The index of the template or item with `id`, or -1.
  int32_t TemplateIndex(std::string_view id) const;
  int32_t ItemIndex(std::string_view id) const;
};

// The tile new characters start on: the middle of the map.
inline constexpr int32_t kStartTile = 47 * 160 + 80;

}  // namespace mmo::server

#endif  // MMO_SERVER_CATALOGUE_H_
