#pragma once

#include <functional>
#include <string>

#include "common/date_time.h"
#include "diagnostics/diagnostics_events.h"
#include "diagnostics/diagnostics_state.h"
#include "diagnostics/live_settings.h"
#include "form/services.h"
#include "form/timer.h"

namespace kelvra::diagnostics {

// A duration as "7,045s": minutes × 60 + seconds, the decimal separator, three digits of
// milliseconds.
std::string PerformanceTimeText(DateTime elapsed);

// The group "Performances": each vehicle-speed answer of the mode "perfs" is one sample; a test
// starts halfway between the last sample below its start speed and the first at or above it, and
// ends halfway between the last two samples (or at the very sample that hits the end speed).
class PerformanceTiming {
 public:
  PerformanceTiming(const LiveSettings& settings, const DiagnosticsState& state,
                    const form::Clock& clock, form::Beeper& beeper,
                    const DiagnosticsListeners& listeners);

  // One speed sample in km/h; state.lastSpeed is still the previous one. Throws ConversionError
  // for a setting that is not a number.
  void Sample(int speedKmh);
  // Stopping the mode during a test abandons it.
  void Abandon() { running_ = false; }

  // Called when a test starts timing, and when it ends (which stops the mode), after the
  // listeners were told its result.
  std::function<void()> onStarted;
  std::function<void()> onFinished;

  bool Running() const { return running_; }
  float Distance() const { return distance_; }
  DateTime Before() const { return tBefore_; }
  DateTime Start() const { return tStart_; }
  DateTime Previous() const { return tPrev_; }
  DateTime End() const { return tEnd_; }

 private:
  void Finish(DateTime elapsed, int passingKmh);

  const LiveSettings& settings_;
  const DiagnosticsState& state_;
  const form::Clock& clock_;
  form::Beeper& beeper_;
  const DiagnosticsListeners& listeners_;
  bool running_ = false;
  bool beep_ = true;
  float distance_ = 0;
  DateTime tBefore_ = 0;
  DateTime tStart_ = 0;
  DateTime tPrev_ = 0;
  DateTime tEnd_ = 0;
};

// "Accélération :" and "Maximum :": every tick of accTimer differentiates the latest decoded
// vehicle speed. The maximum is the largest acceleration, never a deceleration's size; a timed
// test starts it again, so that it belongs to the test.
class AccelerationReadout {
 public:
  AccelerationReadout(const form::Timer* timer, const DiagnosticsState& state,
                      const DiagnosticsListeners& listeners);

  void Tick();
  // "Remise à 0".
  void ResetMax(DiagnosticsState& state);
  // The maximum starts again from 0 (a timed test starts).
  void RestartMax();
  // The previous sample is forgotten when the polling of the speed starts or stops: until a
  // speed answer comes, the speed slot holds a value from before, which no tick differentiates.
  void ForgetSample() {
    lastSpeed_ = -1;
    fresh_ = false;
  }
  // A vehicle-speed answer was decoded.
  void SpeedDecoded() { fresh_ = true; }
  float Max() const { return max_; }

 private:
  const form::Timer* timer_;
  const DiagnosticsState& state_;
  const DiagnosticsListeners& listeners_;
  int lastSpeed_ = -1;
  bool fresh_ = false;
  float max_ = 0;
};

}  // namespace kelvra::diagnostics
