#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "diagnostics/consumption.h"

namespace kelvra::diagnostics {

// The engine as the live estimates see it (the vehicle editor's "Param. Calculs RT").
struct EngineSetup {
  bool diesel = false;
  bool airFlowMeter = true;
  bool loadIsClv = true;  // the calculated load, else the throttle position

  EngineKind Kind() const {
    return diesel         ? EngineKind::Diesel
           : airFlowMeter ? EngineKind::PetrolWithAirFlow
                          : EngineKind::PetrolWithoutAirFlow;
  }
};

// The checked test: start speed s, end speed e (speed tests) or distance D (distance tests).
struct PerformanceTest {
  int startKmh = 1;
  int endKmh = 100;
  int distanceM = 1000;
  bool speedTest = false;
  bool beep = true;  // a beep when the timing starts and when it ends
};

// The settings the live diagnostics read, each at the moment it is used, so that a value the user
// corrects counts at the next answer. A reader throws ConversionError with the message for the
// user when the text it reads is no number. The defaults are the editor's.
struct LiveSettings {
  std::function<EngineSetup()> engine = [] { return EngineSetup{}; };
  std::function<ConsumptionParameters()> consumption = [] { return ConsumptionParameters{}; };
  // "Surpression max" in mbar while "Activer Alerte" is ticked; none while it is not.
  std::function<std::optional<std::int32_t>()> boostAlertMbar = [] {
    return std::optional<std::int32_t>();
  };
  // edGPatm in mbar; `notDone` says in the message what is skipped while it is no number.
  std::function<std::int32_t(std::string_view notDone)> atmosphereMbar = [](std::string_view) {
    return std::int32_t{1070};
  };
  std::function<PerformanceTest()> performanceTest = [] { return PerformanceTest{}; };
};

}  // namespace kelvra::diagnostics
