/*
 * Builds the fixed world content from two constant tables: NPC templates with their spawn counts
 * and distance bands, and equippable items. Standard turns each row into its protobuf message in
 * table order and, for each template, draws spawn homes from one generator with a fixed seed, so
 * the same tables always give the same spawns. Spawns name their template by its index in
 * templates, and lookups by id scan linearly and return -1 for an unknown id.
 */
#include "server/catalogue.h"

#include <random>
#include <set>

#include "server/geometry.h"

namespace mmo::server {

namespace {

// One NPC kind: its stats go into the NpcParent message, while the last three fields only steer
// PlaceSpawns.
struct TemplateRow {
  const char* id;
  const char* name;
  char rune;
  int32_t lvl, max_hp, str, agi, dex, int_, wis, pow, def;
  // How many live in the world, and how far from the start tile.
  int count, min_distance, max_distance;
};

// Order matters: a row's position is its template index, and each row draws from the generator
// after all rows above it, so inserting a row moves every later spawn.
constexpr TemplateRow kTemplates[] = {
    {"rat", "Rat", 'r', 1, 6, 1, 2, 1, 1, 1, 0, 0, 16, 3, 14},
    {"bat", "Bat", 'b', 2, 8, 1, 4, 2, 1, 1, 1, 0, 12, 6, 18},
    {"snake", "Snake", 's', 3, 12, 2, 3, 3, 1, 1, 1, 1, 10, 10, 24},
    {"wolf", "Wolf", 'w', 5, 20, 4, 5, 3, 1, 2, 2, 2, 10, 16, 32},
    {"goblin", "Goblin", 'g', 7, 28, 5, 4, 5, 2, 2, 3, 3, 10, 22, 40},
    {"skeleton", "Skeleton", 'S', 10, 40, 7, 4, 6, 1, 1, 4, 5, 8, 30, 50},
    {"orc", "Orc", 'o', 13, 60, 10, 5, 6, 2, 3, 6, 6, 8, 38, 60},
    {"troll", "Troll", 'T', 18, 110, 15, 4, 6, 2, 3, 8, 9, 5, 48, 70},
    {"dragon", "Dragon", 'D', 25, 250, 20, 10, 12, 15, 15, 12, 14, 1, 60, 75},
};

// One item; item_find and gold_find become the message's if_ and gf fields.
struct ItemRow {
  const char* id;
  const char* name;
  int32_t rarity, level, req_level;
  mmoproto::Item::Slot slot;
  mmoproto::Item::Type type;
  int32_t pow, def, str, agi, dex, int_, wis, rarity_mod, item_find, gold_find;
};

using I = mmoproto::Item;
// Items keep this order in Catalogue::items, and ItemIndex returns positions into it.
constexpr ItemRow kItems[] = {
    {"rusty-dagger", "Rusty Dagger", 1, 1, 1, I::PRIMARY, I::DAGGER, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0},
    {"short-sword", "Short Sword", 1, 3, 3, I::PRIMARY, I::SHORTSWORD, 4, 0, 0, 1, 0, 0, 0, 0, 0, 0},
    {"hand-axe", "Hand Axe", 1, 4, 4, I::PRIMARY, I::HANDAXE, 5, 0, 1, 0, 0, 0, 0, 0, 0, 0},
    {"oak-staff", "Oak Staff", 1, 4, 4, I::TWOHAND, I::STAFF, 4, 0, 0, 0, 0, 1, 1, 0, 0, 0},
    {"hunting-bow", "Hunting Bow", 1, 5, 5, I::TWOHAND, I::BOW, 5, 0, 0, 0, 2, 0, 0, 0, 0, 0},
    {"iron-mace", "Iron Mace", 1, 6, 6, I::PRIMARY, I::MACE, 6, 0, 1, 0, 0, 0, 0, 0, 0, 0},
    {"long-sword", "Long Sword", 2, 8, 8, I::PRIMARY, I::LONGSWORD, 7, 0, 1, 1, 0, 0, 0, 0, 0, 0},
    {"ember-wand", "Ember Wand", 2, 9, 9, I::PRIMARY, I::WAND, 7, 0, 0, 0, 0, 2, 0, 0, 0, 0},
    {"battle-axe", "Battle Axe", 2, 10, 10, I::TWOHAND, I::BATTLEAXE, 11, 0, 2, -1, 0, 0, 0, 0, 0, 0},
    {"crossbow", "Crossbow", 3, 12, 12, I::TWOHAND, I::CROSSBOW, 10, 0, 0, 0, 3, 0, 0, 0, 0, 0},
    {"wooden-shield", "Wooden Shield", 1, 2, 2, I::OFFHAND, I::SHIELD, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0},
    {"tower-shield", "Tower Shield", 2, 11, 11, I::OFFHAND, I::SHIELD, 0, 8, 0, -1, 0, 0, 0, 0, 0, 0},
    {"leather-cap", "Leather Cap", 1, 1, 1, I::HEAD, I::HELM, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
    {"iron-helm", "Iron Helm", 2, 9, 9, I::HEAD, I::HELM, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0},
    {"padded-vest", "Padded Vest", 1, 2, 2, I::BODY, I::CHEST, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0},
    {"chain-mail", "Chain Mail", 2, 10, 10, I::BODY, I::CHEST, 0, 7, 0, -1, 0, 0, 0, 0, 0, 0},
    {"cloth-leggings", "Cloth Leggings", 1, 1, 1, I::LEGS, I::LEGGINGS, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
    {"worn-boots", "Worn Boots", 1, 1, 1, I::FEET, I::BOOTS, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0},
    {"leather-gloves", "Leather Gloves", 1, 3, 3, I::HANDS, I::GLOVES, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0},
    {"lucky-charm", "Lucky Charm", 3, 5, 5, I::MAGICAL, I::CHARM, 0, 0, 0, 0, 0, 0, 0, 1, 10, 10},
    {"amulet-of-vigor", "Amulet of Vigor", 4, 14, 14, I::MAGICAL, I::CHARM, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0},
};

mmoproto::NpcParent MakeTemplate(const TemplateRow& row) {
  mmoproto::NpcParent t;
  t.set_id(row.id);
  t.set_name(row.name);
  t.set_rune(row.rune);
  t.set_lvl(row.lvl);
  t.set_max_hp(row.max_hp);
  t.set_str(row.str);
  t.set_agi(row.agi);
  t.set_dex(row.dex);
  t.set_int_(row.int_);
  t.set_wis(row.wis);
  t.set_pow(row.pow);
  t.set_def(row.def);
  return t;
}

mmoproto::Item MakeItem(const ItemRow& row) {
  mmoproto::Item item;
  item.set_id(row.id);
  item.set_name(row.name);
  item.set_rarity(row.rarity);
  item.set_level(row.level);
  item.set_req_level(row.req_level);
  item.set_slot(row.slot);
  item.set_type(row.type);
  item.set_pow(row.pow);
  item.set_def(row.def);
  item.set_str(row.str);
  item.set_agi(row.agi);
  item.set_dex(row.dex);
  item.set_int_(row.int_);
  item.set_wis(row.wis);
  item.set_rarity_mod(row.rarity_mod);
  item.set_if_(row.item_find);
  item.set_gf(row.gold_find);
  // Every item is made as a single unit.
  item.set_quantity(1);
  return item;
}

// Homes for `row.count` NPCs of template `index` at a distance between
// the row's bounds from the start tile, none on a tile already taken.
void PlaceSpawns(const TemplateRow& row, int32_t index, std::mt19937& rng,
                 std::set<int32_t>* taken, std::vector<Spawn>* spawns) {
  // The draws leave out column 0, row 0 and the last column and row, kMapColumns - 1 and kMapRows
  // - 1.
  std::uniform_int_distribution<int32_t> column(1, kMapColumns - 2);
  std::uniform_int_distribution<int32_t> map_row(1, kMapRows - 2);
  // Rejection sampling: a draw outside the distance band or on a taken tile is thrown away, and
  // only accepted homes advance placed.
  for (int placed = 0; placed < row.count;) {
    int32_t home = TileAt(column(rng), map_row(rng));
    int32_t distance = Distance(home, kStartTile);
    if (distance < row.min_distance || distance > row.max_distance) continue;
    // The set is shared by all templates, so no two NPCs of any kind get the same home.
    if (!taken->insert(home).second) continue;
    spawns->push_back(Spawn{index, home, 5});
    ++placed;
  }
}

}  // namespace

Catalogue Catalogue::Standard() {
  Catalogue c;
  std::mt19937 rng(6845);  // a fixed seed: the same world on every start
  // The start tile is taken from the outset, so no NPC is placed on it.
  std::set<int32_t> taken{kStartTile};
  for (const TemplateRow& row : kTemplates) {
    // The index is read before the push, so the first template is 0 and spawns name the template
    // just added.
    int32_t index = static_cast<int32_t>(c.templates.size());
    c.templates.push_back(MakeTemplate(row));
    PlaceSpawns(row, index, rng, &taken, &c.spawns);
  }
  for (const ItemRow& row : kItems) c.items.push_back(MakeItem(row));
  // The starting items are ids, which must match rows of kItems for ItemIndex to find them.
  c.starting_items = {"rusty-dagger", "leather-cap"};
  return c;
}

// A linear scan over the templates; an unknown id returns -1, so callers check before indexing.
int32_t Catalogue::TemplateIndex(std::string_view id) const {
  for (size_t i = 0; i < templates.size(); ++i) {
    if (templates[i].id() == id) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t Catalogue::ItemIndex(std::string_view id) const {
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].id() == id) return static_cast<int32_t>(i);
  }
  return -1;
}

}  // namespace mmo::server
