// Experience from fighting: hits dealt (by weapon type), hits taken and
// the penalty for dying.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "rules/rules.h"
#include "rules/saturate.h"
#include "rules/skills.h"

namespace mmo::rules {

namespace {

// The skills a weapon type trains. With two skills the reference level is
// the integer mean of both levels and each gets half the reward.
struct Training {
  SkillIndex first;
  SkillIndex second;
  bool two_skills;
};

Training TrainingFor(int weapon_type) {
  switch (weapon_type) {
    case mmoproto::Item::SHORTSWORD:
      return {kAgility, kAgility, false};
    case mmoproto::Item::BOW:
    case mmoproto::Item::CROSSBOW:
      return {kDexterity, kDexterity, false};
    case mmoproto::Item::DAGGER:
      return {kAgility, kDexterity, true};
    case mmoproto::Item::BATTLEAXE:
    case mmoproto::Item::MACE:
      return {kStrength, kStrength, false};
    case mmoproto::Item::HANDAXE:
      return {kStrength, kDexterity, true};
    case mmoproto::Item::STAFF:
      return {kIntelligence, kWisdom, true};
    case mmoproto::Item::WAND:
      return {kIntelligence, kIntelligence, false};
    default:
      return {kStrength, kAgility, true};
  }
}

int WeaponType(const User& player) {
  if (player.equip == nullptr) return mmoproto::Item::BASIC;
  const ItemPtr& primary = player.equip->slots[0];
  return primary == nullptr ? mmoproto::Item::BASIC : primary->type();
}

// 1.0 for an NPC at or above the reference level, 5% less per level below
// it, and 0 from 20 levels below.
double DifficultyFactor(int64_t reference_level, int32_t npc_level) {
  if (npc_level >= reference_level) return 1.0;
  return 1.0 - std::min(1.0, 0.05 * static_cast<double>(reference_level - npc_level));
}

void AddXp(mmoproto::User& fields, SkillIndex index, int64_t gain) {
  const Skill& skill = kSkills[index];
  skill.SetXp(fields, SaturatingAdd(skill.Xp(fields), gain));
}

}  // namespace

void GainCombatXp(User& player, int32_t npc_level, int32_t multiplier) {
  mmoproto::User& f = player.fields;
  Training training = TrainingFor(WeaponType(player));
  int64_t reference_level = kSkills[training.first].Level(f);
  if (training.two_skills) {
    reference_level = (reference_level + kSkills[training.second].Level(f)) / 2;
  }
  double factor = DifficultyFactor(reference_level, npc_level);
  int32_t base = SaturateToInt32(int64_t{SmallRewardXp(npc_level)} * multiplier);
  if (training.two_skills) {
    // |factor| <= 1, so the rounded gain stays within int32.
    long gain = std::lround(factor * (base / 2));
    AddXp(f, training.first, gain);
    AddXp(f, training.second, gain);
  } else {
    AddXp(f, training.first, std::lround(factor * base));
  }
}

void HitTakenXp(User& player, int32_t npc_level, bool critical) {
  mmoproto::User& f = player.fields;
  int64_t distance = std::abs(int64_t{f.lvl()} - npc_level) + 1;
  int64_t reward = SmallRewardXp(npc_level);
  if (critical) reward *= 2;
  AddXp(f, kHitPoints, reward / distance);
}

void DeathPenalty(User& player) {
  mmoproto::User& f = player.fields;
  f.set_hp(f.max_hp());
  for (const Skill& skill : kSkills) {
    int64_t left = int64_t{skill.Xp(f)} - XpNextLvl(skill.Level(f)) / 5;
    skill.SetXp(f, static_cast<int32_t>(std::max<int64_t>(0, left)));
  }
  f.set_target(0);
}

}  // namespace mmo::rules
