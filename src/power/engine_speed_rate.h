#pragma once

#include <span>
#include <string>
#include <vector>

namespace kelvra::power {

// How the rate of change of engine speed of each sample is obtained.
enum class RateMethod {
  // The slope of one smooth curve of engine speed against time fitted to the whole run.
  kSmooth,
  // (next − previous) / (its time − previous time): exact on clean time stamps, biased high as soon
  // as they jitter. Kept for comparison.
  kCentral,
};

// Below this many lines the smooth curve has too little to choose its own stiffness from.
inline constexpr std::size_t kMinLinesForSmoothRate = 10;
inline constexpr std::size_t kMinTimesForSmoothRate = 5;

// The smooth curve of engine speed over a run, from whose slope the rates come.
struct SmoothRate {
  bool ok = false;            // false: too few different times for the curve
  std::vector<double> rates;  // tr/mn per s, one per sample
  double effectiveParameters = 0;
  int basisSize = 0;
};

// Fits engine speed against time and gives its slope at every sample's time; the samples need not
// be in time order. Needs at least kMinLinesForSmoothRate samples at kMinTimesForSmoothRate
// different times.
SmoothRate SmoothRates(std::span<const double> times, std::span<const double> rpms);

}  // namespace kelvra::power
