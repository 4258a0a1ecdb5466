/*
 * Runs kelvra-cli detect against simulated adapters and checks the line that names what it found.
 * A parameterized test covers three kinds at four serial speeds over a pseudo-terminal. Another
 * test reaches each kind through a TCP relay. Two more check a line with nothing behind it and a
 * device path that does not exist. The last output line has the form "<identity> sur <port>",
 * followed by " à <speed> bauds" for serial lines.
 */
#include <gtest/gtest.h>

#include <string>

#include "cli_command.h"
#include "simulator/pty_device.h"
#include "simulator/pty_simulator.h"
#include "simulator/tcp_relay.h"

namespace kelvra::test {
namespace {

struct DetectCase {
  const char* name;
  simulator::InterfaceKind kind;
  int baud;
  const char* found;  // the identity said
};

class DetectCommandTest : public ::testing::TestWithParam<DetectCase> {};

// The real program against the simulated car, which understands only a line set at its own speed:
// the detection must go through the wrong speeds (heard as noise) to the right one.
TEST_P(DetectCommandTest, FindsTheSimulatedCarAtItsSpeedAndKind) {
  const DetectCase& c = GetParam();
  simulator::PtyOptions options;
  options.responder.kind = c.kind;
  options.baudRate = c.baud;
  options.latency = std::chrono::milliseconds(5);
  simulator::PtySimulator car(options);
  const std::string path = car.Start();

  // Only the port is given, so the program must find the speed and the kind by itself.
  const ProcessResult result = RunProcess(KELVRA_CLI_PATH, {"detect", "--port", path}, {});
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  // For example, "mOByDic sur <path> à 9600 bauds\n" for the mobydic_9600 case.
  const std::string expected =
      std::string(c.found) + " sur " + path + " à " + std::to_string(c.baud) + " bauds\n";
  EXPECT_TRUE(result.out.ends_with(expected)) << result.out;
  // Every speed tried before the car's was heard as noise.
  EXPECT_EQ(car.NoiseAnswers() > 0, c.baud != 38400) << result.out;
}

// Three kinds at 38400, 9600, 115200 and 500000 bauds: twelve cases.
INSTANTIATE_TEST_SUITE_P(
    Cars, DetectCommandTest,
    ::testing::Values(
        DetectCase{"elm327_38400", simulator::InterfaceKind::Elm327, 38400, "ELM327 v1.5"},
        DetectCase{"elm327_9600", simulator::InterfaceKind::Elm327, 9600, "ELM327 v1.5"},
        DetectCase{"elm327_115200", simulator::InterfaceKind::Elm327, 115200, "ELM327 v1.5"},
        DetectCase{"elm327_500000", simulator::InterfaceKind::Elm327, 500000, "ELM327 v1.5"},
        DetectCase{"elm323_38400", simulator::InterfaceKind::Elm323, 38400, "ELM323 v2.0"},
        DetectCase{"elm323_9600", simulator::InterfaceKind::Elm323, 9600, "ELM323 v2.0"},
        DetectCase{"elm323_115200", simulator::InterfaceKind::Elm323, 115200, "ELM323 v2.0"},
        DetectCase{"elm323_500000", simulator::InterfaceKind::Elm323, 500000, "ELM323 v2.0"},
        DetectCase{"mobydic_38400", simulator::InterfaceKind::Mobydic, 38400, "mOByDic"},
        DetectCase{"mobydic_9600", simulator::InterfaceKind::Mobydic, 9600, "mOByDic"},
        DetectCase{"mobydic_115200", simulator::InterfaceKind::Mobydic, 115200, "mOByDic"},
        DetectCase{"mobydic_500000", simulator::InterfaceKind::Mobydic, 500000, "mOByDic"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DetectCommand, FindsTheSimulatedWifiAdapterOfEachKind) {
  // No baudRate is set here; over TCP the output names no speed.
  for (auto kind : {simulator::InterfaceKind::Elm327, simulator::InterfaceKind::Mobydic}) {
    simulator::PtyOptions options;
    options.responder.kind = kind;
    options.latency = std::chrono::milliseconds(5);
    simulator::PtySimulator car(options);
    car.Start();
    simulator::TcpRelay relay(car, "127.0.0.1", 0);
    relay.Start();
    const ProcessResult result =
        RunProcess(KELVRA_CLI_PATH, {"detect", "--port", relay.PortName()}, {});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string identity =
        kind == simulator::InterfaceKind::Mobydic ? "mOByDic" : "ELM327 v1.5";
    EXPECT_TRUE(result.out.ends_with(identity + " sur " + relay.PortName() + "\n")) << result.out;
  }
}

// A line with nothing behind it: every speed is tried both ways, then the search says so.
TEST(DetectCommand, SaysNoAdapterWasFoundOnASilentLineAfterEveryTry) {
  // Opened with nothing answering on it, so no try can succeed.
  simulator::PtyDevice line;
  line.Open();
  const ProcessResult result =
      RunProcess(KELVRA_CLI_PATH, {"detect", "--port", line.SlavePath()}, {});
  EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
  // The search makes eight tries in all. The last is at 500000 bauds for mOByDic, and it must be
  // reported before the final "not found" line.
  EXPECT_NE(result.out.find("Essai 8/8 : " + line.SlavePath() + " à 500000 bauds, mOByDic\n"),
            std::string::npos)
      << result.out;
  EXPECT_TRUE(result.out.ends_with("Aucun adaptateur trouvé\n")) << result.out;
}

TEST(DetectCommand, SaysWhyAPortCouldNotBeTried) {
  const ProcessResult result =
      RunProcess(KELVRA_CLI_PATH, {"detect", "--port", "/dev/kelvra-missing"}, {});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(result.out.ends_with("Aucun adaptateur trouvé\n")) << result.out;
  EXPECT_NE(result.err.find("/dev/kelvra-missing n'existe pas"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace kelvra::test
