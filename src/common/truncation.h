#pragma once

#include <concepts>
#include <cstdint>
#include <limits>

namespace kelvra {

// The one conversion of a real to an integer: truncation toward zero, defined for any input. A NaN
// gives 0 and a value beyond the integer type's range gives the nearest bound, so an absurd value
// read from a file, a port or an edit field yields a number rather than undefined behaviour.
template <std::signed_integral Int>
constexpr Int TruncateTo(double value) {
  if (value != value)  // NaN
    return 0;
  // -min is max + 1, a power of two and so exact as a double.
  constexpr double kAboveMax = -static_cast<double>(std::numeric_limits<Int>::min());
  if (value >= kAboveMax)
    return std::numeric_limits<Int>::max();
  if (value <= -kAboveMax)
    return std::numeric_limits<Int>::min();
  return static_cast<Int>(value);
}

constexpr int TruncToInt(double value) {
  return TruncateTo<int>(value);
}
constexpr std::int64_t TruncToInt64(double value) {
  return TruncateTo<std::int64_t>(value);
}

}  // namespace kelvra
