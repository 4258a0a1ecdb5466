// How kelvra-cli's link sessions end: one after another on the same simulated car, a peer that
// hangs up, and a link lost in the middle of a recorded pull. The real program over a pty, at the
// real 2000 ms start delays.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "cli_command.h"
#include "simulator/pty_simulator.h"
#include "support/temp_folder.h"

namespace kelvra::test {
namespace {

using Clock = std::chrono::steady_clock;

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Waits until the car has seen this many requests (at most 20 s).
void WaitForRequests(simulator::PtySimulator& car, std::uint64_t requests) {
  const auto giveUp = Clock::now() + std::chrono::seconds(20);
  while (car.RequestsSeen() < requests && Clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

std::vector<std::string> WithPort(std::vector<std::string> args, bool own) {
  if (own)
    args.push_back("--alt");
  return args;
}

class LinkSessions : public ::testing::TestWithParam<bool> {};

// Each session ends with the last answer let in, so the next one finds a clean line: the same
// command works every time, through either port.
TEST_P(LinkSessions, PollSessionsInARowAgainstOneCar) {
  simulator::PtyOptions options;
  options.baudRate = 9600;  // the speed kelvra-cli opens at when none is given
  options.latency = std::chrono::milliseconds(30);  // answers still on their way at the end
  simulator::PtySimulator car(options);
  const std::string path = car.Start();
  for (int session = 0; session < 2; ++session) {
    const ProcessResult result = RunProcess(KELVRA_CLI_PATH,
                                            WithPort({"poll", "--port", path, "--pids", "010C,010D",
                                                      "--seconds", "2", "--timeout", "20"},
                                                     GetParam()),
                                            {"KELVRA_DECIMAL_SEPARATOR=,"});
    EXPECT_EQ(result.exitCode, 0) << "session " << session << "\n" << result.out << result.err;
    EXPECT_EQ(Count(result.out, "Connexion OBD établie."), 1) << result.out;
    EXPECT_EQ(Count(result.out, "Timeout."), 0) << result.out;
  }
}

// The adapter unplugged in the middle of the polling: one error, the port closed, and the
// command ends on that event, not at its time limit, with a French message and exit 1.
TEST_P(LinkSessions, PeerThatHangsUpEndsTheCommand) {
  simulator::PtyOptions options;
  options.baudRate = 9600;  // the speed kelvra-cli opens at when none is given
  options.latency = std::chrono::milliseconds(5);
  simulator::PtySimulator car(options);
  const std::string path = car.Start();
  auto child = std::async(std::launch::async, [&] {
    return RunProcess(
        KELVRA_CLI_PATH,
        WithPort({"connect", "--port", path, "--poll", "1000000", "--timeout", "60"}, GetParam()),
        {});
  });
  WaitForRequests(car, 20);
  car.HangUp();
  const ProcessResult result = child.get();
  EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
  EXPECT_NE(result.err.find("Le port s'est fermé avant la fin"), std::string::npos) << result.err;
  EXPECT_LE(Count(result.out, "Erreur sur le port."), 1) << result.out.substr(0, 2000);
  EXPECT_EQ(Count(result.out, "Fermeture du port..."), 1) << result.out.substr(0, 2000);
  EXPECT_LT(result.out.size(), 100000u);
  // The time limit would have said how many engine speeds came in the 60 s.
  EXPECT_EQ(result.err.find("demandé(s) en 60 s"), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Ports, LinkSessions, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OwnPort" : "Component"; });

// A bus error in the middle of the pull restarts the link: the run is cut short, so record says
// so and exits 1 instead of reporting a finished run.
TEST(RecordSession, LinkLostDuringThePullIsAFailure) {
  simulator::PtyOptions options;
  options.baudRate = 9600;  // the speed kelvra-cli opens at when none is given
  options.latency = std::chrono::milliseconds(5);
  simulator::PtySimulator car(options);
  const std::string path = car.Start();
  const testing::TempFolder temp("lost");
  const std::filesystem::path folder = temp;
  const std::filesystem::path runFile = folder / "run.txt";
  auto child = std::async(std::launch::async, [&] {
    return RunProcess(KELVRA_CLI_PATH,
                      {"record", "--port", path, "--start", "2500", "--stop", "6000", "--gear", "2",
                       "--timeout", "30", "--out", runFile.string()},
                      {"KELVRA_DATA_DIR=" + folder.string()});
  });
  WaitForRequests(car, 4);
  car.StartPull(2, 2000);
  // Well into the recording (above the start at 2500 tr/mn).
  const auto giveUp = Clock::now() + std::chrono::seconds(20);
  while (car.Status().rpm < 3500 && Clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  car.InjectBusReport(simulator::BusReport::BusError);
  const ProcessResult result = child.get();
  EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
  EXPECT_NE(result.err.find("La liaison OBD a été perdue pendant l'enregistrement."),
            std::string::npos)
      << result.err;
  EXPECT_EQ(result.out.find("Durée maximale atteinte"), std::string::npos) << result.out;
}

// Online, but the engine control unit answers nothing usable: the time-out says what happened,
// not that the link is down.
TEST(ConnectSession, OnlineButOutOfTimeSaysWhatTimedOut) {
  simulator::PtyOptions options;
  options.baudRate = 9600;  // the speed kelvra-cli opens at when none is given
  options.latency = std::chrono::milliseconds(5);
  simulator::PtySimulator car(options);
  const std::string path = car.Start();
  auto child = std::async(std::launch::async, [&] {
    return RunProcess(KELVRA_CLI_PATH,
                      {"connect", "--port", path, "--poll", "1000000", "--timeout", "8"}, {});
  });
  const ProcessResult result = child.get();
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err.find("La liaison OBD n'est pas établie"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("Liaison OBD établie, mais "), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("sur 1000000 demandé(s) en 8 s"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace kelvra::test
