// Money: splitting an amount of copper and adding it to a purse.

#include <algorithm>

#include "rules/rules.h"
#include "rules/saturate.h"

namespace mmo::rules {

namespace {
constexpr int32_t kMoneyCap = 99999;
}  // namespace

std::array<int32_t, 4> GetMoney(int64_t amount) {
  int64_t platinum = amount / 1000000;
  int64_t rest = amount - platinum * 1000000;
  int64_t gold = rest / 10000;
  rest -= gold * 10000;
  int64_t silver = rest / 100;
  rest -= silver * 100;
  // Only the platinum count can pass the int32 range (amounts above
  // about 2^31 million copper); it saturates.
  return {static_cast<int32_t>(rest), static_cast<int32_t>(silver), static_cast<int32_t>(gold),
          SaturateToInt32(platinum)};
}

std::vector<int32_t> AddValue(const std::vector<int32_t>& money, int64_t amount) {
  std::vector<int32_t> result(4, 0);
  std::copy_n(money.begin(), std::min<size_t>(money.size(), 4), result.begin());
  std::array<int32_t, 4> split = GetMoney(amount);
  for (size_t i = 0; i < 4; ++i) {
    int64_t sum = int64_t{result[i]} + split[i];
    result[i] = sum >= kMoneyCap ? kMoneyCap : SaturateToInt32(sum);
  }
  return result;
}

}  // namespace mmo::rules
