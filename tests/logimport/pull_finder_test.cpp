/*
 * Checks FindPulls on a simulated twenty-minute drive written as a phone application's CSV: it
 * must find exactly the true pulls, in their gears, and each imported pull must give the same peak
 * power as a run file written straight from the simulated samples. DriveLog writes the log,
 * Vehicle builds the power inputs for the pull's gear, and MaxPower10 computes one curve in a
 * fresh workspace. A second test checks on a synthetic log that a pull needs full throttle and a
 * large enough rise.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "logimport/engine_log.h"
#include "logimport/pull_finder.h"
#include "logimport/pull_run.h"
#include "power/curve_computation.h"
#include "power/vehicle_inputs.h"
#include "simulator/car_description.h"
#include "support/driving_log.h"
#include "support/simulated_pull.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_keys.h"
#include "vehicle/vehicle_profile.h"

namespace kelvra::logimport {
namespace {

// The drive as a phone application writes it: comma-separated, seconds, a few other columns.
std::string DriveLog(const testing::DrivingLog& drive) {
  // The units sit in the headers, and the coolant column, always 88, must be ignored by the
  // reader.
  std::string text =
      "Device Time,Engine RPM(rpm),Speed (OBD)(km/h),Throttle Position(%),Coolant(°C)\n";
  char line[128];
  for (const auto& s : drive.samples) {
    // Time to the millisecond, with engine speed, speed and throttle rounded to whole numbers.
    std::snprintf(line, sizeof line, "%.3f,%.0f,%.0f,%.0f,88\n", s.timeMs * 0.001, s.rpm,
                  s.speedKmh, s.throttlePercent);
    text += line;
  }
  return text;
}

// The vehicle as the editor holds it once the matching vehicules.ini entry is loaded.
power::VehicleInputs Vehicle(const simulator::CarDescription& car, int gear) {
  vehicle::VehicleProfile profile = vehicle::VehicleProfile::Initial();
  for (const auto& [key, value] : testing::MatchingVehicleKeys(car)) {
    // Each key is matched against the text key table, and keys absent from it are dropped.
    for (std::size_t field = 0; field < vehicle::kTextKeys.size(); ++field) {
      if (vehicle::kTextKeys[field].key == key)
        profile.texts[field] = LocalizeDecimal(value);
    }
  }
  return power::SelectedVehicleInputs(profile, gear, 12, false, "0,015");
}

// Adds the run file as a single curve; a refused curve fails the test with its message, and the
// empty workspace's maximum is still returned.
double MaxPower10(const std::string& runFile, const power::VehicleInputs& vehicle) {
  power::PowerWorkspace workspace;
  const auto outcome =
      power::AddCurve(workspace, power::CurveRequest::FromRunFile(runFile), vehicle.inputs);
  EXPECT_EQ(outcome.status, power::AddOutcome::Status::kAdded) << outcome.message;
  return workspace.curves.maxPower10;
}

TEST(PullFinder, FindsTheThreePullsOfATwentyMinuteDriveInTheirGearsAndNothingElse) {
  const auto car = testing::KelvraComparableCar(simulator::DefaultCar());
  const testing::DrivingLog drive = testing::OrdinaryDrive(car, 20);
  // At least 20 × 60 × 1000 = 1,200,000 ms of drive.
  ASSERT_GE(drive.samples.back().timeMs, 20 * 60 * 1000);
  ASSERT_EQ(drive.pulls.size(), 3u);
  testing::TempFolder folder("logimport");
  std::ofstream(folder.File("trajet.csv"), std::ios::binary) << DriveLog(drive);

  const auto log = ReadEngineLog(folder.File("trajet.csv"));
  ASSERT_TRUE(log);
  const std::vector<Pull> pulls = FindPulls(*log, car.gearSpeedsPer1000);
  ASSERT_EQ(pulls.size(), 3u);
  for (std::size_t i = 0; i < pulls.size(); ++i) {
    SCOPED_TRACE(i);
    const testing::TruePull& truth = drive.pulls[i];
    EXPECT_EQ(pulls[i].first, truth.first);
    EXPECT_EQ(pulls[i].last, truth.last);
    EXPECT_EQ(pulls[i].gear, truth.gear);
    // The same pull recorded as a run file, as the recorder writes it.
    const std::string recorded = folder.File("enregistre.txt");
    {
      std::ofstream run(recorded, std::ios::binary);
      // Every sample of the true pull, its bounds included, written directly instead of through
      // the importer.
      for (std::size_t k = truth.first; k <= truth.last; ++k) {
        const auto& s = drive.samples[k];
        run << FormatGeneral((s.timeMs - drive.samples[truth.first].timeMs) * 0.001) << ";"
            << FormatInteger(static_cast<std::int64_t>(s.rpm)) << "\r\n";
      }
    }
    // The imported run gets its file name from PullRunFileName and is written from the parsed log.
    const std::string imported = folder.File(PullRunFileName("trajet.csv", *log, pulls[i]));
    WritePullRunFile(imported, *log, pulls[i]);
    const power::VehicleInputs vehicle = Vehicle(car, truth.gear);
    const double expected = MaxPower10(recorded, vehicle);
    EXPECT_GT(expected, 500);
    // Within 0.5 %: 4.5 for a peak of 900.
    EXPECT_NEAR(MaxPower10(imported, vehicle), expected, expected * 0.005);
  }
}

TEST(PullFinder, NeedsFullThrottleWhenTheLogHasItAndARiseOfFifteenHundred) {
  // A steady rise from 2000 to 3600 tr/mn: a pull at full throttle, none at 60 %, none from 2200.
  const auto log = [](double throttle, double fromRpm) {
    EngineLog log;
    for (int i = 0; i <= 80; ++i) {
      log.timeS.push_back(i * 0.05);
      log.rpm.push_back(fromRpm + (3600 - fromRpm) * i / 80);
      log.throttlePercent.push_back(throttle);
    }
    return log;
  };
  EXPECT_EQ(FindPulls(log(100, 2000)).size(), 1u);
  EXPECT_TRUE(FindPulls(log(60, 2000)).empty());
  EXPECT_TRUE(FindPulls(log(100, 2200)).empty());
}

}  // namespace
}  // namespace kelvra::logimport
