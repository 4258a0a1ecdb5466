#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <map>

#include "cli_command.h"
#include "simulator/pty_simulator.h"
#include "simulator/vehicle_model.h"
#include "support/scripted_line.h"
#include "support/temp_folder.h"

namespace kelvra::test {
namespace {

struct Sample {
  double time;
  double rpm;
};

// Lines of time, ";" and engine speed ended by CR LF, with either decimal separator.
std::vector<Sample> ReadRunFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::vector<Sample> samples;
  std::istringstream text(bytes.str());
  std::string line;
  while (std::getline(text, line)) {
    EXPECT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\r');
    line.pop_back();
    std::replace(line.begin(), line.end(), ',', '.');
    const auto separator = line.find(';');
    samples.push_back(
        {std::stod(line.substr(0, separator)), std::stod(line.substr(separator + 1))});
  }
  return samples;
}

// Seconds the car model takes at full throttle in the gear between two engine speeds.
double ModelSeconds(int gear, double fromRpm, double toRpm) {
  simulator::VehicleModel model;
  model.StartPull(gear, fromRpm);
  double seconds = 0;
  while (model.Rpm() < toRpm && model.Pulling()) {
    model.Advance(0.001);
    seconds += 0.001;
  }
  return seconds;
}

struct PullCase {
  const char* name;
  bool useSpeed;
  double stop;
};

class RecordPullTest : public ::testing::TestWithParam<PullCase> {};

// A whole dyno pull from a script: the real program records the simulated car over a pty while it
// pulls in second gear, and the run rises at the rate the car model gives. From the vehicle speed,
// the engine speed moves in steps of one km/h (77 tr/mn in second gear), so that run is longer.
TEST_P(RecordPullTest, RecordsAFullThrottlePullBetweenTheThresholds) {
  const PullCase& c = GetParam();
  constexpr int kGear = 2;
  constexpr double kStart = 2500;
  const double step = c.useSpeed ? 1000 / 13.0 : 1;
  simulator::PtyOptions options;
  options.responder.kind = simulator::InterfaceKind::Elm327;
  options.baudRate = 38400;
  options.latency = std::chrono::milliseconds(5);
  simulator::PtySimulator car(options);
  const std::string path = car.Start();
  const testing::TempFolder temp("record");
  const std::filesystem::path folder = temp;
  // The car's second gear as the vehicle file gives it: 13 km/h at 1000 tr/mn.
  std::ofstream(folder / "vehicules.ini", std::ios::binary)
      << "[liste]\r\nSimul=Simul\r\n[Simul]\r\nv2e=13\r\n";
  const std::filesystem::path runFile = folder / "run.txt";

  std::vector<std::string> args = {"record",
                                   "--port",
                                   path,
                                   "--interface",
                                   "elm327",
                                   "--baud",
                                   "38400",
                                   "--start",
                                   "2500",
                                   "--stop",
                                   std::to_string(static_cast<int>(c.stop)),
                                   "--gear",
                                   std::to_string(kGear),
                                   "--timeout",
                                   "20",
                                   "--out",
                                   runFile.string()};
  if (c.useSpeed) {
    for (const char* arg : {"--use-speed", "--vehicle", "simul"})
      args.push_back(arg);
  }
  auto child = std::async(std::launch::async, [&] {
    return RunProcess(KELVRA_CLI_PATH, args, {"KELVRA_DATA_DIR=" + folder.string()});
  });
  // Online after atz, ate0 and the first engine speed; the next request is the recorder's.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (car.RequestsSeen() < 4 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  car.StartPull(kGear, 2000);
  const ProcessResult result = child.get();
  const std::vector<Sample> run = ReadRunFile(runFile);

  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_NE(result.out.find("Acquisition ..."), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("Échantillons : " + std::to_string(run.size())), std::string::npos)
      << result.out;
  ASSERT_GT(run.size(), 50u);
  EXPECT_EQ(run.front().time, 0);
  // The first sample is the first reading past the start and the last the last one before the
  // stop: each is at most one reading's rise away. How far apart readings are depends on how busy
  // the machine is, so the rise allowed is the largest the run itself shows between two readings.
  double largestRise = 0;
  for (size_t i = 1; i < run.size(); ++i)
    largestRise = std::max(largestRise, run[i].rpm - run[i - 1].rpm);
  const double margin = 20 + step + largestRise;
  EXPECT_GT(run.front().rpm, kStart);
  EXPECT_LT(run.front().rpm, kStart + margin);
  EXPECT_LE(run.back().rpm, c.stop);
  EXPECT_GT(run.back().rpm, c.stop - margin);
  for (size_t i = 1; i < run.size(); ++i) {
    EXPECT_GT(run[i].time, run[i - 1].time);
    EXPECT_GE(run[i].rpm, run[i - 1].rpm);
  }

  const double recorded = (run.back().rpm - run.front().rpm) / run.back().time;
  const double model =
      (run.back().rpm - run.front().rpm) / ModelSeconds(kGear, run.front().rpm, run.back().rpm);
  std::cout << "Pente enregistrée " << recorded << " tr/mn/s, modèle " << model << " tr/mn/s ("
            << run.size() << " échantillons en " << run.back().time << " s)" << std::endl;
  EXPECT_NEAR(recorded / model, 1.0, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Sources, RecordPullTest,
                         ::testing::Values(PullCase{"engine_speed", false, 4500},
                                           PullCase{"vehicle_speed", true, 5000}),
                         [](const auto& info) { return std::string(info.param.name); });

// An output that could not be written is refused before the port is even opened, rather than
// after a whole pull.
TEST(RecordCommand, AnOutputThatCannotBeWrittenIsRefusedBeforeConnecting) {
  const testing::TempFolder temp("record");
  const std::string folder = temp.Path();
  const std::string fifo = folder + "/fifo.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  for (const std::string& out : {folder + "/absent/run.txt", fifo}) {
    const ProcessResult result =
        RunProcess(KELVRA_CLI_PATH, {"record", "--port", "/dev/kelvra-no-port", "--out", out}, {});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(out), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("kelvra-no-port"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

// The output becomes unwritable during the pull (here a folder takes its name): the samples are
// kept in a file of the temporary folder, whose name is given, and the command fails.
TEST(RecordCommand, SamplesThatCannotBeWrittenAreKeptAside) {
  simulator::PtyOptions options;
  options.responder.kind = simulator::InterfaceKind::Elm327;
  options.baudRate = 38400;
  options.latency = std::chrono::milliseconds(5);
  simulator::PtySimulator car(options);
  const std::string port = car.Start();
  const testing::TempFolder temp("record");
  const std::filesystem::path folder = temp;
  const std::filesystem::path aside = folder / "secours";
  std::filesystem::create_directories(aside);
  const std::filesystem::path runFile = folder / "run.txt";
  auto child = std::async(std::launch::async, [&] {
    return RunProcess(
        KELVRA_CLI_PATH,
        {"record", "--port", port, "--interface", "elm327", "--baud", "38400", "--start", "2500",
         "--stop", "4000", "--gear", "2", "--timeout", "20", "--out", runFile.string()},
        {"KELVRA_DATA_DIR=" + folder.string(), "TMPDIR=" + aside.string()});
  });
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (car.RequestsSeen() < 4 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::filesystem::create_directory(runFile);
  car.StartPull(2, 2000);
  const ProcessResult result = child.get();

  EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
  const std::string said = "Échantillons gardés dans ";
  const auto at = result.err.find(said);
  ASSERT_NE(at, std::string::npos) << result.err;
  const std::string kept =
      result.err.substr(at + said.size(), result.err.find('\n', at) - at - said.size());
  EXPECT_EQ(std::filesystem::path(kept).parent_path(), aside);
  const std::vector<Sample> run = ReadRunFile(kept);
  EXPECT_GT(run.size(), 20u);
  EXPECT_EQ(run.front().time, 0);
}

struct BrokenRunCase {
  const char* name;
  int rpmStep;  // rise of the engine speed at each answer, from 1500 tr/mn
  std::map<int, std::string> speedAnswers;
  int lateFrom;  // every answer 3 s late from this engine-speed answer on; 0 never
  const char* stop;
  const char* timeout;
  int exitCode;
  const char* said;  // on the error stream when the run fails, on the output when it does not
  int answerDelayMs = 10;
};

class RecordBrokenRunTest : public ::testing::TestWithParam<BrokenRunCase> {};

// A pull the line spoils, over a pty against a scripted ELM327 at its real delays: whatever goes
// wrong, the samples read so far are written, and the command says why it failed; only a run
// that reached its stop speed succeeds.
TEST_P(RecordBrokenRunTest, NeverReportsSuccessForABrokenRun) {
  const BrokenRunCase& c = GetParam();
  testing::ScriptedLine line;
  line.rpm = 1500;
  line.rpmStep = c.rpmStep;
  line.answerDelayMs = c.answerDelayMs;
  line.speedAnswers = c.speedAnswers;
  line.lateMs = 3000;
  line.lateFromSpeedAnswer = c.lateFrom;
  const std::string port = line.Start();
  const testing::TempFolder temp("record-broken");
  const std::filesystem::path runFile = std::filesystem::path(temp) / "run.txt";
  const ProcessResult result =
      RunProcess(KELVRA_CLI_PATH,
                 {"record", "--port", port, "--start", "1000", "--stop", c.stop, "--timeout",
                  c.timeout, "--out", runFile.string()},
                 {"KELVRA_DATA_DIR=" + temp.Path(), "KELVRA_DECIMAL_SEPARATOR=,"});

  EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
  const std::vector<Sample> run = ReadRunFile(runFile);
  EXPECT_GT(run.size(), 5u) << result.out << result.err;
  if (c.exitCode == 0) {
    EXPECT_NE(result.out.find(c.said), std::string::npos) << result.out;
    EXPECT_EQ(result.err, "");
    ASSERT_FALSE(run.empty());
    EXPECT_LE(run.back().rpm, std::stod(c.stop));
    for (const Sample& sample : run)
      EXPECT_LT(sample.rpm, 16000);
  } else {
    EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Enregistrement incomplet écrit dans " + runFile.string() + "."),
              std::string::npos)
        << result.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RecordBrokenRunTest,
    ::testing::Values(
        // The first "?" is taken as a chip that does not understand the number of expected
        // answers, and the request is asked again at once without it; the second is a refusal.
        BrokenRunCase{"refused",
                      20,
                      {{30, "?\r\r>"}, {31, "?\r\r>"}},
                      0,
                      "6000",
                      "30",
                      1,
                      "L'interface refuse la demande de régime (?) pendant l'enregistrement."},
        BrokenRunCase{"stopped",
                      20,
                      {{30, "STOPPED\r\r>"}},
                      0,
                      "6000",
                      "30",
                      1,
                      "L'interface a interrompu la demande de régime (STOPPED) pendant "
                      "l'enregistrement."},
        BrokenRunCase{"no_data",
                      20,
                      {{30, "NO DATA\r\r>"}},
                      0,
                      "6000",
                      "30",
                      1,
                      "Le calculateur ne donne plus le régime (NO DATA) pendant "
                      "l'enregistrement."},
        // Answers that stop coming in time: after five lost in a row the link gives the
        // adapter up and restarts, which ends the pull.
        BrokenRunCase{"late",
                      20,
                      {},
                      30,
                      "6000",
                      "30",
                      1,
                      "La liaison OBD a été perdue pendant l'enregistrement."},
        // One answer lost costs the learnt wait, a hole of a few tens of milliseconds: the pull
        // goes on to its stop speed.
        BrokenRunCase{"one_lost", 20, {{30, ""}}, 0, "3000", "30", 0, "Échantillons : "},
        BrokenRunCase{"stop_not_reached",
                      0,
                      {},
                      0,
                      "6000",
                      "8",
                      1,
                      "Le régime d'arrêt (6000 tr/mn) n'est pas atteint après 8 s."},
        BrokenRunCase{"buffer_full_before_the_stop",
                      0,
                      {},
                      0,
                      "6000",
                      "120",
                      1,
                      "Tampon d'acquisition plein avant le régime d'arrêt (6000 tr/mn).",
                      0},
        BrokenRunCase{"impossible_reading",
                      20,
                      {{30, "41 0C FF FF\r\r>"}},
                      0,
                      "3000",
                      "30",
                      0,
                      "Régime impossible ignoré : 16383 tr/mn après "}),
    [](const auto& info) { return std::string(info.param.name); });

// Thresholds that cannot make a run are refused before the port is opened.
TEST(RecordCommand, StartAtOrAboveStopIsRefused) {
  const testing::TempFolder temp("record-thresholds");
  const std::string out = temp.Path() + "/run.txt";
  for (const auto& [start, stop] : {std::pair{"4500", "2500"}, std::pair{"3000", "3000"}}) {
    const ProcessResult result = RunProcess(
        KELVRA_CLI_PATH,
        {"record", "--port", "/dev/kelvra-no-port", "--start", start, "--stop", stop, "--out", out},
        {"KELVRA_DATA_DIR=" + temp.Path()});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, std::string("record : le régime de départ (--start ") + start +
                              ") doit être inférieur au régime d'arrêt (--stop " + stop +
                              "), ou --stop 0 pour enregistrer jusqu'à la durée maximale "
                              "(--timeout).\n");
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

class RecordSignalTest : public ::testing::TestWithParam<int> {};

// Stopped from the keyboard or by its parent in the middle of a pull: the samples read so far are
// written, as after a lost link, and the command ends with the signal's usual status.
TEST_P(RecordSignalTest, KeepsTheSamplesAndEndsWithTheSignalsStatus) {
  const int signal = GetParam();
  testing::ScriptedLine line;
  line.rpm = 1500;
  line.answerDelayMs = 10;
  const std::string port = line.Start();
  const testing::TempFolder temp("record-signal");
  const std::filesystem::path runFile = std::filesystem::path(temp) / "run.txt";
  testing::ChildProcess child(
      KELVRA_CLI_PATH,
      {"record", "--port", port, "--start", "1000", "--timeout", "30", "--out", runFile.string()},
      false);
  bool recording = false;
  while (const auto text = child.ReadLine(std::chrono::seconds(15))) {
    if (*text == "Acquisition ...") {
      recording = true;
      break;
    }
  }
  ASSERT_TRUE(recording);
  const auto answered = line.Answers();
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (line.Answers() < answered + 10 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  child.Signal(signal);
  EXPECT_EQ(child.Wait(std::chrono::seconds(10)), 128 + signal);
  std::string err;
  while (const auto text = child.ReadErrorLine(std::chrono::seconds(1)))
    err += *text + "\n";
  const std::string name = signal == SIGINT ? "SIGINT" : "SIGTERM";
  EXPECT_NE(err.find("Enregistrement interrompu (" + name + ")."), std::string::npos) << err;
  EXPECT_NE(err.find("Enregistrement incomplet écrit dans " + runFile.string() + "."),
            std::string::npos)
      << err;
  const std::vector<Sample> run = ReadRunFile(runFile);
  EXPECT_GE(run.size(), 10u);
  ASSERT_FALSE(run.empty());
  EXPECT_EQ(run.front().time, 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, RecordSignalTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) {
                           return std::string(info.param == SIGINT ? "SIGINT" : "SIGTERM");
                         });

TEST(RecordCommand, SpeedWithoutVehicleOrUnknownVehicleIsRefused) {
  const ProcessResult usage = RunProcess(
      KELVRA_CLI_PATH, {"record", "--port", "/dev/null", "--use-speed", "--out", "x.txt"}, {});
  EXPECT_EQ(usage.exitCode, 2);
  const testing::TempFolder temp("record-data");
  const std::filesystem::path folder = temp;
  const ProcessResult unknown =
      RunProcess(KELVRA_CLI_PATH,
                 {"record", "--port", "/dev/null", "--use-speed", "--vehicle", "Nulle", "--out",
                  (folder / "x.txt").string()},
                 {"KELVRA_DATA_DIR=" + folder.string()});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_NE(unknown.err.find("Véhicule inconnu : Nulle"), std::string::npos) << unknown.err;
}

}  // namespace
}  // namespace kelvra::test
