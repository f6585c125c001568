/*
 * Builds the player records the server stores and sends: a full new character, the public view
 * other players receive, and partial updates. Each partial update carries the record's count plus
 * only the changed fields, wrapped by AsUpdate. NpcArrival copies a chosen set of NPC fields in
 * the same way.
 */
#include "server/updates.h"

#include "rules/rules.h"
#include "rules/skills.h"

namespace mmo::server {

UserPtr NewCharacter(const Catalogue& catalogue, std::string_view name, int32_t tile) {
  auto player = std::make_shared<User>();
  mmoproto::User& f = player->fields;
  f.set_username(std::string(name));
  f.set_rune(kPlayerRune);
  f.set_pos(tile);
  // Every skill starts at level 1. SettleLevels then derives max_hp and the overall level, which
  // is why hp is set after it.
  for (const rules::Skill& skill : rules::kSkills) skill.SetLevel(f, 1);
  rules::SettleLevels(*player);  // max_hp and the overall level from the skills
  f.set_hp(f.max_hp());
  // Creates four money slots, all zero.
  for (int i = 0; i < 4; ++i) f.add_money(0);
  // Starting items whose id the catalogue cannot resolve (a negative index) are skipped; each
  // found item is copied into its own Item.
  for (std::string_view id : catalogue.starting_items) {
    int32_t index = catalogue.ItemIndex(id);
    if (index >= 0) {
      player->inv.push_back(
          std::make_shared<mmoproto::Item>(catalogue.items[static_cast<size_t>(index)]));
    }
  }
  player->equip = std::make_shared<Equipment>();
  return player;
}

// Only these seven fields are copied; skills, inventory and money are left out.
mmoproto::User PublicView(const User& player) {
  const mmoproto::User& f = player.fields;
  mmoproto::User view;
  view.set_count(f.count());
  view.set_pos(f.pos());
  view.set_rune(f.rune());
  view.set_username(f.username());
  view.set_hp(f.hp());
  view.set_max_hp(f.max_hp());
  view.set_lvl(f.lvl());
  return view;
}

mmoproto::User PositionUpdate(const User& player) {
  mmoproto::User update;
  update.set_count(player.fields.count());
  update.set_pos(AsUpdate(player.fields.pos()));
  return update;
}

mmoproto::User HitPointsUpdate(const User& player) {
  mmoproto::User update;
  update.set_count(player.fields.count());
  update.set_hp(AsUpdate(player.fields.hp()));
  return update;
}

mmoproto::User SkillsUpdate(const User& player) {
  const mmoproto::User& f = player.fields;
  mmoproto::User update;
  update.set_count(f.count());
  for (const rules::Skill& skill : rules::kSkills) {
    skill.SetLevel(update, AsUpdate(skill.Level(f)));
    skill.SetXp(update, AsUpdate(skill.Xp(f)));
  }
  update.set_lvl(AsUpdate(f.lvl()));
  update.set_max_hp(AsUpdate(f.max_hp()));
  return update;
}

mmoproto::User InventoryUpdate(const User& player) {
  User copy;
  copy.fields.set_count(player.fields.count());
  copy.inv = player.inv;
  // Missing equipment is replaced by an empty record, so ToWire always has equipment to encode.
  copy.equip = player.equip != nullptr ? player.equip : std::make_shared<Equipment>();
  return ToWire(copy);
}

mmoproto::Npc NpcArrival(const mmoproto::Npc& npc) {
  mmoproto::Npc arrival;
  arrival.set_count(npc.count());
  arrival.set_pindex(npc.pindex());
  arrival.set_pos(npc.pos());
  arrival.set_hp(npc.hp());
  arrival.set_rarity(npc.rarity());
  arrival.set_lvl(npc.lvl());
  arrival.set_max_hp(npc.max_hp());
  arrival.set_pow(npc.pow());
  arrival.set_def(npc.def());
  return arrival;
}

}  // namespace mmo::server
