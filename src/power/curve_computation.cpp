#include "power/curve_computation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/errors.h"
#include "common/number_text.h"
#include "common/truncation.h"
#include "power/run_text_loader.h"
#include "power/torque_fit.h"

namespace kelvra::power {
namespace {

AddOutcome Refused(std::string message) {
  return {AddOutcome::Status::kRefused, std::move(message), false, {}};
}

// The fit reads engine speeds back as whole numbers, as they are recorded.
double WholeRpm(float rpm) {
  if (std::trunc(rpm) != rpm || !std::isfinite(rpm))
    throw ConversionError("'" + FormatGeneral(rpm) + "' is not a valid integer value");
  return rpm;
}

// The scales and the statistics' peaks from the newest curve, over the set's range by 50 tr/mn.
// The samples never raise a scale: one noisy sample would squash every curve into the bottom of
// the chart.
bool RaiseMaxima(CurveSet& set, int k, double correction) {
  bool grew = false;
  for (std::int64_t rpm = static_cast<std::int64_t>(set.r0); rpm < set.rfin; rpm += 50) {
    const int n = static_cast<int>(rpm);
    const double power = EvaluateCurve(set, k, n, Quantity::kPower, correction);
    const double torque = EvaluateCurve(set, k, n, Quantity::kTorque, correction);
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

}  // namespace

std::string NoGearSpeedMessage(int gear) {
  const std::string name = gear > 0 ? " (" + FormatInteger(gear) + "e)" : std::string();
  return "Le rapport engagé" + name +
         " n'a pas de vitesse pour 1000 tr/mn : renseignez-la (ou son rapport de boîte) dans "
         "« Configuration voitures », ou choisissez un autre rapport.";
}

AddOutcome AddCurve(PowerWorkspace& workspace, const CurveRequest& request,
                    const PowerInputs& inputs) {
  CurveSet& set = workspace.curves;
  if (request.fromVehicle && !request.storedCurve)
    return {AddOutcome::Status::kNoStoredCurve, {}, false, {}};
  if (request.fromVehicle) {
    const vehicle::StoredCurve& stored = *request.storedCurve;
    if (stored.startRpm < 0 || stored.endRpm > kMaxStoredRpm || stored.startRpm > kMaxStoredRpm ||
        stored.endRpm < 0)
      return Refused(kBadStoredRangeMessage);
  }
  std::vector<std::string> runText;
  std::vector<std::size_t> lineNumbers;
  if (!request.fromVehicle) {
    auto file = ReadRunFileText(request.runFilePath);
    if (!file)
      return Refused(kInvalidFileMessage);
    if (file->lines.size() > kMaxRunLines)
      return Refused(kRunTooLongMessage);
    if (!(inputs.load.constants.vehicleMass > 0))
      return Refused(kNoMassMessage);
    if (!(inputs.speedPer1000 > 0) || !std::isfinite(inputs.speedPer1000))
      return Refused(NoGearSpeedMessage(inputs.gear));
    if (inputs.smoothing < 1)
      return Refused(kNoSmoothingMessage);
    runText = std::move(file->lines);
    lineNumbers = std::move(file->lineNumbers);
  }
  workspace.trace.clear();
  workspace.runText = std::move(runText);
  std::string notice;
  if (!request.fromVehicle) {
    try {
      notice = LoadRunText(workspace.runText, workspace.samples, inputs.rate, lineNumbers);
    } catch (const RunRefused& refusal) {
      return Refused(refusal.what());
    }
  }
  set.readoutEnabled = true;
  set.curveAvailable = true;
  if (set.curveCount >= CurveSet::kMaxCurves)
    return Refused(kTooManyCurvesMessage);

  const int k = set.curveCount;
  CurveSet next = set;
  if (request.fromVehicle) {
    next.columns[k] = request.storedCurve->coefficients;
    next.r0 = static_cast<float>(request.storedCurve->startRpm);
    next.rfin = static_cast<float>(request.storedCurve->endRpm);
    next.ranges[k] = {next.r0, next.rfin};
  } else {
    PowerSampleTable& samples = workspace.samples;
    const std::size_t count = samples.size() >= 2 ? samples.size() - 2 : 0;
    const int coefficients = std::clamp(inputs.smoothing, 0, CurveSet::kMaxCoefficients);
    if (count == 0 || count < static_cast<std::size_t>(coefficients)) {
      if (!workspace.runText.empty())
        workspace.runText.pop_back();
      return Refused(TooFewPointsMessage(count, coefficients));
    }
    std::vector<double> rpms;
    std::vector<double> torques;
    rpms.reserve(count);
    torques.reserve(count);
    for (std::size_t j = 1; j <= count; ++j) {
      PowerSample& sample = samples[j];
      sample.power10 = static_cast<float>(std::trunc(
          10 * static_cast<double>(SamplePower(sample, inputs.speedPer1000, inputs.load))));
      sample.torque10 = SampleTorque10(sample.power10, sample.rpm);
      if (!(std::fabs(sample.power10) < kMaxComputed10 &&
            std::fabs(sample.torque10) < kMaxComputed10)) {
        workspace.runText.pop_back();
        return Refused(kOutOfBoundsMessage);
      }
      workspace.trace.push_back("R:" + FormatGeneral(sample.rpm) +
                                " P:" + FormatGeneral(sample.power10 * 0.1) +
                                " C:" + FormatGeneral(sample.torque10 * 0.1));
      rpms.push_back(WholeRpm(sample.rpm));
      torques.push_back(sample.torque10 * 0.1);
    }
    float rpmMax = 0;
    for (std::size_t j = 0; j < count; ++j)
      rpmMax = std::max(rpmMax, std::trunc(samples[j].rpm));
    next.r0 = std::min(next.r0, samples[0].rpm);
    next.rfin = std::max(next.rfin, rpmMax);
    next.columns[k] = FitTorqueCurve(rpms, torques, coefficients);
    const auto [low, high] = std::minmax_element(rpms.begin(), rpms.end());
    next.ranges[k] = {static_cast<float>(*low), static_cast<float>(*high)};
  }
  if (!workspace.runText.empty())
    workspace.runText.pop_back();
  next.curveCount = k + 1;
  const bool grew = RaiseMaxima(next, k, Correction(inputs));
  if (!(std::fabs(next.maxPower10) < kMaxComputed10 &&
        std::fabs(next.maxTorque10) < kMaxComputed10 &&
        std::fabs(next.peaks.power10) < kMaxComputed10 &&
        std::fabs(next.peaks.torque10) < kMaxComputed10))
    return Refused(kOutOfBoundsMessage);
  set = std::move(next);
  return {AddOutcome::Status::kAdded, {}, grew, std::move(notice)};
}

ExportRange CurveExportRange(const PowerWorkspace& workspace) {
  const std::size_t lines = workspace.runText.size();
  if (lines == 0 || lines > workspace.samples.size()) {
    const CurveSet& set = workspace.curves;
    return {TruncToInt(std::trunc(set.r0 * 0.01) * 100),
            TruncToInt(std::trunc(set.rfin * 0.01) * 100)};
  }
  return {TruncToInt(std::trunc(workspace.samples.front().rpm * 0.01) * 100),
          TruncToInt(std::trunc(workspace.samples[lines - 1].rpm * 0.01) * 100)};
}

}  // namespace kelvra::power
