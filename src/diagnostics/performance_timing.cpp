/*
 * Times speed and distance tests from vehicle-speed samples, and derives acceleration from the
 * speed at each timer tick. PerformanceTiming waits for a sample that crosses the start speed. It
 * then waits for the end speed, or sums the distance by trapezoids, and Finish tells the listeners
 * and calls onFinished. AccelerationReadout differentiates only after SpeedDecoded, and
 * ForgetSample starts it over.
 */
#include "diagnostics/performance_timing.h"

#include <cmath>
#include <cstdio>

#include "common/errors.h"
#include "common/number_text.h"
#include "common/truncation.h"
#include "diagnostics/value_text.h"

namespace kelvra::diagnostics {

namespace {

// Seconds and milliseconds of a time of day: minutes and hours dropped, samples come far less
// than a minute apart.
double ShortSeconds(DateTime duration) {
  const TimeParts parts = SplitTime(duration);
  // Example: 0 min 7 s 45 ms gives 7.045.
  return parts.seconds + parts.milliseconds * 0.001;
}

// Half the sum of two speeds in km/h, times this, gives their mean in m/s.
constexpr double kHalfKmhToMs = 0.1388888888888889;  // 0.5 / 3.6

}  // namespace

std::string PerformanceTimeText(DateTime elapsed) {
  const TimeParts parts = SplitTime(elapsed);
  char millis[8];
  // The milliseconds are padded to three digits, so 45 ms reads 045 after the separator.
  std::snprintf(millis, sizeof millis, "%03d", parts.milliseconds);
  return std::to_string(parts.minutes * 60 + parts.seconds) + DecimalSeparator() + millis + "s";
}

PerformanceTiming::PerformanceTiming(const LiveSettings& settings, const DiagnosticsState& state,
                                     const form::Clock& clock, form::Beeper& beeper,
                                     const DiagnosticsListeners& listeners)
    : settings_(settings), state_(state), clock_(clock), beeper_(beeper), listeners_(listeners) {}

void PerformanceTiming::Sample(int v) {
  const PerformanceTest test = settings_.performanceTest();
  // Kept so that Finish beeps according to the setting read at the last sample.
  beep_ = test.beep;
  const DateTime now = clock_.Now();
  const int last = state_.lastSpeed;
  if (!running_) {
    distance_ = 0;
    // A moving car seen for the first time cannot start a test.
    if (last == -1 && v != 0)
      v = -1;
    if (last < test.startKmh && v >= test.startKmh) {
      tStart_ = now;
      tPrev_ = now;
      running_ = true;
      if (beep_)
        beeper_.Beep();
      if (onStarted)
        onStarted();
    }
    // Every sample below the start speed moves tBefore_, so it holds the last one before the
    // crossing.
    if (v < test.startKmh)
      tBefore_ = now;
    return;
  }
  if (test.speedTest) {
    if (v >= test.endKmh) {
      tEnd_ = now;
      if (v == test.endKmh)
        tPrev_ = tEnd_;
      // Example: tBefore 0.0, tStart 0.4, tPrev 7.0, tEnd 7.4 gives 7.2 − 0.2 = 7.0 s.
      Finish((tEnd_ + tPrev_) * 0.5 - (tStart_ + tBefore_) * 0.5, test.endKmh);
      return;
    }
  } else {
    const double d = ShortSeconds(now - tPrev_);
    // Example: 0.5 s between 90 and 100 km/h adds 0.5 × 190 × 0.1389 ≈ 13.2 m.
    distance_ = static_cast<float>(distance_ + d * (last + v) * kHalfKmhToMs);
    if (distance_ >= test.distanceM) {
      tEnd_ = now;
      // The passing speed is the mean of the last two samples, truncated by integer division.
      Finish((tEnd_ + tPrev_) * 0.5 - (tStart_ + tBefore_) * 0.5, (last + v) / 2);
      return;
    }
  }
  tPrev_ = now;
}

void PerformanceTiming::Finish(DateTime elapsed, int passingKmh) {
  running_ = false;
  listeners_.Tell(&DiagnosticsListener::PerformanceFinished,
                  PerformanceResult{elapsed, passingKmh});
  if (beep_)
    beeper_.Beep();
  if (onFinished)
    onFinished();
}

AccelerationReadout::AccelerationReadout(const form::Timer* timer, const DiagnosticsState& state,
                                         const DiagnosticsListeners& listeners)
    : timer_(timer), state_(state), listeners_(listeners) {}

void AccelerationReadout::Tick() {
  // Nothing is differentiated before a speed answer has arrived since the last ForgetSample, nor
  // without a timer.
  if (!fresh_ || timer_ == nullptr)
    return;
  const float speed = state_.values[pid_row::kVehicleSpeed];
  // The first tick after a forget only records the speed.
  if (lastSpeed_ != -1) {
    // Interval is in ms, and the factor turns km/h per second into m/s²: 10 km/h gained over 500
    // ms gives 20 × 0.2778 ≈ 5.56.
    const auto a = static_cast<float>((speed - lastSpeed_) / (timer_->Interval() * 0.001) *
                                      0.2777777777777778);
    listeners_.Tell(&DiagnosticsListener::AccelerationChanged, a);
    if (a > max_) {
      max_ = a;
      listeners_.Tell(&DiagnosticsListener::MaxAccelerationChanged, std::optional<float>(a));
    }
  }
  lastSpeed_ = TruncToInt(speed);
}

void AccelerationReadout::ResetMax(DiagnosticsState& state) {
  RestartMax();
  // The next performance sample then counts as a first sighting of the car.
  state.lastSpeed = -1;
}

void AccelerationReadout::RestartMax() {
  max_ = 0;
  listeners_.Tell(&DiagnosticsListener::MaxAccelerationChanged, std::optional<float>());
}

}  // namespace kelvra::diagnostics
