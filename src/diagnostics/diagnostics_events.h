#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/date_time.h"
#include "diagnostics/diagnostics_state.h"
#include "diagnostics/pid_rotation.h"

namespace kelvra::diagnostics {

// One row decoded from an answer, in the row's unit.
struct DecodedValue {
  int row = -1;
  std::string_view code;   // the request, "010C"
  std::string_view label;  // as the check list shows it, "Régime (tr/mn)"
  float value = 0;
  std::string_view unit;  // "tr/mn", "km/h", "kPa", "°C", "%", "°", "g/s"
  int decimals = 0;       // the places the display shows
};

// The unit of a row's value.
std::string_view PidUnit(int row);
// The row's latest value as an event.
DecodedValue DecodedValueOf(int row, float value);
// The display line of a decoded value, "Régime (tr/mn) : 2500".
std::string DisplayLineOf(const DecodedValue& value);

// The latest value of each row, none for a row never answered.
using ShownValues = std::array<std::optional<float>, kPidCount>;

// The live power: torque in N·m and power in cv at the engine speed and load just decoded.
struct LivePowerFigures {
  double torqueNm = 0;
  double powerCv = 0;
};

// The instant consumption and the speed it is divided by.
struct ConsumptionFigures {
  float litresPerHour = 0;
  double speedKmh = 0;
};

// A timed test ended: its duration and the speed at its end (km/h).
struct PerformanceResult {
  DateTime elapsed = 0;
  int passingKmh = 0;
};

// A live mode started or stopped: while one runs, the row list and the other modes are locked.
struct ModeLock {
  bool locked = false;
  LiveMode owner = LiveMode::None;  // the mode whose button stays usable
  bool visualiseEnabled = false;    // the visualisation's switch, which also needs a link
};

// What the live diagnostics tell whoever shows them. Every call has a default that does nothing.
class DiagnosticsListener {
 public:
  virtual ~DiagnosticsListener() = default;

  // A row decoded, after the values were shown and logged.
  virtual void ValueDecoded(const DecodedValue&) {}
  virtual void ValuesShown(const ShownValues&) {}
  // The rows asked for now (none while the visualisation is off).
  virtual void PolledRowsChanged(const RowSelection&) {}
  virtual void VisualisationChanged(bool /*on*/) {}
  // The rows a mode ticked or unticked.
  virtual void CheckedRowsChanged(const RowSelection&) {}
  virtual void ModeLockChanged(const ModeLock&) {}
  virtual void ModeChanged(LiveMode /*mode*/, bool /*running*/) {}
  // None: the figures have no value (the engine speed outside the curve's, the mode stopped).
  virtual void LivePowerChanged(const std::optional<LivePowerFigures>&) {}
  virtual void ConsumptionChanged(const ConsumptionFigures&) {}
  virtual void PerformanceFinished(const PerformanceResult&) {}
  virtual void AccelerationChanged(float /*metresPerS2*/) {}
  // None: the maximum starts again from 0.
  virtual void MaxAccelerationChanged(std::optional<float> /*metresPerS2*/) {}
  // The diagnostic log's file chosen, before it is opened.
  virtual void LogNamed(const std::string& /*path*/) {}
  virtual void LoggingChanged(bool /*on*/) {}
};

// The listeners of one live diagnostics, each told in the order it was added.
class DiagnosticsListeners {
 public:
  void Add(DiagnosticsListener* listener) { listeners_.push_back(listener); }
  void Remove(DiagnosticsListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
  }
  template <typename Call, typename... Args>
  void Tell(Call call, const Args&... args) const {
    // A copy: a listener may remove itself while it is told.
    const std::vector<DiagnosticsListener*> listeners = listeners_;
    for (DiagnosticsListener* listener : listeners)
      (listener->*call)(args...);
  }

 private:
  std::vector<DiagnosticsListener*> listeners_;
};

}  // namespace kelvra::diagnostics
