// kelvra-cli record --curve and history: pulls of the simulated car over a pty kept in the
// history, listed, shown, exported and put in the bin.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "cli_command.h"
#include "history/history_store.h"
#include "history/repeatability.h"
#include "simulator/pty_simulator.h"
#include "support/simulated_pull.h"
#include "support/temp_folder.h"

namespace kelvra::test {
namespace {

// Each test gets its own temporary data folder holding a vehicle store for the simulated car named
// Citadine. The record and history commands both run against that folder.
class HistoryCommandTest : public ::testing::Test {
 protected:
  HistoryCommandTest() {
    std::ofstream(folder + "/vehicules.ini", std::ios::binary)
        << testing::MatchingVehicleFile(car, "Citadine");
  }

  // One pull in third from 1500 tr/mn, recorded between 2000 and 6300 tr/mn with --curve.
  ProcessResult RecordPull(simulator::PtyOptions options) {
    // The kind and car are overwritten, so every pull uses ELM327 and this fixture's car whatever
    // options the caller passes.
    options.responder.kind = simulator::InterfaceKind::Elm327;
    options.car = car;
    simulator::PtySimulator sim(options);
    const std::string port = sim.Start();
    // The program blocks until the pull is recorded, so it runs on another thread while this one
    // drives the simulator. The captured references stay valid because child.get() returns before
    // sim and port go out of scope.
    auto child = std::async(std::launch::async, [&] {
      return RunCliCommand(folder, "record",
                           {"--port", port, "--interface", "elm327", "--baud", "38400", "--start",
                            "2000", "--stop", "6300", "--gear", "3", "--vehicle", "Citadine",
                            "--curve", "--timeout", "60", "--out", folder + "/run.txt"});
    });
    // Waits up to 30 s for at least four requests, so the program is polling before the pull
    // starts below the 2000 tr/mn start threshold.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (sim.RequestsSeen() < 4 && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    sim.StartPull(3, 1500);
    // Waits for the program to exit and returns its output.
    return child.get();
  }

  ProcessResult History(const std::vector<std::string>& arguments) {
    return RunCliCommand(folder, "history", arguments);
  }

  simulator::CarDescription car = testing::KelvraComparableCar(simulator::DefaultCar());
  testing::TempFolder temp{"cli-history"};
  std::string folder = temp.Path();
};

// Parses the number after the peak-power title. It returns 0 when the title is absent, which makes
// EXPECT_NEAR fail.
double PeakOf(const std::string& out) {
  const std::string title = "Puissance max/régime : ";
  const auto at = out.find(title);
  return at == std::string::npos ? 0.0 : std::stod(out.substr(at + title.size()));
}

TEST_F(HistoryCommandTest, ThreePullsPrintTheirPeaksAndAgreeWithinOnePercent) {
  // The true peak power of the car model over the recorded 2000–6300 tr/mn range.
  const testing::TruePeak truth = testing::TruePeakPower(car, 2000, 6300);
  // The first at a real chip's pace: the engine computer's latency and the line's speed.
  simulator::PtyOptions realTiming;
  // The first pull has 40 ms of engine-computer latency; the other two run with the 5 ms
  // pseudo-terminal latency.
  realTiming.responder.timing.ecuLatency = std::chrono::milliseconds(40);
  simulator::PtyOptions fast;
  fast.latency = std::chrono::milliseconds(5);
  for (const simulator::PtyOptions& options : {realTiming, fast, fast}) {
    const ProcessResult result = RecordPull(options);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    // Each printed peak must fall within 3 % of the model's true peak.
    EXPECT_NEAR(PeakOf(result.out), truth.cv, truth.cv * 0.03) << result.out;
    EXPECT_NE(result.out.find("Couple max/régime : "), std::string::npos);
    EXPECT_NE(result.out.find("ajouté à l'historique"), std::string::npos);
  }

  const ProcessResult list = History({"list", "--json"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  // After three pulls the JSON must hold ids 1 and 3 and every listed field.
  for (const char* key :
       {"\"id\": 3", "\"id\": 1", "\"vehicle\": \"Citadine\"", "\"gear\": 3", "\"peak_power_cv\": ",
        "\"peak_power_rpm\": ", "\"peak_torque_nm\": ", "\"samples\": ", "\"date\": \""}) {
    EXPECT_NE(list.out.find(key), std::string::npos) << key << '\n' << list.out;
  }
  EXPECT_LT(list.out.find("\"id\": 3"), list.out.find("\"id\": 1"));  // newest first
  // Equal only when the first comma in the output is followed by a space. A decimal comma
  // appearing earlier would break the equality.
  EXPECT_EQ(list.out.find(','), list.out.find(", "));  // numbers with a point, not a comma

  // Reads the store directly, filtered to Citadine, and requires all three pulls to agree within 1
  // % on power and on torque.
  const auto figures = history::ComputeRepeatability(
      history::HistoryStore(history::HistoryFolder(folder)).List(std::string("Citadine")));
  ASSERT_TRUE(figures);
  EXPECT_EQ(figures->pulls, 3);
  EXPECT_LT(figures->powerSpreadPercent, 1.0) << figures->powerSpreadCv;
  EXPECT_LT(figures->torqueSpreadPercent, 1.0) << figures->torqueSpreadNm;
}

TEST_F(HistoryCommandTest, ShowExportAndDeleteAPull) {
  // Filled directly, so show, export and delete need no recorded pull.
  history::HistoryStore store(history::HistoryFolder(folder));
  history::PullRecord record;
  record.date = "2026-12-13 05:00:00";
  record.vehicle = "Citadine";
  record.gear = 3;
  record.peakPowerCv = 111.4;
  record.note = "après filtre à air";
  // The samples are stored as given; the export must write them back one per line, each ended by
  // CR LF.
  store.Add(record, {"0;2000", "0,05;2031", "0,1;2062"});

  const ProcessResult show = History({"show", "1"});
  ASSERT_EQ(show.exitCode, 0) << show.err;
  EXPECT_NE(show.out.find("Puissance max : 111,4 cv"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("Note : après filtre à air"), std::string::npos) << show.out;

  ASSERT_EQ(History({"export", "1", folder + "/copie.txt"}).exitCode, 0);
  std::ifstream copy(folder + "/copie.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}),
            "0;2000\r\n0,05;2031\r\n0,1;2062\r\n");

  ASSERT_EQ(History({"delete", "1"}).exitCode, 0);
  EXPECT_TRUE(store.List().empty());
  // Deleting moves the pull's file into the store's corbeille folder instead of leaving it in the
  // list.
  EXPECT_TRUE(std::filesystem::exists(history::HistoryFolder(folder) + "/corbeille/essai-1.txt"));

  // Exit code 1 is expected for a pull that does not exist, 2 for bad usage. The expected text
  // must appear on stderr.
  struct Refusal {
    std::vector<std::string> arguments;
    int exitCode;
    const char* says;
  };
  for (const Refusal& r : std::vector<Refusal>{
           {{"show", "1"}, 1, "Essai inconnu : 1"},
           {{"delete", "1"}, 1, "Essai inconnu : 1"},
           {{"show", "x"}, 2, "Numéro d'essai invalide"},
           {{"export", "1"}, 2, "Usage"},
           {{"list", "--bad"}, 2, "Argument inattendu"},
           {{}, 2, "Usage"},
       }) {
    const ProcessResult result = History(r.arguments);
    EXPECT_EQ(result.exitCode, r.exitCode) << result.err;
    EXPECT_NE(result.err.find(r.says), std::string::npos) << result.err;
  }
}

}  // namespace
}  // namespace kelvra::test
