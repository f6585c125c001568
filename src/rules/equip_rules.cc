/*
 * Decides whether a player may wear an item. The overall level must reach the item's required
 * level, and above level 5 the skills tied to the item's type must also reach a reduced threshold.
 */
#include "rules/rules.h"

namespace mmo::rules {

// Example: a requirement of 12 needs 12 - 2 = 10, and one of 7 needs 6; integer division rounds
// the cut down.
int32_t SkillRequirement(int32_t req_level) { return req_level - req_level / 5; }

bool CanEquip(const User& player, const mmoproto::Item& item) {
  const mmoproto::User& p = player.fields;
  const int32_t req = item.req_level();
  if (p.lvl() < req) return false;
  if (req <= 5) return true;
  const int32_t need = SkillRequirement(req);
  switch (item.type()) {
    case mmoproto::Item::LONGSWORD:
      return p.agi() >= need && p.str() >= need;
    case mmoproto::Item::SHORTSWORD:
      return p.agi() >= need;
    case mmoproto::Item::DAGGER:
      return p.dex() >= need && p.agi() >= need;
    case mmoproto::Item::BATTLEAXE:
    case mmoproto::Item::MACE:
      return p.str() >= need;
    case mmoproto::Item::HANDAXE:
      return p.str() >= need && p.dex() >= need;
    case mmoproto::Item::BOW:
    case mmoproto::Item::CROSSBOW:
      return p.dex() >= need;
    case mmoproto::Item::STAFF:
      return p.int_() >= need && p.wis() >= need;
    case mmoproto::Item::WAND:
      return p.int_() >= need;
    case mmoproto::Item::SHIELD:
    case mmoproto::Item::HELM:
    case mmoproto::Item::BOOTS:
    case mmoproto::Item::CHEST:
    case mmoproto::Item::GLOVES:
    case mmoproto::Item::LEGGINGS:
      // Armour types are gated by the hit-point skill level alone.
      return p.hp_lvl() >= need;
    case mmoproto::Item::CHARM:
      return true;
    // Any type not listed here is refused once the requirement exceeds 5.
    default:
      return false;
  }
}

}  // namespace mmo::rules
