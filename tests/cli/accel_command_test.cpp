// kelvra-cli accel: the acceleration diagram of an exported curve, through the real program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli_command.h"

namespace kelvra::test {
namespace {

// Five gears given by their speeds per 1000 tr/mn; the sixth is unknown.
const char* const kStore =
    "[liste]\r\nClio=Clio\r\n"
    "[Clio]\r\nv1e=8\r\nv2e=14\r\nv3e=20\r\nv4e=26\r\nv5e=32\r\nv6e=0\r\nmasse=1150\r\n";

// The power-curve export: engine speed, power in cv and torque, with the point of another locale.
const char* const kCurve =
    "1000;30.2;215.1\r\n2000;45;161\r\n3000;60;140,5\r\n4000;75;131\r\n5000;85;119\r\n"
    "6000;80;93.6\r\n";

class AccelCommandTest : public ::testing::Test {
 protected:
  AccelCommandTest() {
    Write("vehicules.ini", kStore);
    Write("courbe.csv", kCurve);
  }

  ProcessResult Run(const std::vector<std::string>& arguments) const {
    return RunCliCommand(folder, "accel", arguments);
  }
  std::string File(const std::string& name) const { return folder + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(File(name), std::ios::binary) << bytes;
  }

  testing::TempFolder temp{"cli"};
  std::string folder = temp.Path();
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

TEST_F(AccelCommandTest, PrintsTheTwoResultMemos) {
  const ProcessResult result = Run({File("courbe.csv"), "--vehicle", "clio"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 12u) << result.out;
  EXPECT_EQ(lines[0], "Accélération max :");
  // 15 % lost in the transmission, and the start-up wheels (15 kg) and engine inertia
  // (0,16 kg·m²) weigh 332 kg more in first: 7,2 m/s² for the car's mass alone.
  EXPECT_TRUE(lines[1].starts_with("1°: 5,")) << lines[1];
  EXPECT_TRUE(lines[1].ends_with("m/s²")) << lines[1];
  EXPECT_EQ(lines[6], "Passage optimal des rapports :");
  EXPECT_TRUE(lines[7].starts_with("1->2 : ")) << lines[7];
  EXPECT_TRUE(lines[11].starts_with("Vmax : ")) << lines[11];
}

TEST_F(AccelCommandTest, UnitAndEnvelopeOptions) {
  const ProcessResult kmhs =
      Run({File("courbe.csv"), "--vehicle", "Clio", "--unit", "kmhs", "--max"});
  ASSERT_EQ(kmhs.exitCode, 0) << kmhs.err;
  EXPECT_TRUE(Lines(kmhs.out)[1].ends_with(" km/h/s")) << kmhs.out;
}

TEST_F(AccelCommandTest, MistakesAndBadFilesAreReported) {
  EXPECT_EQ(Run({File("courbe.csv")}).exitCode, 2);
  EXPECT_EQ(Run({File("courbe.csv"), "--vehicle", "Clio", "--unit", "g"}).exitCode, 2);
  const ProcessResult unknown = Run({File("courbe.csv"), "--vehicle", "Zoe"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_NE(unknown.err.find("Véhicule inconnu : Zoe"), std::string::npos) << unknown.err;
  const ProcessResult missing = Run({File("absent.csv"), "--vehicle", "Clio"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("Impossible de lire"), std::string::npos) << missing.err;
  Write("bad.csv", "1000;30\r\n2000;beaucoup\r\n");
  const ProcessResult bad = Run({File("bad.csv"), "--vehicle", "Clio"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("Calcul impossible : Ligne 2 des données : 'beaucoup' n'est pas un nombre "
                         "valide."),
            std::string::npos)
      << bad.err;
  // An editor's byte-order mark and a trailing blank line are no part of the curve.
  Write("edited.csv", std::string("\xEF\xBB\xBF") + kCurve + "\r\n");
  const ProcessResult edited = Run({File("edited.csv"), "--vehicle", "Clio"});
  EXPECT_EQ(edited.exitCode, 0) << edited.err;
  EXPECT_EQ(edited.out, Run({File("courbe.csv"), "--vehicle", "Clio"}).out);
}

}  // namespace
}  // namespace kelvra::test
