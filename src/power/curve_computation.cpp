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

// The fit reads engine speeds back as whole numbers, as they are recorded. line: of the run text.
double WholeRpm(float rpm, std::size_t line) {
  if (std::trunc(rpm) != rpm || !std::isfinite(rpm)) {
    throw ConversionError("Ligne " + FormatInteger(static_cast<std::int64_t>(line)) +
                          " du relevé : " + NotAWholeNumberMessage(FormatGeneral(rpm)) +
                          " Le régime d'un relevé est un nombre entier de tr/mn.");
  }
  return rpm;
}

// A stored range outside the engine speeds the chart covers would take ages to evaluate.
bool StoredRangeValid(const vehicle::StoredCurve& stored) {
  return !(stored.startRpm < 0 || stored.endRpm > kMaxStoredRpm ||
           stored.startRpm > kMaxStoredRpm || stored.endRpm < 0);
}

// Reads the run file into run and checks that the inputs can make a curve of it; the message of
// a refusal otherwise.
std::optional<std::string> ReadRun(const std::string& path, const PowerInputs& inputs,
                                   RunFileText& run) {
  std::optional<RunFileText> file = ReadRunFileText(path);
  if (!file)
    return kInvalidFileMessage;
  if (file->lines.size() > kMaxRunLines)
    return kRunTooLongMessage;
  if (!(inputs.load.constants.vehicleMass > 0))
    return kNoMassMessage;
  if (!(inputs.speedPer1000 > 0) || !std::isfinite(inputs.speedPer1000))
    return NoGearSpeedMessage(inputs.gear);
  if (inputs.smoothing < 1)
    return kNoSmoothingMessage;
  run = std::move(*file);
  return std::nullopt;
}

// A curve of an earlier version, without its correction, is corrected as the choice says now.
void TakeStoredCurve(CurveSet& next, int k, const vehicle::StoredCurve& stored,
                     const PowerInputs& inputs) {
  std::optional<CurveCorrection> kept;
  if (stored.correction)
    kept = FromStored(*stored.correction);
  next.corrections[k] = kept ? *kept : CurveCorrection::Of(inputs.correction, inputs.weather);
  next.columns[k] = stored.coefficients;
  next.r0 = static_cast<float>(stored.startRpm);
  next.rfin = static_cast<float>(stored.endRpm);
  next.ranges[k] = {next.r0, next.rfin};
}

// The engine speeds and torques (N.m) a fit reads.
struct FitPoints {
  std::vector<double> rpms;
  std::vector<double> torques;
};

// The power and torque of samples 1 .. count, each with its trace line, and the points for the
// fit. False at the first sample beyond any engine.
bool ComputeSamples(PowerWorkspace& workspace, const PowerInputs& inputs, std::size_t count,
                    FitPoints& points) {
  points.rpms.reserve(count);
  points.torques.reserve(count);
  for (std::size_t j = 1; j <= count; ++j) {
    PowerSample& sample = workspace.samples[j];
    sample.power10 = static_cast<float>(std::trunc(
        10 * static_cast<double>(SamplePower(sample, inputs.speedPer1000, inputs.load))));
    sample.torque10 = SampleTorque10(sample.power10, sample.rpm);
    if (!(std::fabs(sample.power10) < kMaxComputed10 &&
          std::fabs(sample.torque10) < kMaxComputed10))
      return false;
    workspace.trace.push_back("R:" + FormatGeneral(sample.rpm) +
                              " P:" + FormatGeneral(sample.power10 * 0.1) +
                              " C:" + FormatGeneral(sample.torque10 * 0.1));
    points.rpms.push_back(WholeRpm(sample.rpm, workspace.LineOf(j)));
    points.torques.push_back(sample.torque10 * 0.1);
  }
  return true;
}

// The set's range grows to take the run in: from its first sample to its fastest whole engine
// speed among the samples before the last two.
void WidenRange(CurveSet& next, const PowerSampleTable& samples, std::size_t count) {
  float rpmMax = 0;
  for (std::size_t j = 0; j < count; ++j)
    rpmMax = std::max(rpmMax, std::trunc(samples[j].rpm));
  next.r0 = std::min(next.r0, samples[0].rpm);
  next.rfin = std::max(next.rfin, rpmMax);
}

// Fits curve k of next to the latest run's samples (all but the first and the last), with as
// many coefficients as the smoothing asks; the message of a refusal otherwise.
std::optional<std::string> FitRunCurve(PowerWorkspace& workspace, const PowerInputs& inputs,
                                       CurveSet& next, int k) {
  const PowerSampleTable& samples = workspace.samples;
  const std::size_t count = samples.size() >= 2 ? samples.size() - 2 : 0;
  const int coefficients = std::clamp(inputs.smoothing, 0, CurveSet::kMaxCoefficients);
  if (count == 0 || count < static_cast<std::size_t>(coefficients)) {
    if (!workspace.runText.empty())
      workspace.runText.pop_back();
    return TooFewPointsMessage(count, coefficients);
  }
  FitPoints points;
  if (!ComputeSamples(workspace, inputs, count, points)) {
    workspace.runText.pop_back();
    return kOutOfBoundsMessage;
  }
  WidenRange(next, samples, count);
  next.columns[k] = FitTorqueCurve(points.rpms, points.torques, coefficients);
  // The live figures keep to the engine speeds this curve was fitted on.
  const auto [low, high] = std::minmax_element(points.rpms.begin(), points.rpms.end());
  next.ranges[k] = {static_cast<float>(*low), static_cast<float>(*high)};
  return std::nullopt;
}

// Scales and peaks beyond any engine come from a corrupted run or vehicle.
bool ScalesWithinBounds(const CurveSet& set) {
  return std::fabs(set.maxPower10) < kMaxComputed10 &&
         std::fabs(set.maxTorque10) < kMaxComputed10 &&
         std::fabs(set.peaks.power10) < kMaxComputed10 &&
         std::fabs(set.peaks.torque10) < kMaxComputed10;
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
  if (request.fromVehicle && !request.storedCurve)
    return {AddOutcome::Status::kNoStoredCurve, {}, false, {}};
  RunFileText run;
  if (request.fromVehicle) {
    if (!StoredRangeValid(*request.storedCurve))
      return Refused(kBadStoredRangeMessage);
  } else if (std::optional<std::string> refusal = ReadRun(request.runFilePath, inputs, run)) {
    return Refused(std::move(*refusal));
  }
  workspace.trace.clear();
  workspace.runText = std::move(run.lines);
  workspace.runLines = run.lineNumbers;
  std::string notice;
  if (!request.fromVehicle) {
    try {
      notice = LoadRunText(workspace.runText, workspace.samples, inputs.rate, run.lineNumbers);
    } catch (const RunRefused& refusal) {
      return Refused(refusal.what());
    }
  }
  CurveSet& set = workspace.curves;
  set.readoutEnabled = true;
  set.curveAvailable = true;
  if (set.curveCount >= CurveSet::kMaxCurves)
    return Refused(kTooManyCurvesMessage);

  // The new curve goes into a copy: a refusal from here on leaves the set as it was.
  const int k = set.curveCount;
  CurveSet next = set;
  if (request.fromVehicle) {
    TakeStoredCurve(next, k, *request.storedCurve, inputs);
  } else if (std::optional<std::string> refusal = FitRunCurve(workspace, inputs, next, k)) {
    return Refused(std::move(*refusal));
  } else {
    next.corrections[k] = CurveCorrection::Of(inputs.correction, inputs.weather);
  }
  if (!workspace.runText.empty())
    workspace.runText.pop_back();
  next.curveCount = k + 1;
  next.origins[k] = {request.fromVehicle ? 0 : inputs.gear,
                     static_cast<int>(next.columns[k].size()),
                     request.fromVehicle ? 0 : workspace.samples.size() - 2, request.fromVehicle};
  const bool grew = RaiseMaxima(next, k);
  if (!ScalesWithinBounds(next))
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
