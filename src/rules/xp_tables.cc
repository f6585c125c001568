// The experience tables.

#include <array>
#include <cmath>

#include "rules/rules.h"

namespace mmo::rules {

namespace {

// Levels 1 to this value have a table entry; both the table's size and XpNextLvl's range check use
// it.
constexpr int32_t kMaxXpLevel = 100;
// The need of every level outside the table (the formula's level-125 value).
constexpr int32_t kOutOfRangeXpNext = 739573380;

// Entry L (index L - 1) is 57 * 1.14^L rounded to the nearest 10.
std::array<int32_t, kMaxXpLevel> BuildXpNextTable() {
  // Filled at run time with std::pow: level 1 gives 57 * 1.14 = 64.98, which is 6.498 tens,
  // rounded to 6, so entry 0 is 60.
  std::array<int32_t, kMaxXpLevel> table{};
  for (int32_t level = 1; level <= kMaxXpLevel; ++level) {
    double need = 57.0 * std::pow(1.14, level);
    // Rounding is done in tens: level 2 gives 74.08, 7.408 rounds to 7, stored as 70.
    table[static_cast<size_t>(level - 1)] = static_cast<int32_t>(std::lround(need / 10.0) * 10);
  }
  return table;
}

constexpr int32_t kOutOfRangeSmallReward = 3781;
constexpr std::array<int32_t, 125> kSmallReward = {
    2,    2,    2,    2,    3,    3,    3,    4,    4,    4,     // 1-10
    5,    5,    6,    6,    7,    7,    8,    8,    9,    9,     // 11-20
    10,   11,   11,   12,   13,   14,   15,   16,   16,   17,    // 21-30
    19,   20,   21,   22,   23,   25,   26,   27,   29,   30,    // 31-40
    32,   34,   35,   37,   39,   41,   43,   46,   48,   50,    // 41-50
    53,   55,   58,   61,   64,   67,   70,   73,   77,   80,    // 51-60
    84,   88,   92,   96,   101,  106,  110,  115,  121,  126,   // 61-70
    132,  137,  144,  150,  156,  163,  170,  178,  186,  194,   // 71-80
    202,  211,  220,  229,  239,  249,  260,  271,  282,  294,   // 81-90
    306,  319,  332,  346,  360,  375,  391,  407,  424,  441,   // 91-100
    459,  478,  497,  517,  538,  560,  583,  606,  630,  656,   // 101-110
    682,  709,  737,  767,  797,  829,  862,  896,  931,  968,   // 111-120
    1006, 1045, 1086, 1129, 1173,                                // 121-125
};

}  // namespace

int32_t XpNextLvl(int32_t level) {
  // A function-local static, so the table is built once, on the first call, and its initialisation
  // is thread-safe.
  static const std::array<int32_t, kMaxXpLevel> table = BuildXpNextTable();
  // Zero, negative levels and levels above 100 all get the fixed out-of-range need instead of an
  // index.
  if (level < 1 || level > kMaxXpLevel) return kOutOfRangeXpNext;
  return table[static_cast<size_t>(level - 1)];
}

int32_t SmallRewardXp(int32_t level) {
  // The bound comes from the table's size, so levels 1 to 125 are looked up and every other level,
  // 0 included, gets 3781.
  if (level < 1 || level > static_cast<int32_t>(kSmallReward.size())) {
    return kOutOfRangeSmallReward;
  }
  return kSmallReward[static_cast<size_t>(level - 1)];
}

}  // namespace mmo::rules
