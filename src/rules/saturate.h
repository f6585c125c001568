// Narrowing of 64-bit intermediate results to the 32-bit numbers of the
// game. Sums and products are computed in 64 bits, where they cannot
// overflow, and then saturate at the int32 limits instead of wrapping.

#ifndef MMO_RULES_SATURATE_H_
#define MMO_RULES_SATURATE_H_

#include <algorithm>
#include <cstdint>
#include <limits>

namespace mmo::rules {

constexpr int32_t SaturateToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// `base` + `gain` without overflow.
constexpr int32_t SaturatingAdd(int32_t base, int64_t gain) {
  return SaturateToInt32(int64_t{base} + gain);
}

}  // namespace mmo::rules

#endif  // MMO_RULES_SATURATE_H_
