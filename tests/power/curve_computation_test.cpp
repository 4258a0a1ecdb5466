/*
 * Exercises AddCurve on one PowerWorkspace per test. Each test writes run files of "time;rpm"
 * lines or supplies a stored vehicle curve, adds it through the fixture helpers, and checks the
 * outcome's status and message. It then checks the shared CurveSet (curve count, r0/rfin,
 * per-curve ranges, coefficient columns, peaks and scales), the samples and trace, and what
 * EvaluateCurve reads back. The workspace lives for the whole test, so successive adds accumulate
 * curves until Clear. Every refusal is checked to leave the set exactly as it was.
 */
#include "power/curve_computation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/errors.h"
#include "common/ini_file.h"
#include "run_files.h"

namespace kelvra::power {
namespace {

using Status = AddOutcome::Status;

// Fixed speed and road-load constants, so only smoothing varies between calls. Tests that need a
// gear, a rate method, a correction or a vehicle mass change the returned copy.
PowerInputs Inputs(int smoothing) {
  PowerInputs inputs;
  inputs.speedPer1000 = 30;
  inputs.smoothing = smoothing;
  vehicle::DerivedConstants& k = inputs.load.constants;
  k.aeroCoefficient = 0.0081f;
  k.rollingCoefficient = 47;
  k.inertiaCoefficient = 88.7f;
  k.transmissionLoss = 0.15f;
  k.saeFactor = 1.1f;
  inputs.load.tyreCircumference = 1.9f;
  inputs.load.wheelMass = 10;
  inputs.load.rotatingInertia = 0.15f;
  return inputs;
}

// Engine speeds rising by `step` every 0.1 s, with a slight bend so that the power peaks.
std::vector<double> Rpms(double from, int count, double step = 100) {
  // With the default step, i = 1 gives trunc(2000 + 100 − 0.4) = 2099 and i = 10 gives 2000 + 1000
  // − 40 = 2960. Each step adds 0.8 less than the one before.
  std::vector<double> rpms;
  for (int i = 0; i < count; ++i)
    rpms.push_back(std::trunc(from + step * i - 0.4 * i * i));
  return rpms;
}

// One workspace and one set of run files per test. Calls within a test stack their curves in the
// same CurveSet.
class CurveComputationTest : public ::testing::Test {
 protected:
  // Goes through test::RunLines, so the caller gives engine speeds only and the helper supplies
  // the times.
  AddOutcome AddRun(const std::vector<double>& rpms, int smoothing = 4) {
    return AddCurve(workspace, CurveRequest::FromRunFile(files.Write(test::RunLines(rpms))),
                    Inputs(smoothing));
  }
  // Raw lines let a test feed malformed times or speeds that RunLines would never produce.
  AddOutcome AddLines(const std::vector<std::string>& lines, int smoothing = 4) {
    return AddCurve(workspace, CurveRequest::FromRunFile(files.Write(lines)), Inputs(smoothing));
  }
  // The braces fill StoredCurve in order: coefficients, start speed, end speed.
  AddOutcome AddStored(std::vector<double> coefficients, int r0, int rfin) {
    return AddCurve(workspace,
                    CurveRequest::FromVehicle(vehicle::StoredCurve{coefficients, r0, rfin}),
                    Inputs(4));
  }
  // k is the curve's index in order of addition, so 0 is the first curve added.
  double Curve(int k, int rpm, Quantity q = Quantity::kTorque) const {
    return EvaluateCurve(workspace.curves, k, rpm, q);
  }

  test::RunFiles files;
  PowerWorkspace workspace;
};

// Six lines with smoothing 2 give four samples. The first sample is at the second line (2100),
// which is why the first trace entry starts with R:2100.
TEST_F(CurveComputationTest, RunOfNLinesGivesNMinusTwoSamples) {
  // The last two lines are beyond records 0..M-1: they do not reach rfin.
  const AddOutcome outcome =
      AddLines({"0;2000", "0,1;2100", "0,2;2200", "0,3;2300", "0,4;2400", "0,5;2900"}, 2);
  // The streamed message shows the refusal text if the add fails.
  ASSERT_EQ(outcome.status, Status::kAdded) << outcome.message;
  EXPECT_TRUE(outcome.scaleGrew);
  const CurveSet& set = workspace.curves;
  EXPECT_EQ(set.curveCount, 1);
  EXPECT_EQ(workspace.trace.size(), 4u);
  // rfind from position 0 returns 0 only when the entry starts with the prefix.
  EXPECT_EQ(workspace.trace[0].rfind("R:2100 P:", 0), 0u) << workspace.trace[0];
  EXPECT_EQ(workspace.runText.size(), 5u);  // the last line goes
  // r0 is the first line's speed (2000), while rfin is the line two before the last (2300), not
  // the last sample's 2400.
  EXPECT_EQ(set.r0, 2000);
  EXPECT_EQ(set.rfin, 2300);
  EXPECT_TRUE(set.readoutEnabled && set.curveAvailable);
  EXPECT_EQ(set.columns[0].size(), 2u);
  // Samples 1 to 4 hold power in tenths of cv, truncated to whole numbers.
  for (int j = 1; j <= 4; ++j) {
    EXPECT_GT(workspace.samples[j].power10, 0);
    EXPECT_EQ(workspace.samples[j].power10, std::trunc(workspace.samples[j].power10));
  }
}

// Each curve keeps the engine speeds it was fitted on (the samples used: 2100 to 2400 here), or
// the range kept with the vehicle, whatever the others widen the chart to.
TEST_F(CurveComputationTest, EachCurveKeepsItsOwnEngineSpeeds) {
  ASSERT_EQ(
      AddLines({"0;2000", "0,1;2100", "0,2;2200", "0,3;2300", "0,4;2400", "0,5;2900"}, 2).status,
      Status::kAdded);
  ASSERT_EQ(AddStored({-0.01, 200}, 1000, 7000).status, Status::kAdded);
  const CurveSet& set = workspace.curves;
  EXPECT_EQ(set.ranges[0].from, 2100);
  EXPECT_EQ(set.ranges[0].to, 2400);
  EXPECT_EQ(set.ranges[1].from, 1000);
  EXPECT_EQ(set.ranges[1].to, 7000);
  // Holds includes its upper bound: 2400 is in the range, 2401 is not.
  EXPECT_TRUE(set.ranges[0].Holds(2400) && !set.ranges[0].Holds(2401));
}

TEST_F(CurveComputationTest, RangeWidensUntilCleared) {
  AddRun(Rpms(2000, 30));
  const float rfin = workspace.curves.rfin;
  // This run lies inside the first run's range, so neither end moves.
  AddRun(Rpms(2500, 10));
  EXPECT_EQ(workspace.curves.r0, 2000);
  EXPECT_EQ(workspace.curves.rfin, rfin);
  // Sixty lines from 1500 reach past both ends, widening r0 and rfin.
  AddRun(Rpms(1500, 60));
  EXPECT_EQ(workspace.curves.r0, 1500);
  EXPECT_GT(workspace.curves.rfin, rfin);
  workspace.curves.Clear();
  AddRun(Rpms(2500, 10));
  EXPECT_EQ(workspace.curves.curveCount, 1);
  EXPECT_EQ(workspace.curves.r0, 2500);
  // After Clear, the range is the new run's alone. Index 7 is trunc(2500 + 700 − 19.6) = 3180, the
  // reading two lines before the last of ten.
  EXPECT_EQ(workspace.curves.rfin, Rpms(2500, 10)[7]);
}

TEST_F(CurveComputationTest, RefusedCurvesLeaveTheSetAsItWas) {
  ASSERT_EQ(AddRun(Rpms(2000, 30)).status, Status::kAdded);
  const CurveSet before = workspace.curves;
  // Compares the set with the snapshot taken after the first successful add.
  const auto unchanged = [&] {
    const CurveSet& set = workspace.curves;
    EXPECT_EQ(set.curveCount, before.curveCount);
    EXPECT_EQ(set.r0, before.r0);
    EXPECT_EQ(set.rfin, before.rfin);
    EXPECT_EQ(set.maxPower10, before.maxPower10);
    EXPECT_EQ(set.peaks.power10, before.peaks.power10);
    EXPECT_EQ(set.columns, before.columns);
  };
  AddOutcome outcome = AddCurve(workspace, CurveRequest::FromRunFile(files.Missing()), Inputs(4));
  EXPECT_EQ(outcome.status, Status::kRefused);
  EXPECT_EQ(outcome.message, "Fichier invalide");
  unchanged();
  // An empty path is refused with the same message as a missing file.
  EXPECT_EQ(AddCurve(workspace, CurveRequest::FromRunFile(""), Inputs(4)).message,
            "Fichier invalide");

  // Twelve coefficients need twelve samples: 13 lines give 11.
  outcome = AddRun(Rpms(1000, 13), 12);
  EXPECT_EQ(outcome.status, Status::kRefused);
  EXPECT_EQ(outcome.message,
            "Pas assez de points de mesure (11) pour un lissage de 12 : réduisez le lissage ou "
            "choisissez une plage plus longue.");
  unchanged();
  // Smoothing 0 is refused even before the sample count matters.
  EXPECT_EQ(AddRun(Rpms(1000, 2), 0).status, Status::kRefused);
  unchanged();

  // Letters in place of digits throw ConversionError rather than returning a refusal. The set must
  // still be untouched afterwards.
  EXPECT_THROW(AddLines({"0;1000", "0,1;1100", "0,2;12OO", "0,3;1300"}, 1), ConversionError);
  unchanged();
  // The fit reads engine speeds back as whole numbers.
  EXPECT_THROW(AddLines({"0;1000", "0,1;1100,5", "0,2;1200", "0,3;1300"}, 1), ConversionError);
  unchanged();
  outcome = AddLines({"0;1000", "0,1;1100", "0;1200", "0,3;1300"}, 1);
  EXPECT_EQ(outcome.status, Status::kRefused);
  EXPECT_EQ(outcome.message,
            "Temps identiques ou inversés avant et après la ligne 2 : la différence centrée est "
            "impossible.");
  unchanged();
  outcome = AddLines({"0;1000", "0,1;1100", "0,2;99999", "0,3;1300"}, 1);
  EXPECT_EQ(outcome.message,
            "Régime hors limites à la ligne 3 : 99999 tr/mn (plus de 0 et 30000 au plus).");
  unchanged();
  // Without a mass the road load is drag and rolling alone: a few cv whatever the run.
  for (const float mass : {0.0f, -1.0f, NAN}) {
    PowerInputs massless = Inputs(4);
    massless.load.constants.vehicleMass = mass;
    outcome =
        AddCurve(workspace, CurveRequest::FromRunFile(files.Write(test::RunLines(Rpms(2000, 30)))),
                 massless);
    EXPECT_EQ(outcome.message, kNoMassMessage);
    unchanged();
  }

  // A missing stored curve has its own status, kNoStoredCurve, distinct from kRefused.
  EXPECT_EQ(AddCurve(workspace, CurveRequest::FromVehicle(std::nullopt), Inputs(4)).status,
            Status::kNoStoredCurve);
  unchanged();
  // Either end of the stored range beyond 0 to 32000 tr/mn is refused.
  for (const auto& [r0, rfin] : {std::pair{-2000000000, 6000}, std::pair{1000, 2000000000}}) {
    outcome = AddStored({1}, r0, rfin);
    EXPECT_EQ(outcome.status, Status::kRefused);
    EXPECT_EQ(outcome.message, "Courbe du véhicule invalide : régimes hors de 0 à 32000 tr/mn.");
    unchanged();
  }
  // One line more than the limit of 100000.
  outcome = AddLines(std::vector<std::string>(100001, "0;1000"), 1);
  EXPECT_EQ(outcome.message, "Fichier trop long : 100000 lignes au plus.");
  unchanged();
}

TEST_F(CurveComputationTest, SeventhCurveIsTheLast) {
  // Seven runs starting at 2000, 2010 and so on keep r0 at 2000.
  for (int i = 0; i < 7; ++i)
    ASSERT_EQ(AddRun(Rpms(2000 + 10 * i, 30)).status, Status::kAdded);
  // readoutEnabled is cleared by hand to show that even a refused add sets it back.
  workspace.curves.readoutEnabled = false;
  const AddOutcome outcome = AddRun(Rpms(1000, 30));
  EXPECT_EQ(outcome.status, Status::kRefused);
  EXPECT_EQ(outcome.message, "Nombre maximal de courbes atteint, veuillez effacer.");
  EXPECT_EQ(workspace.curves.curveCount, 7);
  EXPECT_EQ(workspace.curves.r0, 2000);
  EXPECT_TRUE(workspace.curves.readoutEnabled);
  workspace.curves.Clear();
  EXPECT_EQ(AddRun(Rpms(1000, 30)).status, Status::kAdded);
}

// Each case shares one valid run file, so only the inputs cause the refusal.
TEST_F(CurveComputationTest, NoGearSpeedOrNoSmoothingIsRefusedAndChangesNothing) {
  ASSERT_EQ(AddRun(Rpms(2000, 30)).status, Status::kAdded);
  const CurveSet before = workspace.curves;
  const std::string run = files.Write(test::RunLines(Rpms(1500, 40)));
  PowerInputs noSpeed = Inputs(4);
  noSpeed.speedPer1000 = 0;
  noSpeed.gear = 6;
  PowerInputs unknownGear = noSpeed;
  // With gear 0 the message names no gear, as the second expected text shows.
  unknownGear.gear = 0;
  const struct {
    PowerInputs inputs;
    std::string message;
  } cases[] = {
      {noSpeed,
       "Le rapport engagé (6e) n'a pas de vitesse pour 1000 tr/mn : renseignez-la (ou son rapport "
       "de boîte) dans « Configuration voitures », ou choisissez un autre rapport."},
      {unknownGear,
       "Le rapport engagé n'a pas de vitesse pour 1000 tr/mn : renseignez-la (ou son rapport de "
       "boîte) dans « Configuration voitures », ou choisissez un autre rapport."},
      {Inputs(0),
       "Lissage à 0 : aucune courbe ne peut être ajustée, choisissez un lissage de 1 à 20."},
  };
  for (const auto& c : cases) {
    const AddOutcome outcome = AddCurve(workspace, CurveRequest::FromRunFile(run), c.inputs);
    EXPECT_EQ(outcome.status, Status::kRefused);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(workspace.curves.curveCount, 1);
    EXPECT_EQ(workspace.curves.r0, before.r0);
    EXPECT_EQ(workspace.curves.maxPower10, before.maxPower10);
    EXPECT_EQ(workspace.curves.peaks.power10, before.peaks.power10);
  }
}

// Engine-speed readings off by up to ±40 tr/mn make single samples' power jump far above the
// curve; the scales follow the fitted curve, as for the same curve shown from the vehicle.
TEST_F(CurveComputationTest, ScalesFollowTheFittedCurveNotNoisySamples) {
  std::vector<double> rpms = Rpms(2000, 60, 60);
  for (std::size_t i = 0; i < rpms.size(); ++i)
    rpms[i] += (i % 3 == 0 ? 40 : (i % 3 == 1 ? -40 : 0));
  // The central difference passes the readings' noise on to each sample.
  PowerInputs inputs = Inputs(6);
  // The central difference turns each reading's noise into noise in its own sample.
  inputs.rate = RateMethod::kCentral;
  const AddOutcome outcome =
      AddCurve(workspace, CurveRequest::FromRunFile(files.Write(test::RunLines(rpms))), inputs);
  ASSERT_EQ(outcome.status, Status::kAdded) << outcome.message;
  const CurveSet& set = workspace.curves;
  float samplePeak = 0;
  // Skips the first and last entries.
  for (std::size_t j = 1; j + 1 < workspace.samples.size(); ++j)
    samplePeak = std::max(samplePeak, workspace.samples[j].power10);
  EXPECT_GT(samplePeak, 1.2 * set.peaks.power10);  // the run is noisy indeed
  // The scales equal the fitted curve's peaks, not the largest noisy sample.
  EXPECT_FLOAT_EQ(set.maxPower10, static_cast<float>(set.peaks.power10));
  EXPECT_FLOAT_EQ(set.maxTorque10, static_cast<float>(set.peaks.torque10));

  // The stored copy of that curve draws at the same scales.
  const std::optional<vehicle::StoredCurve> stored = NewestStoredCurve(set);
  ASSERT_TRUE(stored);
  PowerWorkspace fromVehicle;
  ASSERT_EQ(AddCurve(fromVehicle, CurveRequest::FromVehicle(stored), Inputs(6)).status,
            Status::kAdded);
  EXPECT_NEAR(fromVehicle.curves.maxPower10, set.maxPower10, 0.001 * set.maxPower10);
  EXPECT_NEAR(fromVehicle.curves.maxTorque10, set.maxTorque10, 0.001 * set.maxTorque10);
}

TEST_F(CurveComputationTest, EachCurveKeepsItsCoefficientCount) {
  AddRun(Rpms(2000, 30), 2);
  const double earlier = Curve(0, 2800);
  AddRun(Rpms(2000, 30), 9);
  // The first curve keeps 2 coefficients after a 9-coefficient curve joins it, and its values stay
  // the same.
  EXPECT_EQ(workspace.curves.columns[0].size(), 2u);
  EXPECT_EQ(workspace.curves.columns[1].size(), 9u);
  EXPECT_EQ(Curve(0, 2800), earlier);
  EXPECT_NEAR(Curve(1, 2800), earlier, 0.02 * earlier);
}

// Torque × engine speed / 7021 gives back the power computed for each sample.
TEST_F(CurveComputationTest, PowerReadBackFromTheCurveMatchesTheSamples) {
  // Forty readings give samples 1 to 38, hence the division by 38 below.
  AddRun(Rpms(2000, 40), 6);
  double ratio = 0;
  for (std::size_t j = 1; j + 1 < 40; ++j) {
    const PowerSample& s = workspace.samples[j];
    ratio += Curve(0, static_cast<int>(s.rpm), Quantity::kPower) / s.power10;
  }
  EXPECT_NEAR(ratio / 38, 1, 0.0005);
}

TEST_F(CurveComputationTest, CorrectionFactorAppliesAtEvaluation) {
  AddRun(Rpms(2000, 30));
  PowerWorkspace corrected;
  PowerInputs inputs = Inputs(4);
  inputs.correction = CorrectionStandard::kDin70020;
  // 1013 / 921 × √(293 / 293) = 1,0998914…
  inputs.weather = {20, 921, 10};
  AddCurve(corrected, CurveRequest::FromRunFile(files.Write(test::RunLines(Rpms(2000, 30)))),
           inputs);
  // The correction is not folded into the coefficients: both fits are identical.
  EXPECT_EQ(corrected.curves.columns[0], workspace.curves.columns[0]);
  // The expected factor is rounded through float, so the stored factor is kept at float precision.
  const double din = static_cast<float>(1013.0 / 921);
  EXPECT_EQ(corrected.curves.corrections[0].standard, CorrectionStandard::kDin70020);
  EXPECT_EQ(corrected.curves.corrections[0].factor, din);
  EXPECT_NEAR(corrected.curves.peaks.power10, din * workspace.curves.peaks.power10, 1e-6);
  EXPECT_NEAR(corrected.curves.peaks.torque10, din * workspace.curves.peaks.torque10, 1e-6);
  // Scaling power by a constant factor leaves the speed of its peak unchanged.
  EXPECT_EQ(corrected.curves.peaks.rpmAtMaxPower, workspace.curves.peaks.rpmAtMaxPower);
  EXPECT_NEAR(EvaluateCurve(corrected.curves, 0, 2500, Quantity::kPower),
              din * Curve(0, 2500, Quantity::kPower), 1e-6);
}

TEST_F(CurveComputationTest, VehicleCurveTakesItsOwnRangeAndMaximaStayStrict) {
  // A single coefficient is a flat 200 N·m, so torque10 is 2000 from the range's start onward.
  ASSERT_EQ(AddStored({200}, 1000, 3000).status, Status::kAdded);
  const CurveSet& set = workspace.curves;
  EXPECT_EQ(set.curveCount, 1);
  EXPECT_EQ(set.r0, 1000);
  EXPECT_EQ(set.rfin, 3000);
  EXPECT_EQ(set.peaks.torque10, 2000);
  EXPECT_EQ(set.peaks.rpmAtMaxTorque, 1000);
  EXPECT_EQ(set.peaks.rpmAtMaxPower, 2950);
  // An equal torque met earlier in the range keeps the earlier engine speed.
  AddStored({200}, 500, 3000);
  EXPECT_EQ(set.peaks.rpmAtMaxTorque, 1000);
  EXPECT_EQ(set.peaks.rpmAtMaxPower, 2950);
  // A vehicle curve brings no run text.
  EXPECT_TRUE(workspace.runText.empty());
  // The export range follows the set's range, which the second stored curve moved down to 500.
  const ExportRange range = CurveExportRange(workspace);
  EXPECT_EQ(range.first, 500);
  EXPECT_EQ(range.last, 3000);
  // A run only widens the range; a vehicle curve replaces it.
  AddRun(Rpms(2000, 30));
  // After a run has widened the set, a stored curve still sets both ends to its own range.
  AddStored({1}, 2500, 2600);
  EXPECT_EQ(set.r0, 2500);
  EXPECT_EQ(set.rfin, 2600);
}

// "Affecter au veh." then a later selection of the vehicle shows the very curve again.
TEST_F(CurveComputationTest, StoredCurveReadsBackAsTheSameCurve) {
  // With no curve added there is nothing to store.
  EXPECT_EQ(NewestStoredCurve(workspace.curves), std::nullopt);
  AddRun(Rpms(2000, 30), 2);
  AddRun(Rpms(1900, 40), 20);
  // The newest curve is the 20-coefficient fit starting at 1900.
  const std::optional<vehicle::StoredCurve> curve = NewestStoredCurve(workspace.curves);
  ASSERT_TRUE(curve.has_value());
  EXPECT_EQ(curve->coefficients.size(), 20u);
  EXPECT_EQ(curve->startRpm, 1900);
  IniFile file(files.Path("vehicules.ini"));
  // Writes to an ini file and reads back under the same key. Exact equality at each speed from
  // 1900 to 4000 shows the coefficients survive the round trip.
  vehicle::WriteCurve(file, "A", *curve);
  const auto noTrace = [](std::string_view) {};
  PowerWorkspace shown;
  ASSERT_EQ(
      AddCurve(shown, CurveRequest::FromVehicle(vehicle::ReadCurve(file, "A", noTrace)), Inputs(4))
          .status,
      Status::kAdded);
  EXPECT_EQ(shown.curves.r0, curve->startRpm);
  EXPECT_EQ(shown.curves.rfin, curve->endRpm);
  for (int rpm = 1900; rpm <= 4000; rpm += 100)
    EXPECT_EQ(EvaluateCurve(shown.curves, 0, rpm, Quantity::kTorque), Curve(1, rpm)) << rpm;
}

TEST_F(CurveComputationTest, ExportFollowsTheRunText) {
  AddLines({"0;2050", "0,1;2150", "0,2;2260", "0,3;2370", "0,4;2480"}, 1);
  const ExportRange range = CurveExportRange(workspace);
  EXPECT_EQ(range.first, 2000);
  EXPECT_EQ(range.last, 2300);  // the line before the last one removed
}

TEST_F(CurveComputationTest, LongRunKeepsEverySample) {
  std::vector<double> rpms;
  // 3000 readings 2 tr/mn apart, from 1500 up to 7498.
  for (int i = 0; i < 3000; ++i)
    rpms.push_back(1500 + i * 2);
  ASSERT_EQ(AddRun(rpms, 20).status, Status::kAdded);
  // 3000 lines give 2998 samples, as N lines give N − 2.
  EXPECT_EQ(workspace.trace.size(), 2998u);
  // As with six lines, rfin is the reading two lines before the last.
  EXPECT_EQ(workspace.curves.rfin, 1500 + 2997 * 2);
  // A flat acceleration near constant speed: power grows with speed all the way up.
  EXPECT_GT(Curve(0, 7400, Quantity::kPower), Curve(0, 7000, Quantity::kPower));
}

}  // namespace
}  // namespace kelvra::power
