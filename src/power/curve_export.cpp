/*
 * Turns the newest curve of the set into export text: rows of engine speed, power and torque in
 * the chosen units, the newest curve's coefficients after a hint line, and the messages shown
 * after exporting or linking a curve to a vehicle. The rows' bounds come from CurveExportRange.
 */
#include "power/curve_export.h"

#include "common/number_text.h"

namespace kelvra::power {

std::vector<std::string> ExportRows(const PowerWorkspace& workspace, const Units& units) {
  std::vector<std::string> rows;
  const CurveSet& set = workspace.curves;
  if (set.curveCount < 1)
    return rows;
  const int newest = set.curveCount - 1;
  const ExportRange range = CurveExportRange(workspace);
  // Steps of 50 over the range, for example 1000 to 1100 gives three rows; the default range (0 to
  // -1) gives none.
  for (int n = range.first; n <= range.last; n += 50) {
    // The set's values are tenths of cv and N·m, hence the 0.1 before converting to the chosen
    // units.
    rows.push_back(FormatInteger(n) + ";" +
                   FormatGeneral(PowerFromCv(EvaluateCurve(set, newest, n, Quantity::kPower) * 0.1,
                                             units.power)) +
                   ";" +
                   FormatGeneral(TorqueFromNm(
                       EvaluateCurve(set, newest, n, Quantity::kTorque) * 0.1, units.torque)));
  }
  return rows;
}

std::vector<std::string> CoefficientLines(const CurveSet& set) {
  std::vector<std::string> lines{kHideHint};
  // Only a curve count within the columns is read; otherwise the hint stands alone.
  if (set.curveCount < 1 || set.curveCount > CurveSet::kColumns)
    return lines;
  for (double coefficient : set.columns[set.curveCount - 1])
    lines.push_back(FormatGeneral(coefficient));
  return lines;
}

std::string CurveExportedMessage(std::size_t rows, const std::string& path, const Units& units,
                                 const CurveCorrection& correction) {
  // The default units keep the header "cv;Nm"; any other choice writes both unit labels.
  const std::string columns = units.power == PowerUnit::kCv && units.torque == TorqueUnit::kNm
                                  ? std::string("cv;Nm")
                                  : std::string(PowerUnitLabel(units.power)) + ";" +
                                        std::string(TorqueUnitLabel(units.torque));
  std::string message = "Courbe exportée : " + FormatInteger(static_cast<std::int64_t>(rows)) +
                        " lignes (régime;" + columns + ") écrites dans " + path;
  if (correction.standard != CorrectionStandard::kNone)
    message += " (correction " + CorrectionDescription(correction) + ")";
  return message;
}

std::string CurveLinkedMessage(const std::string& vehicle, const std::string& path) {
  return "Courbe enregistrée avec le véhicule « " + vehicle + " » dans " + path;
}

}  // namespace kelvra::power
