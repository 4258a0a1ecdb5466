#include "logimport/pull_finder.h"

#include <algorithm>
#include <cmath>

namespace kelvra::logimport {

namespace {

// Below this the speed's whole-km/h steps swamp the ratio.
constexpr double kMinRatioSpeedKmh = 5;
// One step of a logger's whole-km/h speed, allowed on top of the drift.
constexpr double kSpeedStepKmh = 1;
constexpr double kGearTolerance = 0.05;

double MedianInterval(const std::vector<double>& time) {
  std::vector<double> steps;
  const std::size_t stride = std::max<std::size_t>(1, time.size() / 2000);
  for (std::size_t i = stride; i < time.size(); i += stride)
    steps.push_back(time[i] - time[i - 1]);
  if (steps.empty())
    return 0.1;
  std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
  return std::max(steps[steps.size() / 2], 0.001);
}

struct Limits {
  double maxGapS;    // a silence this long ends a pull
  double maxStallS;  // no new engine-speed high for this long: the rise has stopped
};

bool Throttled(const EngineLog& log, std::size_t i, const PullRules& rules) {
  if (log.throttlePercent.empty())
    return true;
  const double throttle = log.throttlePercent[i];
  return std::isnan(throttle) || throttle > rules.minThrottlePercent;
}

double Median(std::vector<double> values) {
  if (values.empty())
    return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

}  // namespace

std::vector<Pull> FindPulls(const EngineLog& log, std::span<const double> gears,
                            const PullRules& rules) {
  std::vector<Pull> pulls;
  const std::size_t n = log.size();
  if (n < 3)
    return pulls;
  const double interval = MedianInterval(log.timeS);
  const Limits limits{std::max(2.0, 5 * interval), std::max(1.0, 3 * interval)};
  const bool hasSpeed = !log.speedKmh.empty();

  std::size_t i = 0;
  while (i < n) {
    if (!(log.rpm[i] > 0) || !Throttled(log, i, rules)) {
      ++i;
      continue;
    }
    // Grow the stretch from i while every rule holds.
    std::size_t peak = i;
    std::size_t j = i + 1;
    double ratio = 0;  // km/h per tr/mn of the stretch, once the speed is high enough
    if (hasSpeed && log.speedKmh[i] >= kMinRatioSpeedKmh)
      ratio = log.speedKmh[i] / log.rpm[i];
    for (; j < n; ++j) {
      const double dip = std::max(50.0, 0.02 * log.rpm[peak]);
      if (!Throttled(log, j, rules) || log.timeS[j] - log.timeS[j - 1] > limits.maxGapS ||
          log.rpm[j] < log.rpm[peak] - dip || log.timeS[j] - log.timeS[peak] > limits.maxStallS)
        break;
      if (hasSpeed && log.speedKmh[j] >= kMinRatioSpeedKmh) {
        if (ratio == 0) {
          ratio = log.speedKmh[j] / log.rpm[j];
        } else {
          const double expected = ratio * log.rpm[j];
          if (std::abs(log.speedKmh[j] - expected) > rules.maxRatioDrift * expected + kSpeedStepKmh)
            break;
        }
      }
      if (log.rpm[j] > log.rpm[peak])
        peak = j;
    }
    // The rise starts where the engine speed was last at its lowest before the peak.
    std::size_t start = i;
    for (std::size_t k = i; k <= peak; ++k) {
      if (log.rpm[k] <= log.rpm[start])
        start = k;
    }
    if (log.rpm[peak] - log.rpm[start] >= rules.minRiseRpm) {
      Pull pull;
      pull.first = start;
      pull.last = peak;
      pull.startS = log.timeS[start];
      pull.rpmFrom = log.rpm[start];
      pull.rpmTo = log.rpm[peak];
      pull.durationS = log.timeS[peak] - log.timeS[start];
      if (hasSpeed) {
        std::vector<double> ratios;
        for (std::size_t k = start; k <= peak; ++k) {
          if (log.speedKmh[k] >= kMinRatioSpeedKmh && log.rpm[k] > 0)
            ratios.push_back(log.speedKmh[k] / log.rpm[k] * 1000);
        }
        pull.kmhPer1000 = Median(std::move(ratios));
        double best = kGearTolerance;
        for (std::size_t g = 0; g < gears.size(); ++g) {
          if (gears[g] <= 0 || pull.kmhPer1000 <= 0)
            continue;
          const double drift = std::abs(pull.kmhPer1000 - gears[g]) / gears[g];
          if (drift <= best) {
            best = drift;
            pull.gear = static_cast<int>(g + 1);
          }
        }
      }
      pulls.push_back(pull);
      i = peak + 1;
    } else {
      i = std::max(j, i + 1);
    }
  }
  return pulls;
}

}  // namespace kelvra::logimport
