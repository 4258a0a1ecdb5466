/*
 * Runs kelvra-cli connect against a PtySimulator for each interface kind and line speed, and
 * requires it to go online and print an engine speed. Each case starts the simulator to get a
 * pseudo-terminal path, then passes it with the interface, speed, a poll of 2 and a timeout of 20.
 * Two further tests use a ScriptedLine that keeps echoing, and a device path that does not exist.
 */
#include <gtest/gtest.h>

#include <string>

#include "cli_command.h"
#include "simulator/pty_simulator.h"
#include "support/scripted_line.h"

namespace kelvra::test {
namespace {

// name becomes the test instance's suffix; alternative adds --alt to the command line.
struct ConnectCase {
  const char* name;
  simulator::InterfaceKind kind;
  const char* interface;
  int baud;
  bool alternative;
};

class ConnectCommandTest : public ::testing::TestWithParam<ConnectCase> {};

// The real program over a pseudo-terminal, with the 2000 ms start-up delays of a real chip.
TEST_P(ConnectCommandTest, GoesOnlineAgainstTheSimulatedCarAndReadsTheEngineSpeed) {
  const ConnectCase& c = GetParam();
  simulator::PtyOptions options;
  options.responder.kind = c.kind;
  options.baudRate = c.baud;
  options.latency = std::chrono::milliseconds(5);
  simulator::PtySimulator car(options);
  // Start returns the path of the pseudo-terminal that the program opens as its port.
  const std::string path = car.Start();

  std::vector<std::string> args = {"connect",
                                   "--port",
                                   path,
                                   "--interface",
                                   c.interface,
                                   "--baud",
                                   std::to_string(c.baud),
                                   "--poll",
                                   "2",
                                   "--timeout",
                                   "20"};
  // Only the 38400 own-port case passes --alt.
  if (c.alternative)
    args.push_back("--alt");
  // An empty environment, so no KELVRA_ settings reach the program.
  const ProcessResult result = RunProcess(KELVRA_CLI_PATH, args, {});
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_NE(result.out.find("Connexion OBD établie."), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("Régime : "), std::string::npos) << result.out;
}

// The lambda names each instance after its case, for example "elm327_9600".
INSTANTIATE_TEST_SUITE_P(
    Lines, ConnectCommandTest,
    ::testing::Values(
        ConnectCase{"elm327_9600", simulator::InterfaceKind::Elm327, "elm327", 9600, false},
        ConnectCase{"elm327_38400_own_port", simulator::InterfaceKind::Elm327, "elm327", 38400,
                    true},
        ConnectCase{"mobydic_9600", simulator::InterfaceKind::Mobydic, "mobydic", 9600, false},
        // A speed the adapter search finds on clones.
        ConnectCase{"elm327_115200", simulator::InterfaceKind::Elm327, "elm327", 115200, false}),
    [](const auto& info) { return std::string(info.param.name); });

// An adapter that goes on echoing every command after "ate0" connects all the same, and the trace
// says that it echoes.
TEST(ConnectCommand, AdapterThatKeepsEchoingConnects) {
  testing::ScriptedLine line;
  // The line echoes every command back and answers after 10 ms.
  line.echo = true;
  line.answerDelayMs = 10;
  const std::string port = line.Start();
  // Neither --interface nor --baud is given. The output must name the adapter that was found, then
  // warn that it still echoes after ATE0.
  const ProcessResult result = RunProcess(
      KELVRA_CLI_PATH, {"connect", "--port", port, "--poll", "2", "--timeout", "20"}, {});
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_NE(result.out.find("Interface ELM327 v1.5 détectée."), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("L'interface renvoie encore l'écho des commandes après ATE0"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("Connexion OBD établie."), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("Régime : 1726"), std::string::npos) << result.out;
}

TEST(ConnectCommand, PortThatCannotOpenFailsWithItsMessage) {
  // A device path that does not exist must give exit code 1 and the opening error on stderr.
  const ProcessResult result =
      RunProcess(KELVRA_CLI_PATH, {"connect", "--port", "/dev/kelvra-nowhere", "--alt"}, {});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("Erreur ouverture port."), std::string::npos) << result.err;
}

}  // namespace
}  // namespace kelvra::test
