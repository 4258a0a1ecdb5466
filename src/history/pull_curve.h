#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/pull_record.h"
#include "power/curve_computation.h"
#include "vehicle/stored_curve.h"

namespace kelvra::history {

// The fitted curve of one pull, computed as "Ajouter une courbe" computes it from its run file.
struct PullCurve {
  bool ok = false;
  std::string message;  // why no curve, for the user, when !ok
  power::CurvePeaks peaks;
  std::optional<vehicle::StoredCurve> curve;  // the fitted polynomial and its range
  std::size_t samples = 0;
};

// The curve of the run file at runPath for the inputs (vehicle, gear, smoothing, correction).
// Conversion errors and refusals come back as a message, never thrown.
PullCurve ComputePullCurve(const std::string& runPath, const power::PowerInputs& inputs);

// Fills the record's peaks from a computed curve (cv and N·m).
void SetPeaks(PullRecord& record, const PullCurve& curve);

// The weather of the vehicle editor's fields ("altitude" in mBar, which is hPa, "t°" in °C and
// "humidite" in mBar) into the record; a text that is no number leaves 0.
void SetWeather(PullRecord& record, std::string_view pressureMbar, std::string_view temperatureC,
                std::string_view vapourMbar);

// The correction standard a pull was computed with, as its key text ("none", "sae1990",
// "din70020"…), the names of vehicules.ini and of kelvra-cli.
std::string CorrectionStandardKey(power::CorrectionStandard standard);

}  // namespace kelvra::history
