#pragma once

#include <optional>
#include <span>
#include <vector>

#include "logimport/engine_log.h"

namespace kelvra::logimport {

// What makes a stretch of a log a pull.
struct PullRules {
  double minRiseRpm = 1500;        // engine speed gained from start to end
  double minThrottlePercent = 90;  // when the log has the throttle
  double maxRatioDrift = 0.03;     // speed / engine speed within this of the pull's, when logged
};

// A full-throttle stretch of rising engine speed in one gear: log entries first..last.
struct Pull {
  std::size_t first = 0;
  std::size_t last = 0;
  double startS = 0;  // from the log's first line
  double rpmFrom = 0;
  double rpmTo = 0;
  double durationS = 0;
  double kmhPer1000 = 0;    // measured, 0 when the log has no speed
  std::optional<int> gear;  // from 1, matched against the gear table
};

// The pulls of a log in time order. gearKmhPer1000 is the vehicle's gear table (km/h at 1000
// tr/mn, first gear first, 0 for a gear it lacks); a pull's measured ratio within 5 % of one of
// them names its gear.
std::vector<Pull> FindPulls(const EngineLog& log, std::span<const double> gearKmhPer1000 = {},
                            const PullRules& rules = {});

}  // namespace kelvra::logimport
