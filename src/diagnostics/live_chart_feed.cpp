/*
 * Turns decoded manifold pressures and engine speeds into points of the two live chart series. The
 * x of each point is the seconds on the injected clock since the last Restart or Reset.
 */
#include "diagnostics/live_chart_feed.h"

#include <cstdint>

#include "common/errors.h"

namespace kelvra::diagnostics {

double LiveChartSeconds(DateTime elapsed) {
  const TimeParts parts = SplitTime(elapsed);
  // Example: 1 min 5 s 250 ms gives 60 + 5 + 0.25 = 65.25.
  return parts.minutes * 60 + parts.seconds + parts.milliseconds * 0.001;
}

LiveChartFeed::LiveChartFeed(LiveChartSeries chart, const LiveSettings& settings,
                             const form::Clock& clock)
    : chart_(chart), settings_(settings), clock_(clock) {}

void LiveChartFeed::AddPoint(float value, int series) {
  const double x = LiveChartSeconds(clock_.Now() - start_);
  std::int32_t atm = 0;
  try {
    // The atmospheric setting is read before either branch, so a non-numeric setting drops
    // engine-speed points too.
    atm = settings_.atmosphereMbar("le graphe ne reçoit pas de point");
  } catch (const ConversionError& error) {
    if (onBadInput)
      onBadInput(error.what());
    return;
  }
  if (series == 0) {
    // Example: 150 kPa with 1013 mbar gives 1500 − 1013 = 487 mbar.
    chart_.boost.Add(x, 10.0 * value - atm);
  } else {
    chart_.rpm.Add(x, value);
  }
}

void LiveChartFeed::Restart() {
  start_ = clock_.Now();
}

void LiveChartFeed::Reset() {
  chart_.rpm.Clear();
  chart_.boost.Clear();
  start_ = clock_.Now();
}

}  // namespace kelvra::diagnostics
