#pragma once

#include <array>
#include <optional>
#include <vector>

#include "power/correction_standard.h"
#include "vehicle/stored_curve.h"

namespace kelvra::power {

enum class Quantity { kTorque, kPower };

// The largest values of the fitted curves, for the statistics; a later equal value keeps the
// earlier engine speed.
struct CurvePeaks {
  double power10 = 0;   // 0.1 cv
  double torque10 = 0;  // 0.1 N·m
  int rpmAtMaxPower = 0;
  int rpmAtMaxTorque = 0;
  double torqueAtMaxPower10 = 0;  // torque of the curve at rpmAtMaxPower
};

// The engine speeds a curve was fitted on (or kept with the vehicle), tr/mn: outside them its
// polynomial is no measure of the engine.
struct RpmRange {
  float from = 0;
  float to = 0;
  bool Holds(double rpm) const { return from <= rpm && rpm <= to; }
};

// How a curve was made, for the dyno sheet: the gear, the fit's coefficients and the run's
// samples (0 for a stored curve); its correction is in `corrections`.
struct CurveOrigin {
  int gear = 0;
  int smoothing = 0;
  std::size_t samples = 0;
  bool fromVehicle = false;
};

// The curves shown side by side. Each column keeps its own coefficients (highest power of engine
// speed first, up to 20), so curves fitted at different smoothings stay right; "Effacer" keeps the
// columns, which later computations overwrite one by one.
struct CurveSet {
  static constexpr int kMaxCurves = 7;
  static constexpr int kColumns = 8;
  static constexpr int kMaxCoefficients = 20;

  std::array<std::vector<double>, kColumns> columns;
  std::array<RpmRange, kColumns> ranges{};
  // The correction each curve was computed with: its standard, its weather and its factor.
  std::array<CurveCorrection, kColumns> corrections{};
  std::array<CurveOrigin, kColumns> origins{};
  int curveCount = 0;
  float r0 = 32000;  // tr/mn, lower bound of the chart
  float rfin = 0;    // tr/mn, upper bound of the chart
  // The chart's vertical scales: the largest fitted curve value met, 0.1 cv and 0.1 N·m.
  float maxPower10 = 0;
  float maxTorque10 = 0;
  CurvePeaks peaks;
  int readoutCurve = 0;
  bool readoutEnabled = false;  // never cleared once set
  bool curveAvailable = false;  // never cleared once set

  // "Effacer": no curve, the widest-open range, no maxima.
  void Clear();
};

// Curve k at an engine speed, in 0.1 N·m or 0.1 cv (rpm × torque / 7021), multiplied by its own
// correction factor. A column outside the table is 0.
double EvaluateCurve(const CurveSet& set, int k, int rpm, Quantity quantity);
// The same as measured, in the air of the run, without the correction: what the car itself does
// (its acceleration, the live figures).
double EvaluateUncorrected(const CurveSet& set, int k, int rpm, Quantity quantity);

// The scales and the statistics' peaks raised by curve k (corrected), over the set's range by
// 50 tr/mn; true when a scale grew.
bool RaiseMaxima(CurveSet& set, int k);

// Every curve corrected anew to one standard at one weather ("Appliquer à toutes les courbes"):
// the scales and the peaks are those of the curves as now corrected. May throw as CorrectionFactor.
void ApplyCorrectionToAll(CurveSet& set, const CurveCorrection& correction);

// The newest curve as the vehicle keeps it ("Affecter au veh."): its coefficients, the set's
// range truncated to whole engine speeds and its correction. None while the set holds no curve.
std::optional<vehicle::StoredCurve> NewestStoredCurve(const CurveSet& set);

}  // namespace kelvra::power
