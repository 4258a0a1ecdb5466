/*
 * Compares the peaks of several pulls and averages fitted curves. ComputeRepeatability keeps only
 * pulls with both peaks above 0, so the means it divides by are never 0. RepeatabilityLines turns
 * its figures into the French text the history shows.
 */
#include "history/repeatability.h"

#include <algorithm>

#include "common/number_text.h"

namespace kelvra::history {

std::optional<Repeatability> ComputeRepeatability(const std::vector<PullRecord>& pulls) {
  std::vector<const PullRecord*> measured;
  for (const PullRecord& pull : pulls) {
    if (pull.peakPowerCv > 0 && pull.peakTorqueNm > 0)
      measured.push_back(&pull);
  }
  if (measured.size() < 2)
    return std::nullopt;
  Repeatability r;
  r.pulls = static_cast<int>(measured.size());
  double minPower = measured[0]->peakPowerCv, maxPower = minPower;
  double minTorque = measured[0]->peakTorqueNm, maxTorque = minTorque;
  for (const PullRecord* pull : measured) {
    r.meanPowerCv += pull->peakPowerCv;
    r.meanTorqueNm += pull->peakTorqueNm;
    minPower = std::min(minPower, pull->peakPowerCv);
    maxPower = std::max(maxPower, pull->peakPowerCv);
    minTorque = std::min(minTorque, pull->peakTorqueNm);
    maxTorque = std::max(maxTorque, pull->peakTorqueNm);
    // Each pull is compared with the first kept one, so one different vehicle or gear anywhere
    // makes it false.
    r.oneVehicleAndGear = r.oneVehicleAndGear && pull->vehicle == measured[0]->vehicle &&
                          pull->gear == measured[0]->gear;
  }
  r.meanPowerCv /= r.pulls;
  r.meanTorqueNm /= r.pulls;
  r.powerSpreadCv = maxPower - minPower;
  r.torqueSpreadNm = maxTorque - minTorque;
  // Spread over mean: peaks of 100 and 104 cv give a mean of 102 and 4 / 102 = 3.9 %, above the 3
  // % warning.
  r.powerSpreadPercent = 100.0 * r.powerSpreadCv / r.meanPowerCv;
  r.torqueSpreadPercent = 100.0 * r.torqueSpreadNm / r.meanTorqueNm;
  return r;
}

std::vector<std::string> RepeatabilityLines(const Repeatability& f) {
  std::vector<std::string> lines;
  lines.push_back(FormatInteger(f.pulls) + " essais");
  lines.push_back("Puissance max moyenne : " + FormatGeneral(f.meanPowerCv, 4) + " cv, écart " +
                  FormatGeneral(f.powerSpreadCv, 3) + " cv (" +
                  FormatGeneral(f.powerSpreadPercent, 2) + " %)");
  lines.push_back("Couple max moyen : " + FormatGeneral(f.meanTorqueNm, 4) + " Nm, écart " +
                  FormatGeneral(f.torqueSpreadNm, 3) + " Nm (" +
                  FormatGeneral(f.torqueSpreadPercent, 2) + " %)");
  if (!f.oneVehicleAndGear)
    lines.push_back("Attention : essais de véhicules ou de rapports différents.");
  if (f.TooWide())
    lines.push_back("Écart supérieur à 3 % : chauffe, patinage ou essai raté ? Refaites un essai.");
  return lines;
}

std::optional<vehicle::StoredCurve> MeanCurve(const std::vector<vehicle::StoredCurve>& curves) {
  if (curves.empty())
    return std::nullopt;
  std::size_t count = 0;
  std::int32_t from = curves[0].startRpm;
  std::int32_t to = curves[0].endRpm;
  for (const vehicle::StoredCurve& curve : curves) {
    count = std::max(count, curve.coefficients.size());
    // The range is where all curves overlap: 1000–6000 and 1500–5500 tr/mn give 1500–5500.
    from = std::max(from, curve.startRpm);
    to = std::min(to, curve.endRpm);
  }
  // count is 0 only when every curve has no coefficients.
  if (from >= to || count == 0)
    return std::nullopt;
  std::vector<double> mean(count, 0.0);
  for (const vehicle::StoredCurve& curve : curves) {
    // Shorter lists are shifted right so their last coefficients line up: [a, b, c] and [d, e]
    // average to [a/2, (b+d)/2, (c+e)/2].
    const std::size_t shift = count - curve.coefficients.size();
    for (std::size_t i = 0; i < curve.coefficients.size(); ++i)
      mean[shift + i] += curve.coefficients[i] / static_cast<double>(curves.size());
  }
  vehicle::StoredCurve result;
  result.coefficients = std::move(mean);
  result.startRpm = from;
  result.endRpm = to;
  return result;
}

}  // namespace kelvra::history
