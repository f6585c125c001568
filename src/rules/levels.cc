// Level carry, level settlement and the overall level.

#include <algorithm>
#include <array>
#include <limits>

#include "rules/rules.h"
#include "rules/saturate.h"
#include "rules/skills.h"

namespace mmo::rules {

LevelXp CalculateLvl(int32_t level, int32_t xp) {
  // Every need is at least 60, so the loop ends after at most a few
  // hundred steps even for the largest xp. A level at the int32 limit
  // cannot rise further and keeps its experience.
  while (level < std::numeric_limits<int32_t>::max()) {
    int32_t need = XpNextLvl(level);
    if (need > xp) break;
    ++level;
    xp -= need;
  }
  return LevelXp{level, xp};
}

void SettleLevels(User& player) {
  mmoproto::User& f = player.fields;
  for (const Skill& skill : kSkills) {
    LevelXp settled = CalculateLvl(skill.Level(f), skill.Xp(f));
    skill.SetLevel(f, settled.level);
    skill.SetXp(f, settled.xp);
  }
  f.set_max_hp(SaturateToInt32(5 * int64_t{f.hp_lvl()} + 5));
  f.set_lvl(OverallLevel(player));
}

int32_t OverallLevel(const User& player) {
  const mmoproto::User& f = player.fields;
  std::array<int32_t, kSkills.size()> levels;
  int64_t sum = 0;
  for (size_t i = 0; i < kSkills.size(); ++i) {
    levels[i] = kSkills[i].Level(f);
    sum += levels[i];
  }
  std::sort(levels.begin(), levels.end());
  float mean = static_cast<float>(sum) / 6.0f;
  float third_highest = static_cast<float>(levels[3]);
  float highest = static_cast<float>(levels[5]);
  float overall = (mean + third_highest + highest) / 3.0f + 0.5f;
  // Converting a float outside the int32 range is undefined; the bounds
  // below are exactly representable (-2^31 and 2^31).
  if (overall >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (overall < -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(overall);
}

}  // namespace mmo::rules
