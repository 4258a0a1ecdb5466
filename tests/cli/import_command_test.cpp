// kelvra-cli import and power --pull: another logger's drive log through the real program.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli_command.h"
#include "simulator/car_description.h"
#include "support/driving_log.h"
#include "support/simulated_pull.h"

namespace kelvra::test {
namespace {

class ImportCommandTest : public ::testing::Test {
 protected:
  // Writes the store and a semicolon-separated drive log with a CRLF header. Time is printed in
  // seconds with three decimals (timeMs 1500 gives "1.500"), and engine speed, speed and throttle
  // are rounded to whole numbers by %.0f.
  ImportCommandTest() {
    std::ofstream(File("vehicules.ini"), std::ios::binary)
        << testing::MatchingVehicleFile(car, "Citadine");
    std::ofstream log(File("trajet.csv"), std::ios::binary);
    log << "Time (s);Engine RPM;Speed (km/h);Throttle (%)\r\n";
    // snprintf truncates rather than overflows if a formatted line were longer than the buffer.
    char line[96];
    for (const auto& s : drive.samples) {
      std::snprintf(line, sizeof line, "%.3f;%.0f;%.0f;%.0f\r\n", s.timeMs * 0.001, s.rpm,
                    s.speedKmh, s.throttlePercent);
      log << line;
    }
  }

  ProcessResult Run(const std::string& command, const std::vector<std::string>& arguments) const {
    return RunCliCommand(folder, command, arguments);
  }
  std::string File(const std::string& name) const { return folder + "/" + name; }
  std::string Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Takes the text from the label to the next newline, or to the end when none follows. It returns
  // "" when the label is absent, which is why the power test first checks the line is not empty.
  static std::string MaxPowerLine(const std::string& out) {
    const auto at = out.find("Puissance max/régime : ");
    return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
  }

  // Members are initialized in declaration order: car before drive, which is built from it, and
  // temp before folder, which takes its path. All four are ready before the constructor body
  // writes the files.
  simulator::CarDescription car = testing::KelvraComparableCar(simulator::DefaultCar());
  testing::DrivingLog drive = testing::OrdinaryDrive(car, 20);
  testing::TempFolder temp{"cli"};
  std::string folder = temp.Path();
};

TEST_F(ImportCommandTest, ListsThePullsAsJsonWithTheirGears) {
  const ProcessResult result =
      Run("import", {File("trajet.csv"), "--list", "--json", "--vehicle", "Citadine"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  ASSERT_EQ(result.out.front(), '[');
  std::vector<std::string> gears;
  // Each match keeps the one character after the eight-character "\"gear\": ", which is enough for
  // single-digit gears. A null gear would give "n".
  for (auto at = result.out.find("\"gear\": "); at != std::string::npos;
       at = result.out.find("\"gear\": ", at + 1))
    gears.push_back(result.out.substr(at + 8, 1));
  // Three pulls are expected, listed with gears 3, 2 and 4 in that order.
  EXPECT_EQ(gears, (std::vector<std::string>{"3", "2", "4"})) << result.out;
  EXPECT_NE(result.err.find("régime : « Engine RPM »"), std::string::npos) << result.err;
  // Without the vehicle no gear is matched.
  const ProcessResult bare = Run("import", {File("trajet.csv"), "--list", "--json"});
  EXPECT_NE(bare.out.find("\"gear\": null"), std::string::npos) << bare.out;
}

TEST_F(ImportCommandTest, APullOfTheLogGivesThePowerOfTheSamePullWrittenAsARunFile) {
  // Pull 2 is written as a run file, then its power is compared with that of the same pull taken
  // straight from the log with --pull.
  const ProcessResult imported =
      Run("import", {File("trajet.csv"), "--pull", "2", "-o", File("tirage.txt")});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  const ProcessResult fromRun =
      Run("power", {File("tirage.txt"), "--vehicle", "Citadine", "--gear", "2"});
  const ProcessResult direct = Run("power", {File("trajet.csv"), "--pull", "2", "--vehicle",
                                             "Citadine", "--png", File("courbe.png")});
  ASSERT_EQ(direct.exitCode, 0) << direct.err;
  EXPECT_NE(MaxPowerLine(direct.out), "");
  EXPECT_EQ(MaxPowerLine(direct.out), MaxPowerLine(fromRun.out));
  EXPECT_NE(direct.err.find("Tirage 2 : à "), std::string::npos) << direct.err;
  EXPECT_FALSE(Read("courbe.png").empty());
}

TEST_F(ImportCommandTest, ABadLogIsRefusedNamingTheLineAndChangesNothing) {
  std::ofstream(File("court.csv"), std::ios::binary) << "Time,RPM,Speed\n0,1000,1\n0.1,1100\n";
  // The existing output file must stay byte for byte the same after the refused import.
  std::ofstream(File("tirage.txt"), std::ios::binary) << "0;1000\r\n";
  const ProcessResult result =
      Run("import", {File("court.csv"), "--pull", "1", "-o", File("tirage.txt")});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("Ligne 3 : 2 champs au lieu de 3"), std::string::npos) << result.err;
  EXPECT_EQ(Read("tirage.txt"), "0;1000\r\n");

  // The headers "A" and "B" are not taken as columns on their own. The message must list them and
  // point to --time-column, and naming the columns explicitly makes the same file pass.
  std::ofstream(File("muet.csv"), std::ios::binary) << "A,B\n0,1000\n0.1,1100\n";
  const ProcessResult unnamed = Run("import", {File("muet.csv"), "--list"});
  EXPECT_EQ(unnamed.exitCode, 1);
  EXPECT_NE(unnamed.err.find("« A », « B »"), std::string::npos) << unnamed.err;
  EXPECT_NE(unnamed.err.find("--time-column"), std::string::npos) << unnamed.err;
  const ProcessResult named =
      Run("import", {File("muet.csv"), "--list", "--time-column", "A", "--rpm-column", "B"});
  EXPECT_EQ(named.exitCode, 0) << named.err;
}

}  // namespace
}  // namespace kelvra::test
