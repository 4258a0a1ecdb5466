#pragma once

#include <optional>
#include <string>
#include <vector>

#include "history/pull_record.h"
#include "vehicle/stored_curve.h"

namespace kelvra::history {

// Above this spread of the peaks (max − min over the mean), pulls do not agree: heat soak, wheel
// spin or a bad pull.
inline constexpr double kSpreadWarningPercent = 3.0;

// How well pulls of one vehicle and gear agree.
struct Repeatability {
  int pulls = 0;
  bool oneVehicleAndGear = true;  // false: the figures compare what cannot be compared
  double meanPowerCv = 0;
  double powerSpreadCv = 0;  // max − min
  double powerSpreadPercent = 0;
  double meanTorqueNm = 0;
  double torqueSpreadNm = 0;
  double torqueSpreadPercent = 0;
  bool TooWide() const {
    return powerSpreadPercent > kSpreadWarningPercent ||
           torqueSpreadPercent > kSpreadWarningPercent;
  }
};

// The figures of the pulls that have a curve (peaks above 0); none when fewer than two have.
std::optional<Repeatability> ComputeRepeatability(const std::vector<PullRecord>& pulls);

// The French lines the history shows for it, the warning last when the spread is too wide.
std::vector<std::string> RepeatabilityLines(const Repeatability& figures);

// The mean of fitted curves: the mean of their torque polynomials (coefficients aligned on the
// highest power of engine speed first, padded with zeros) over the engine speeds they all cover.
// None without curves or when their ranges do not meet.
std::optional<vehicle::StoredCurve> MeanCurve(const std::vector<vehicle::StoredCurve>& curves);

}  // namespace kelvra::history
