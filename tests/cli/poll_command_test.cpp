#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "cli_command.h"
#include "common/number_text.h"
#include "link/answer_time_estimate.h"
#include "simulator/pty_simulator.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"

namespace kelvra::test {
namespace {

// kelvra-cli poll against the simulated car idling: each decoded row printed as the tab shows
// it, and the diagnostic log written in rotation order.
TEST(PollCommand, PollsTwoPidsInRotationAndWritesTheLog) {
  simulator::PtyOptions options;
  options.latency = std::chrono::milliseconds(2);
  simulator::PtySimulator car(options);
  const std::string path = car.Start();
  const testing::TempFolder logFolder("poll");
  const std::filesystem::path log = logFolder.File("poll.log");

  const ProcessResult result =
      RunProcess(KELVRA_CLI_PATH,
                 {"poll", "--port", path, "--interface", "elm327", "--baud", "38400", "--pids",
                  "010d,010C", "--seconds", "1", "--log", log.string()},
                 {"KELVRA_DECIMAL_SEPARATOR=,"});
  std::ifstream in(log, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();

  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_NE(result.out.find("Connexion OBD établie.\nRégime (tr/mn) : 750\nVitesse (km/h) : 0\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("Réponses décodées : "), std::string::npos);
  std::istringstream lines(text.str());
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ASSERT_EQ(line.back(), '\r');
    const std::string expected = count % 2 == 0 ? "<010C>750\r" : "<010D>0\r";
    ASSERT_GE(line.size(), expected.size());
    EXPECT_EQ(line.substr(line.size() - expected.size()), expected) << line;
    EXPECT_NE(line.find(','), std::string::npos) << line;  // the date-time serial
    ++count;
  }
  EXPECT_GT(count, 10);
}

// An answer lost while polling: kelvra-cli asks again after the 2,5 s timeout, and neither the
// log nor the count of decoded answers gets a line of its own for the retry. The car reads
// 750 tr/mn until the loss and 1000 tr/mn after it, so a line repeating the old value with a
// later time stamp shows.
TEST(PollCommand, ALostAnswerAddsNoLineToTheLogNorToTheCount) {
  simulator::PtyOptions options;
  options.latency = std::chrono::milliseconds(2);
  simulator::PtySimulator car(options);
  const std::string path = car.Start();
  car.ForcePidData(0x0C, {0x0B, 0xB8});
  const std::filesystem::path log =
      std::filesystem::temp_directory_path() / ("kelvra-poll-lost-" + std::to_string(::getpid()));

  ProcessResult result;
  std::thread cli([&] {
    result = RunProcess(KELVRA_CLI_PATH,
                        {"poll", "--port", path, "--interface", "elm327", "--baud", "38400",
                         "--pids", "010C", "--seconds", "6", "--log", log.string()},
                        {"KELVRA_DECIMAL_SEPARATOR=,"});
  });
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (car.Status().requests < 20 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  car.DropNextAnswer();
  car.ForcePidData(0x0C, {0x0F, 0xA0});
  cli.join();
  std::ifstream in(log, std::ios::binary);
  std::vector<std::pair<double, std::string>> lines;  // date-time serial, value
  for (std::string line; std::getline(in, line);) {
    const size_t open = line.find('<');
    const size_t close = line.find('>');
    ASSERT_TRUE(open != std::string::npos && close != std::string::npos) << line;
    lines.emplace_back(ParseReal(line.substr(0, open)), line.substr(close + 1));
  }
  std::filesystem::remove(log);

  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_NE(result.out.find("Réponses décodées : " + std::to_string(lines.size()) + "\n"),
            std::string::npos)
      << result.out;
  size_t first = 0;
  while (first < lines.size() && lines[first].second == "750\r")
    ++first;
  ASSERT_GT(first, 0u);
  ASSERT_LT(first, lines.size());
  for (size_t i = first; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].second, "1000\r") << i;
  // The gap is the lost answer's wait, learnt from the car's answers and never shorter than its
  // floor at 38400 bauds: the first line after it is the car's next real answer.
  EXPECT_GE((lines[first].first - lines[first - 1].first) * 86400,
            (link::AnswerTimeEstimate::kSlackMs + 16) / 1000.0);
}

// The disk fills up while the log grows: the message says so and the command fails, though the
// polling itself went on. An older log of that name keeps every line, the new lines follow it, and
// the file ends on a whole line, never on one cut by the full disk.
TEST(PollCommand, ALogThatCannotBeWrittenFailsTheCommandAndKeepsWholeLines) {
  simulator::PtyOptions options;
  options.latency = std::chrono::milliseconds(2);
  simulator::PtySimulator car(options);
  const std::string path = car.Start();
  std::string older;
  for (int i = 0; i < 40; ++i)
    older += "45000,5<010C>" + std::to_string(800 + i) + "\r\n";  // about 800 bytes
  for (const std::string& before : {std::string(), older}) {
    const testing::TempFolder logFolder("poll-full");
    const std::filesystem::path log = logFolder.File("poll.log");
    SCOPED_TRACE(before.empty() ? "new log" : "older log");
    if (!before.empty())
      std::ofstream(log, std::ios::binary) << before;
    ProcessResult result;
    {
      const FileSizeLimit diskFull(before.size() + 400);  // about fifteen lines of log
      result = RunProcess(KELVRA_CLI_PATH,
                          {"poll", "--port", path, "--interface", "elm327", "--baud", "38400",
                           "--pids", "010C", "--seconds", "3", "--log", log.string()},
                          {});
    }
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("Écriture impossible dans le journal " + log.string()),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("le disque est plein"), std::string::npos) << result.err;
    std::ifstream in(log, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string written = text.str();
    ASSERT_GE(written.size(), before.size() + 300) << "new lines follow the older ones";
    EXPECT_EQ(written.substr(0, before.size()), before);
    EXPECT_EQ(written.substr(written.size() - 2), "\r\n");
    std::istringstream lines(written.substr(before.size()));
    std::string line;
    while (std::getline(lines, line))
      EXPECT_TRUE(line.ends_with("<010C>750\r")) << line;
  }
}

TEST(PollCommand, UnknownPidOrMissingListIsAUsageError) {
  const ProcessResult unknown =
      RunProcess(KELVRA_CLI_PATH, {"poll", "--port", "/dev/null", "--pids", "010C,01FF"}, {});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_NE(unknown.err.find("PID inconnu : 01FF"), std::string::npos) << unknown.err;
  const ProcessResult missing = RunProcess(KELVRA_CLI_PATH, {"poll", "--port", "/dev/null"}, {});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("--pids"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace kelvra::test
