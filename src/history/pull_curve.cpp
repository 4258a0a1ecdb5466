/*
 * Computes one pull's fitted curve through the same AddCurve path as a curve added from a run
 * file, in a fresh workspace each call. It also copies peaks and weather fields into a PullRecord.
 */
#include "history/pull_curve.h"

#include "common/errors.h"
#include "common/number_text.h"

namespace kelvra::history {

PullCurve ComputePullCurve(const std::string& runPath, const power::PowerInputs& inputs) {
  PullCurve result;
  power::PowerWorkspace workspace;
  try {
    const power::AddOutcome outcome =
        power::AddCurve(workspace, power::CurveRequest::FromRunFile(runPath), inputs);
    // A refusal that does not throw is reported the same way as a thrown error: ok stays false and
    // only the message is set.
    if (outcome.status != power::AddOutcome::Status::kAdded) {
      result.message = outcome.message;
      return result;
    }
  } catch (const Error& error) {
    result.message = error.what();
    return result;
  }
  result.ok = true;
  result.peaks = workspace.curves.peaks;
  result.curve = power::NewestStoredCurve(workspace.curves);
  result.samples = workspace.samples.size();
  return result;
}

void SetPeaks(PullRecord& record, const PullCurve& curve) {
  // Peaks are kept in tenths, so a power10 of 1234 is stored as 123.4 cv.
  record.peakPowerCv = curve.peaks.power10 / 10.0;
  record.peakPowerRpm = curve.peaks.rpmAtMaxPower;
  record.peakTorqueNm = curve.peaks.torque10 / 10.0;
  record.peakTorqueRpm = curve.peaks.rpmAtMaxTorque;
}

void SetWeather(PullRecord& record, std::string_view pressureMbar, std::string_view temperatureC,
                std::string_view vapourMbar) {
  record.pressureHpa = ParseRealOr(pressureMbar, 0);
  record.temperatureC = ParseRealOr(temperatureC, 0);
  record.humidityMbar = ParseRealOr(vapourMbar, 0);
}

std::string CorrectionStandardKey(power::CorrectionStandard standard) {
  return std::string(power::StandardName(standard));
}

}  // namespace kelvra::history
