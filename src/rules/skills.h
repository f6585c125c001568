// The six skills of a player, each a level field and an experience field
// of the User record, in their fixed order: hit points, strength,
// agility, dexterity, intelligence, wisdom.

#ifndef MMO_RULES_SKILLS_H_
#define MMO_RULES_SKILLS_H_

#include <array>
#include <cstdint>

#include "mmoproto.pb.h"

namespace mmo::rules {

struct Skill {
  int32_t (mmoproto::User::*level)() const;
  int32_t (mmoproto::User::*xp)() const;
  void (mmoproto::User::*set_xp)(int32_t);
  void (mmoproto::User::*set_level)(int32_t);

  int32_t Level(const mmoproto::User& user) const { return (user.*level)(); }
  int32_t Xp(const mmoproto::User& user) const { return (user.*xp)(); }
  void SetXp(mmoproto::User& user, int32_t value) const { (user.*set_xp)(value); }
  void SetLevel(mmoproto::User& user, int32_t value) const { (user.*set_level)(value); }
};

// Indexes into kSkills.
enum SkillIndex { kHitPoints, kStrength, kAgility, kDexterity, kIntelligence, kWisdom };

inline constexpr std::array<Skill, 6> kSkills = {{
    {&mmoproto::User::hp_lvl, &mmoproto::User::hp_xp, &mmoproto::User::set_hp_xp,
     &mmoproto::User::set_hp_lvl},
    {&mmoproto::User::str, &mmoproto::User::str_xp, &mmoproto::User::set_str_xp,
     &mmoproto::User::set_str},
    {&mmoproto::User::agi, &mmoproto::User::agi_xp, &mmoproto::User::set_agi_xp,
     &mmoproto::User::set_agi},
    {&mmoproto::User::dex, &mmoproto::User::dex_xp, &mmoproto::User::set_dex_xp,
     &mmoproto::User::set_dex},
    {&mmoproto::User::int_, &mmoproto::User::int_xp, &mmoproto::User::set_int_xp,
     &mmoproto::User::set_int_},
    {&mmoproto::User::wis, &mmoproto::User::wis_xp, &mmoproto::User::set_wis_xp,
     &mmoproto::User::set_wis},
}};

}  // namespace mmo::rules

#endif  // MMO_RULES_SKILLS_H_
