/*
 * Fills an NPC from the template its pindex selects, after checking the index and the template, so
 * a failed lookup leaves the NPC untouched; fields the NPC may carry itself keep a non-zero own
 * value.
 */
#include "cache/store.h"

namespace mmo::cache {

namespace {

// The NPC's own value when it carries one, else the template's.
int32_t OwnOrTemplate(int32_t own, int32_t from_template) {
  // Zero counts as unset: own 0 with template 12 gives 12, while own 5 stays 5.
  return own != 0 ? own : from_template;
}

}  // namespace

bool LoadNpc(mmoproto::Npc* npc, const std::vector<NpcParentPtr>& templates) {
  const int32_t index = npc->pindex();
  if (index < 0 || static_cast<size_t>(index) >= templates.size()) return false;
  const mmoproto::NpcParent* parent = templates[static_cast<size_t>(index)].get();
  if (parent == nullptr) return false;

  npc->set_name(parent->name());
  npc->set_rune(parent->rune());
  npc->set_lvl(OwnOrTemplate(npc->lvl(), parent->lvl()));
  npc->set_max_hp(OwnOrTemplate(npc->max_hp(), parent->max_hp()));
  npc->set_str(parent->str());
  npc->set_agi(parent->agi());
  npc->set_dex(parent->dex());
  npc->set_int_(parent->int_());
  npc->set_wis(parent->wis());
  npc->set_pow(OwnOrTemplate(npc->pow(), parent->pow()));
  npc->set_def(OwnOrTemplate(npc->def(), parent->def()));
  return true;
}

}  // namespace mmo::cache
