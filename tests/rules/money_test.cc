/*
 * Checks money splitting. GetMoney breaks an amount into four denominations of 100 each, with the
 * last taking the rest. AddValue adds such a split to a purse slot by slot, without carrying, and
 * caps each slot at 99999.
 */
#include <gtest/gtest.h>

#include <limits>

#include "rules/rules.h"

namespace mmo::rules {
namespace {

using Counts = std::array<int32_t, 4>;
using Purse = std::vector<int32_t>;

// 1234567 splits as 67, 45, 23 and 1. A negative amount gives negative parts because the
// remainders keep the sign.
TEST(GetMoneyTest, Splits) {
  const struct {
    int64_t amount;
    Counts want;
  } cases[] = {
      {0, {0, 0, 0, 0}},
      {1234567, {67, 45, 23, 1}},
      {-250, {-50, -2, 0, 0}},
      {99, {99, 0, 0, 0}},
      {123000000, {0, 0, 0, 123}},
      // Platinum past the int32 range saturates instead of wrapping.
      {std::numeric_limits<int64_t>::max(), {7, 58, 77, std::numeric_limits<int32_t>::max()}},
      {std::numeric_limits<int64_t>::min(), {-8, -58, -77, std::numeric_limits<int32_t>::min()}},
  };
  for (const auto& c : cases) EXPECT_EQ(GetMoney(c.amount), c.want) << c.amount;
}

// A missing purse slot counts as 0 and slots past four are dropped. A negative amount subtracts
// slot by slot: -606 splits as -6, -6, 0, 0, so both lower slots go from 5 to -1.
TEST(AddValueTest, AddsWithoutCarryAndCaps) {
  const struct {
    Purse purse;
    int64_t amount;
    Purse want;
  } cases[] = {
      {{60, 0, 0, 0}, 50, {110, 0, 0, 0}},
      {{99989, 0, 0, 0}, 20, {99999, 0, 0, 0}},
      {{}, 1234567, {67, 45, 23, 1}},
      {{1, 2, 3, 4, 5}, 0, {1, 2, 3, 4}},
      {{1, 2}, 10101, {2, 3, 1, 0}},
      {{5, 5, 5, 5}, -606, {-1, -1, 5, 5}},
      {{0, 0, 0, 99999}, 1000000, {0, 0, 0, 99999}},
      // No lower cap, but no wrap past the int32 limit either.
      {{std::numeric_limits<int32_t>::min(), 0, 0, 0}, -1, {std::numeric_limits<int32_t>::min(), 0, 0, 0}},
      {{0, 0, 0, 0}, std::numeric_limits<int64_t>::max(), {7, 58, 77, 99999}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AddValue(c.purse, c.amount), c.want) << c.amount;
  }
}

}  // namespace
}  // namespace mmo::rules
