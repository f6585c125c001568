/*
 * Applies the update encoding from merge.h field by field: each integer goes through UpdateInt32
 * and each text through UpdateString, while a player's inventory and equipment are taken over by
 * pointer.
 */
#include "protocol/merge.h"

namespace mmo {

void UpdateString(std::string* target, const std::string& update) {
  if (!update.empty()) *target = update;
}

// Example for hp with a target of 40: an update of 7 gives 7, 0 keeps 40, and -1 gives 0.
#define MMO_MERGE_INT(t, u, field) (t).set_##field(UpdateInt32((t).field(), (u).field()))

void UpdateUser(User& target, const User& update) {
  mmoproto::User& t = target.fields;
  const mmoproto::User& u = update.fields;
  MMO_MERGE_INT(t, u, hp);
  MMO_MERGE_INT(t, u, pos);
  MMO_MERGE_INT(t, u, lvl);
  MMO_MERGE_INT(t, u, max_hp);
  MMO_MERGE_INT(t, u, target);
  MMO_MERGE_INT(t, u, rune);
  MMO_MERGE_INT(t, u, count);
  UpdateString(t.mutable_username(), u.username());
  MMO_MERGE_INT(t, u, hp_lvl);
  MMO_MERGE_INT(t, u, hp_xp);
  MMO_MERGE_INT(t, u, str);
  MMO_MERGE_INT(t, u, str_xp);
  MMO_MERGE_INT(t, u, agi);
  MMO_MERGE_INT(t, u, agi_xp);
  MMO_MERGE_INT(t, u, dex);
  MMO_MERGE_INT(t, u, dex_xp);
  MMO_MERGE_INT(t, u, int_);
  MMO_MERGE_INT(t, u, int_xp);
  MMO_MERGE_INT(t, u, wis);
  MMO_MERGE_INT(t, u, wis_xp);
  // An empty update list cannot clear the inventory; both assignments share the update's records
  // rather than copying them.
  if (!update.inv.empty()) target.inv = update.inv;
  if (update.equip != nullptr) target.equip = update.equip;
}

void UpdateNpc(mmoproto::Npc& target, const mmoproto::Npc& update) {
  MMO_MERGE_INT(target, update, hp);
  MMO_MERGE_INT(target, update, pos);
  MMO_MERGE_INT(target, update, lvl);
  MMO_MERGE_INT(target, update, max_hp);
  MMO_MERGE_INT(target, update, rune);
  UpdateString(target.mutable_name(), update.name());
  MMO_MERGE_INT(target, update, str);
  MMO_MERGE_INT(target, update, agi);
  MMO_MERGE_INT(target, update, dex);
  MMO_MERGE_INT(target, update, int_);
  MMO_MERGE_INT(target, update, wis);
  MMO_MERGE_INT(target, update, pow);
  MMO_MERGE_INT(target, update, def);
}

#undef MMO_MERGE_INT

}  // namespace mmo
