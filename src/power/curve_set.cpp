/*
 * Evaluates the fitted curves of a CurveSet in tenths of cv or N·m, and keeps the set's chart
 * scales and statistics peaks in step with them. Evaluate turns a column's polynomial into torque
 * or power and multiplies by a correction factor. EvaluateCurve passes the column's own factor and
 * EvaluateUncorrected passes 1. RaiseMaxima samples one curve and only ever raises maxPower10,
 * maxTorque10 and peaks, so ApplyCorrectionToAll zeroes them before replaying the curves.
 */
#include "power/curve_set.h"

#include <algorithm>
#include <cstdint>

#include "power/torque_fit.h"

namespace kelvra::power {

void CurveSet::Clear() {
  curveCount = 0;
  // With r0 above rfin the range is empty, so RaiseMaxima's loop runs no step until the range is
  // set again. Columns, ranges, corrections and origins are left as they are.
  r0 = 32000;
  rfin = 0;
  maxPower10 = 0;
  maxTorque10 = 0;
  peaks = CurvePeaks{};
  readoutCurve = 0;
}

namespace {

double Evaluate(const CurveSet& set, int k, int rpm, Quantity quantity, double correction) {
  long double s = EvaluatePolynomial(set.columns[k], rpm);
  if (quantity == Quantity::kPower)
    s = rpm * s * 0.0001424298532972511L;
  return static_cast<double>(s * correction * 10);
}

}  // namespace

double EvaluateCurve(const CurveSet& set, int k, int rpm, Quantity quantity) {
  if (k < 0 || k >= CurveSet::kColumns)
    return 0;
  return Evaluate(set, k, rpm, quantity, set.corrections[static_cast<std::size_t>(k)].factor);
}

double EvaluateUncorrected(const CurveSet& set, int k, int rpm, Quantity quantity) {
  if (k < 0 || k >= CurveSet::kColumns)
    return 0;
  return Evaluate(set, k, rpm, quantity, 1);
}

std::optional<vehicle::StoredCurve> NewestStoredCurve(const CurveSet& set) {
  // curveCount is a count, so the newest curve sits in column curveCount - 1; a count of 0 or one
  // above the table gives none.
  if (set.curveCount < 1 || set.curveCount > CurveSet::kColumns)
    return std::nullopt;
  vehicle::StoredCurve curve =
      vehicle::StoredCurve::FromRange(set.columns[set.curveCount - 1], set.r0, set.rfin);
  curve.correction = ToStored(set.corrections[static_cast<std::size_t>(set.curveCount - 1)]);
  return curve;
}

// The scales and the statistics' peaks from the newest curve, over the set's range by 50 tr/mn.
// The samples never raise a scale: one noisy sample would squash every curve into the bottom of
// the chart.
bool RaiseMaxima(CurveSet& set, int k) {
  bool grew = false;
  // The speed runs in 64 bits so adding 50 cannot overflow an int. The strict test means rfin
  // itself is never sampled.
  for (std::int64_t rpm = static_cast<std::int64_t>(set.r0); rpm < set.rfin; rpm += 50) {
    const int n = static_cast<int>(rpm);
    const double power = EvaluateCurve(set, k, n, Quantity::kPower);
    const double torque = EvaluateCurve(set, k, n, Quantity::kTorque);
    // The scales are single precision: compared as stored, the same curve again raises nothing.
    if (static_cast<float>(power) > set.maxPower10) {
      set.maxPower10 = static_cast<float>(power);
      grew = true;
    }
    if (static_cast<float>(torque) > set.maxTorque10) {
      set.maxTorque10 = static_cast<float>(torque);
      grew = true;
    }
    if (power > set.peaks.power10) {
      set.peaks.power10 = power;
      set.peaks.rpmAtMaxPower = n;
      set.peaks.torqueAtMaxPower10 = torque;
    }
    if (torque > set.peaks.torque10) {
      set.peaks.torque10 = torque;
      set.peaks.rpmAtMaxTorque = n;
    }
  }
  return grew;
}

void ApplyCorrectionToAll(CurveSet& set, const CurveCorrection& correction) {
  const int n = std::clamp(set.curveCount, 0, CurveSet::kColumns);
  // The corrections are stored before the maxima are replayed because EvaluateCurve reads each
  // column's factor from set.corrections.
  for (int k = 0; k < n; ++k)
    set.corrections[static_cast<std::size_t>(k)] = correction;
  // Zeroed because RaiseMaxima only raises: otherwise scales and peaks from a stronger earlier
  // correction would remain.
  set.maxPower10 = 0;
  set.maxTorque10 = 0;
  set.peaks = CurvePeaks{};
  for (int k = 0; k < n; ++k)
    RaiseMaxima(set, k);
}

}  // namespace kelvra::power
