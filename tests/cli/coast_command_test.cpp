// kelvra-cli coast: coast-downs of the simulated car fitted through the real program.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cli_command.h"
#include "common/number_text.h"
#include "simulator/vehicle_model.h"
#include "support/simulated_pull.h"
#include "support/temp_folder.h"

namespace kelvra::test {
namespace {

// A coast-down from 125 to 15 km/h read ten times a second as whole km/h, stamps up to 20 ms off.
void WriteCoast(const simulator::CarDescription& car, bool returnRun, double fromKmh,
                const std::string& path) {
  // returnRun selects the opposite-direction run of the coast-down.
  simulator::VehicleModel model(car);
  model.StartCoast(fromKmh, returnRun);
  // A fixed seed per direction, 11 or 13, keeps both files the same on every run while the two
  // directions still differ.
  std::mt19937 random(returnRun ? 11 : 13);
  std::uniform_real_distribution<double> jitter(-0.02, 0.02);
  std::ofstream out(path, std::ios::binary);
  // One line every 0.1 s of model time until the model stops coasting or falls to 15 km/h.
  for (double t = 0; model.Coasting() && model.SpeedKmh() > 15; t += 0.1) {
    // The stamp is t + 0.02 ± 0.02, rounded to the millisecond, so it lands between t and t +
    // 0.04. For example, t = 0.3 with a jitter of −0.015 gives 0.305. Speed is written rounded to
    // whole km/h.
    out << FormatGeneral(std::round((t + 0.02 + jitter(random)) * 1000) / 1000) << ';'
        << FormatGeneral(std::round(model.SpeedKmh())) << "\r\n";
    model.Advance(0.1);
  }
}

// Looks for `"key": ` and parses the number after it; key.size() + 4 skips the two quotes, the
// colon and the space. A missing key fails the test and returns 0.
double JsonNumber(const std::string& json, const std::string& key) {
  const auto at = json.find("\"" + key + "\": ");
  EXPECT_NE(at, std::string::npos) << key << " in " << json;
  return at == std::string::npos ? 0 : std::stod(json.substr(at + key.size() + 4));
}

class CoastCommandTest : public ::testing::Test {
 protected:
  CoastCommandTest() {
    // The wind and slope are set on the car before both runs are written, so the two directions
    // share them.
    car.coastWindMs = 3;
    car.coastSlopePercent = 0.5;
    // Writes a vehicle store with the car named Citadine, so --vehicle Citadine finds it.
    std::ofstream(File("vehicules.ini"), std::ios::binary)
        << testing::MatchingVehicleFile(car, "Citadine");
    WriteCoast(car, false, 125, File("aller.txt"));
    WriteCoast(car, true, 125, File("retour.txt"));
  }
  std::string File(const std::string& name) const { return folder + "/" + name; }

  simulator::CarDescription car = testing::KelvraComparableCar(simulator::DefaultCar());
  testing::TempFolder temp{"cli"};
  std::string folder = temp.Path();
};

TEST_F(CoastCommandTest, OppositeRunsGiveTheCarsDragAreaAndRollingAsJson) {
  const ProcessResult result = RunCliCommand(
      folder, "coast", {File("aller.txt"), File("retour.txt"), "--vehicle", "Citadine", "--json"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The drag area must match within 3 % and the rolling coefficient within 10 %.
  EXPECT_NEAR(JsonNumber(result.out, "SCx_m2"), car.dragAreaM2, 0.03 * car.dragAreaM2);
  EXPECT_NEAR(JsonNumber(result.out, "rolling"), car.rollingCoefficient,
              0.1 * car.rollingCoefficient);
  // F2 in N per (km/h)²: ½·ρ·SCx / 3,6².
  EXPECT_NEAR(JsonNumber(result.out, "F2_N_per_kmh2"),
              0.5 * car.airDensity * car.dragAreaM2 / 12.96, 0.001);
  // F0 and F1 are only required to be present; JsonNumber fails the test if one is missing.
  for (const char* key : {"F0_N", "F1_N_per_kmh"})
    JsonNumber(result.out, key);
}

TEST_F(CoastCommandTest, OneRunPrintsItsCoefficientsBesideTheTypedValues) {
  const ProcessResult result =
      RunCliCommand(folder, "coast", {File("aller.txt"), "--vehicle", "Citadine"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The typed values print with a decimal comma, as set by RunCliCommand's environment.
  for (const char* line : {"F0 = ", "F1 = ", "F2 = ", "SCx = ", "m² (saisi : 0",
                           "Coefficient de roulement = ", "(saisi : 0,015)"})
    EXPECT_NE(result.out.find(line), std::string::npos) << line << " in " << result.out;
}

TEST_F(CoastCommandTest, RefusedRunsAndBadArgumentsSaySoInFrench) {
  // A run from only 50 km/h must be refused with exit code 1, its message on stderr and nothing on
  // stdout.
  WriteCoast(car, false, 50, File("court.txt"));
  const ProcessResult shortRun =
      RunCliCommand(folder, "coast", {File("court.txt"), "--vehicle", "Citadine"});
  EXPECT_EQ(shortRun.exitCode, 1);
  EXPECT_NE(shortRun.err.find("Décélération trop courte"), std::string::npos) << shortRun.err;
  EXPECT_TRUE(shortRun.out.empty()) << shortRun.out;
  const ProcessResult unknown =
      RunCliCommand(folder, "coast", {File("aller.txt"), "--vehicle", "Inconnue"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_NE(unknown.err.find("Véhicule inconnu"), std::string::npos) << unknown.err;
  // Three files is a usage error. It gives exit code 2, apart from the 1 given for refused data.
  const ProcessResult three = RunCliCommand(
      folder, "coast",
      {File("aller.txt"), File("aller.txt"), File("aller.txt"), "--vehicle", "Citadine"});
  EXPECT_EQ(three.exitCode, 2);
}

}  // namespace
}  // namespace kelvra::test
