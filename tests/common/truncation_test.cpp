/*
 * Checks that TruncToInt and TruncToInt64 drop the fraction toward zero and clamp any value beyond
 * their type to the nearest bound, infinities included, with NaN giving zero.
 */
#include "common/truncation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace kelvra {
namespace {

TEST(Truncation, TowardZeroAndDefinedForAnyReal) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  // -2147483648.9 truncates to the int minimum itself, while -2147483649.0 lies below it and
  // clamps; the row for 2^63 tests the int64 bound the same way.
  const struct {
    double value;
    int asInt;
    std::int64_t asInt64;
  } cases[] = {
      {2.9, 2, 2},
      {-2.9, -2, -2},
      {-0.5, 0, 0},
      {2147483647.9, kMax, 2147483647},
      {2147483648.0, kMax, 2147483648},
      {-2147483648.9, kMin, -2147483648},
      {-2147483649.0, kMin, -2147483649},
      {3.3e34, kMax, std::numeric_limits<std::int64_t>::max()},
      {-1e19, kMin, std::numeric_limits<std::int64_t>::min()},
      {9223372036854775807.0, kMax, std::numeric_limits<std::int64_t>::max()},  // 2^63 as a double
      {kInf, kMax, std::numeric_limits<std::int64_t>::max()},
      {-kInf, kMin, std::numeric_limits<std::int64_t>::min()},
      {std::numeric_limits<double>::quiet_NaN(), 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TruncToInt(c.value), c.asInt) << c.value;
    EXPECT_EQ(TruncToInt64(c.value), c.asInt64) << c.value;
  }
}

}  // namespace
}  // namespace kelvra
