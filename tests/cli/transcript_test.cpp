// What kelvra-cli prints, byte for byte: its output, its errors and its exit status for a set of
// command lines, compared with transcripts kept in tests/cli/transcripts. The link commands run
// the real program against the simulated car over a pseudo-terminal. Only what depends on the
// clock is masked: the times of day of the data trace, the length of a recorded run and how many
// readings fit in a polling time. Control bytes are written "\xNN".
//
// KELVRA_RECORD_TRANSCRIPTS=1 writes the transcripts anew instead of comparing: for a change that
// is meant to change what the program prints, never to make a failing comparison pass.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_command.h"
#include "simulator/car_description.h"
#include "simulator/pty_simulator.h"
#include "support/scripted_line.h"
#include "support/simulated_pull.h"
#include "support/temp_folder.h"

namespace kelvra::test {
namespace {

struct Transcript {
  std::string command;  // the command line, the temporary paths replaced by their placeholders
  int exitCode = -1;
  std::string out;
  std::string err;
};

bool Recording() {
  const char* value = std::getenv("KELVRA_RECORD_TRANSCRIPTS");
  return value != nullptr && std::string(value) == "1";
}

std::string TranscriptPath(const std::string& name) {
  return std::string(KELVRA_TRANSCRIPT_DIR) + "/" + name + ".txt";
}

// The file holds one block per command line:
//   $ kelvra-cli ARGUMENTS
//   @@ exit N
//   @@ stdout
//   ...every line written on the output...
//   @@ stderr
//   ...every line written on the error stream...
//   @@ end
std::string Serialized(const std::vector<Transcript>& transcripts) {
  std::string text;
  for (const Transcript& t : transcripts) {
    text += "$ kelvra-cli " + t.command + "\n@@ exit " + std::to_string(t.exitCode) +
            "\n@@ stdout\n" + t.out + "@@ stderr\n" + t.err + "@@ end\n";
  }
  return text;
}

std::vector<Transcript> Parsed(const std::string& text) {
  std::vector<Transcript> transcripts;
  std::istringstream in(text);
  std::string line;
  std::string* into = nullptr;
  while (std::getline(in, line)) {
    if (line.starts_with("$ kelvra-cli ")) {
      transcripts.push_back({line.substr(13), -1, {}, {}});
      into = nullptr;
    } else if (transcripts.empty()) {
      ADD_FAILURE() << "transcript without a command line: " << line;
      break;
    } else if (line.starts_with("@@ exit ")) {
      transcripts.back().exitCode = std::stoi(line.substr(8));
    } else if (line == "@@ stdout") {
      into = &transcripts.back().out;
    } else if (line == "@@ stderr") {
      into = &transcripts.back().err;
    } else if (line == "@@ end") {
      into = nullptr;
    } else if (into != nullptr) {
      *into += line + "\n";
    }
  }
  return transcripts;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  if (from.empty())
    return text;
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The control bytes of binary frames (the data trace of a mOByDic) as "\xNN", so that the
// transcripts stay text; the end of a line stays as it is.
std::string Escaped(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 && c != '\n') {
      constexpr char kHex[] = "0123456789abcdef";
      escaped += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// A part of the output that depends on the clock, and what stands for it in the transcript.
struct Mask {
  std::string pattern;
  std::string replacement;
};

// The times of day that start the lines of the data trace ("0,5>>010c").
const Mask kDataTraceTimes{R"((^|\n)[0-9]+(,[0-9]+)?(E-?[0-9]+)?(>>|<<))", "$1{heure}$4"};
// The length of a recorded run in seconds.
const Mask kRunLength{R"((^|\n)Durée : [0-9]+(,[0-9]+)? s\n)", "$1Durée : {secondes} s\n"};
// How many samples a pull gives at the pace the car answers.
const Mask kSampleCount{R"((^|\n)Échantillons : [0-9]+\n)", "$1Échantillons : {nombre}\n"};

// The adapter's answer times that kelvra-cli connect ends with.
const Mask kAnswerTimes{R"(Temps de réponse médian [0-9]+ ms, attente [0-9]+ ms)",
                        "Temps de réponse médian {ms} ms, attente {ms} ms"};

// Collects the transcripts of one test and compares them with its file, or records the file.
class TranscriptBook {
 public:
  explicit TranscriptBook(std::string name) : name_(std::move(name)) {
    if (!Recording())
      expected_ = Parsed(ReadFile(TranscriptPath(name_)));
  }
  ~TranscriptBook() {
    if (Recording()) {
      std::ofstream(TranscriptPath(name_), std::ios::binary) << Serialized(seen_);
      std::cout << "Transcripts recorded in " << TranscriptPath(name_) << std::endl;
    } else if (!::testing::Test::HasFailure()) {
      EXPECT_EQ(seen_.size(), expected_.size()) << "command lines checked in " << name_;
    }
  }

  // The result of `kelvra-cli ARGUMENTS`, the folder and the port written as placeholders and the
  // masks applied, against the transcript of the same command line.
  void Check(const std::vector<std::string>& arguments, const ProcessResult& result,
             const std::vector<std::pair<std::string, std::string>>& placeholders,
             const std::vector<Mask>& masks = {}) {
    auto normalized = [&](std::string text) {
      for (const auto& [from, to] : placeholders)
        text = Replaced(std::move(text), from, to);
      for (const Mask& mask : masks)
        text = std::regex_replace(text, std::regex(mask.pattern), mask.replacement);
      return Escaped(text);
    };
    std::string command;
    for (const std::string& argument : arguments)
      command += (command.empty() ? "" : " ") + argument;
    Transcript seen{normalized(command), result.exitCode, normalized(result.out),
                    normalized(result.err)};
    // The file format keeps whole lines.
    EXPECT_TRUE(seen.out.empty() || seen.out.ends_with('\n')) << seen.out;
    EXPECT_TRUE(seen.err.empty() || seen.err.ends_with('\n')) << seen.err;
    const size_t index = seen_.size();
    seen_.push_back(seen);
    if (Recording())
      return;
    ASSERT_LT(index, expected_.size()) << "no transcript for: " << seen.command;
    const Transcript& expected = expected_[index];
    SCOPED_TRACE("kelvra-cli " + seen.command);
    EXPECT_EQ(seen.command, expected.command);
    EXPECT_EQ(seen.exitCode, expected.exitCode) << seen.out << seen.err;
    EXPECT_EQ(seen.out, expected.out);
    EXPECT_EQ(seen.err, expected.err);
  }

 private:
  std::string name_;
  std::vector<Transcript> expected_;
  std::vector<Transcript> seen_;
};

// kelvra-cli with --data-dir on the test's folder and the comma as decimal separator, checked.
class CliTranscript {
 public:
  CliTranscript(TranscriptBook& book, const std::string& folder, std::string port = {})
      : book_(book), folder_(folder), port_(std::move(port)) {}

  ProcessResult Run(const std::string& command, const std::vector<std::string>& arguments,
                    const std::vector<Mask>& masks = {}) {
    return Checked(command, arguments, RunCliCommand(folder_, command, arguments), masks);
  }
  ProcessResult Checked(const std::string& command, const std::vector<std::string>& arguments,
                        const ProcessResult& result, const std::vector<Mask>& masks = {}) {
    std::vector<std::string> line{"--data-dir", folder_, command};
    line.insert(line.end(), arguments.begin(), arguments.end());
    book_.Check(line, result, {{folder_, "{dossier}"}, {port_, "{port}"}}, masks);
    return result;
  }

 private:
  TranscriptBook& book_;
  std::string folder_;
  std::string port_;
};

simulator::PtyOptions CarOnElm327() {
  simulator::PtyOptions options;
  options.responder.kind = simulator::InterfaceKind::Elm327;
  options.baudRate = 38400;
  options.latency = std::chrono::milliseconds(5);
  return options;
}

// One test's transcripts, on a folder of its own, against a simulated car of its own.
struct CarTranscripts {
  explicit CarTranscripts(const std::string& name,
                          const simulator::PtyOptions& options = CarOnElm327())
      : book(name), car(options), port(car.Start()), cli(book, temp.Path(), port) {}

  TranscriptBook book;
  testing::TempFolder temp{"transcript"};
  simulator::PtySimulator car;
  std::string port;
  CliTranscript cli;
};

// Sessions one after another against one idling car, through either port, with and without the
// data trace.
TEST(CliTranscripts, Connect) {
  CarTranscripts t("connect");
  CliTranscript& cli = t.cli;
  const std::string& port = t.port;
  cli.Run("connect", {"--port", port, "--baud", "38400", "--poll", "3", "--timeout", "20"},
          {kAnswerTimes});
  cli.Run("connect", {"--port", port, "--baud", "38400", "--timeout", "20", "--alt"},
          {kAnswerTimes});
  cli.Run("connect",
          {"--port", port, "--baud", "38400", "--poll", "2", "--data", "--no-response-count"},
          {kDataTraceTimes, kAnswerTimes});
  cli.Run("connect", {"--port", t.temp.File("absent"), "--timeout", "5"});
  cli.Run("connect", {"--port", t.temp.File("absent"), "--alt"});
}

TEST(CliTranscripts, ConnectToMobydic) {
  simulator::PtyOptions options = CarOnElm327();
  options.responder.kind = simulator::InterfaceKind::Mobydic;
  options.baudRate = 9600;
  CarTranscripts t("connect_mobydic", options);
  t.cli.Run("connect",
            {"--port", t.port, "--interface", "mobydic", "--baud", "9600", "--poll", "2", "--data"},
            {kDataTraceTimes, kAnswerTimes});
}

// The rows of the chosen PIDs come in rotation for as long as the polling lasts: their run is
// checked here and stands as one line in the transcript, with the count that follows it.
std::string WithRowsCollapsed(const std::string& out, const std::vector<std::string>& rotation) {
  std::istringstream lines(out);
  std::string kept;
  int rows = 0;
  bool inRun = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == rotation[rows % rotation.size()]) {
      if (!inRun)
        kept += "{lignes en rotation}\n";
      inRun = true;
      ++rows;
      continue;
    }
    if (line.starts_with("Réponses décodées : ")) {
      EXPECT_EQ(line, "Réponses décodées : " + std::to_string(rows));
      EXPECT_GE(rows, 2);
      line = "Réponses décodées : {nombre}";
    }
    kept += line + "\n";
  }
  return kept;
}

TEST(CliTranscripts, Poll) {
  CarTranscripts t("poll");
  const std::vector<std::string> args{
      "--port",    t.port,      "--baud", "38400", "--pids",
      "010d,010C", "--seconds", "1",      "--log", t.temp.File("poll.log")};
  ProcessResult result = RunCliCommand(t.temp.Path(), "poll", args);
  result.out = WithRowsCollapsed(result.out, {"Régime (tr/mn) : 750", "Vitesse (km/h) : 0"});
  t.cli.Checked("poll", args, result);
}

// A pull of the simulated car in second gear.
TEST(CliTranscripts, Record) {
  CarTranscripts t("record");
  const std::vector<std::string> args{
      "--port", t.port,   "--baud", "38400",     "--start", "2500",  "--stop",
      "4500",   "--gear", "2",      "--timeout", "20",      "--out", t.temp.File("run.txt")};
  auto child =
      std::async(std::launch::async, [&] { return RunCliCommand(t.temp.Path(), "record", args); });
  // Online after atz, ate0 and the first engine speed; the next request is the recorder's.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (t.car.RequestsSeen() < 4 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  t.car.StartPull(2, 2000);
  t.cli.Checked("record", args, child.get(), {kSampleCount, kRunLength});
}

// An engine speed that rises by a fixed step at each answer: the run has a fixed number of
// samples.
TEST(CliTranscripts, RecordScripted) {
  TranscriptBook book("record_scripted");
  const testing::TempFolder temp("transcript");
  testing::ScriptedLine line;
  line.rpm = 1500;
  line.rpmStep = 20;
  line.answerDelayMs = 10;
  const std::string port = line.Start();
  CliTranscript cli(book, temp.Path(), port);
  cli.Run("record",
          {"--port", port, "--start", "2000", "--stop", "3000", "--timeout", "30", "--out",
           temp.File("scripted.txt")},
          {kRunLength});
}

// Commands that need no interface, on a vehicle file and a pull of the simulated car.
TEST(CliTranscripts, Offline) {
  TranscriptBook book("offline");
  const testing::TempFolder temp("transcript");
  const simulator::CarDescription car = testing::KelvraComparableCar(simulator::DefaultCar());
  std::ofstream(temp.File("vehicules.ini"), std::ios::binary)
      << testing::MatchingVehicleFile(car, "Citadine");
  {
    std::ofstream run(temp.File("pull.txt"), std::ios::binary);
    for (const std::string& line : testing::SimulatedPullLines(car, 3, 1500, 20, 0.005, 7))
      run << line << "\r\n";
  }
  CliTranscript cli(book, temp.Path());
  cli.Run("folder", {});
  cli.Run("vehicle", {"list"});
  cli.Run("vehicle", {"show", "citadine"});
  cli.Run("power",
          {temp.File("pull.txt"), "--vehicle", "Citadine", "--export", temp.File("courbe.csv")});
  cli.Run("power", {temp.File("pull.txt"), "--vehicle", "Citadine", "--gear", "3", "--smoothing",
                    "4", "--sae", "--rate", "central", "--ancien-calcul-inerties"});
  cli.Run("accel", {temp.File("courbe.csv"), "--vehicle", "Citadine", "--unit", "kmhs", "--max"});
  cli.Run("accel", {temp.File("courbe.csv"), "--vehicle", "Citadine"});
}

// Every mistake on the command line of each command: the message and status 2 (1 where the
// command line is right but what it names is not there).
TEST(CliTranscripts, CommandLineMistakes) {
  TranscriptBook book("mistakes");
  const testing::TempFolder temp("transcript");
  const std::string port = temp.File("absent");
  CliTranscript cli(book, temp.Path(), port);
  const std::vector<std::pair<std::string, std::vector<std::string>>> lines{
      {"folder", {"en-trop"}},
      {"version", {"en-trop"}},
      {"connect", {}},
      {"connect", {"--port"}},
      {"connect", {"--port", port, "--interface", "elm329"}},
      {"connect", {"--port", port, "--baud", "115200"}},
      {"connect", {"--port", port, "--timeout", "0"}},
      {"connect", {"--port", port, "--timeout", "86401"}},
      {"connect", {"--port", port, "--timeout", "1,5"}},
      {"connect", {"--port", port, "--poll", "-1"}},
      {"connect", {"--port", port, "--poll"}},
      {"connect", {"--port", port, "--pids", "010C"}},
      {"connect", {"--port", port, "en-trop"}},
      {"poll", {"--port", port}},
      {"poll", {"--pids", "010C"}},
      {"poll", {"--port", port, "--pids", "010C,01FF"}},
      {"poll", {"--port", port, "--pids", "010C", "--seconds", "0"}},
      {"poll", {"--port", port, "--pids", "010C", "--seconds"}},
      {"poll", {"--port", port, "--pids", "010C", "--interface", "Elm327"}},
      {"poll", {"--port", port, "--pids", "010C", "--poll", "3"}},
      {"poll", {"--port", port, "--pids", "010C", "--log", temp.Path()}},
      {"record", {"--port", port}},
      {"record", {"--out", temp.File("run.txt")}},
      {"record",
       {"--port", port, "--out", temp.File("run.txt"), "--start", "3000", "--stop", "3000"}},
      {"record", {"--port", port, "--out", temp.File("run.txt"), "--start", "20001"}},
      {"record", {"--port", port, "--out", temp.File("run.txt"), "--stop", "nan"}},
      {"record", {"--port", port, "--out", temp.File("run.txt"), "--gear", "7"}},
      {"record", {"--port", port, "--out", temp.File("run.txt"), "--use-speed"}},
      {"record", {"--port", port, "--out", temp.File("run.txt"), "--vehicle", "Nulle"}},
      {"record", {"--port", port, "--out", temp.File("run.txt"), "--baud", "4800"}},
      {"record", {"--port", port, "--out", temp.File("run.txt"), "--pids", "010C"}},
      {"record", {"--port", port, "--out", temp.Path()}},
      {"power", {}},
      {"power", {temp.File("pull.txt")}},
      {"power", {"--vehicle", "Citadine"}},
      {"power", {temp.File("pull.txt"), "--vehicle", "Citadine", "--gear", "0"}},
      {"power", {temp.File("pull.txt"), "--vehicle", "Citadine", "--smoothing", "21"}},
      {"power", {temp.File("pull.txt"), "--vehicle", "Citadine", "--rate", "rapide"}},
      {"power", {temp.File("pull.txt"), "--vehicle", "Citadine", "--unit", "ms2"}},
      {"power", {temp.File("pull.txt"), temp.File("autre.txt"), "--vehicle", "Citadine"}},
      {"power", {temp.File("pull.txt"), "--vehicle", "Nulle"}},
      {"accel", {}},
      {"accel", {temp.File("courbe.csv")}},
      {"accel", {temp.File("courbe.csv"), "--vehicle", "Citadine", "--unit", "g"}},
      {"accel", {temp.File("courbe.csv"), "--vehicle", "Citadine", "--gear", "3"}},
      {"accel", {temp.File("courbe.csv"), "--vehicle", "Citadine"}},
      {"vehicle", {}},
      {"vehicle", {"show"}},
      {"vehicle", {"show", "Nulle"}},
      {"simulate", {"--interface", "elm329"}},
      {"simulate", {"--latency", "-1"}},
      {"simulate", {"--latency"}},
      {"simulate", {"--baud", "4800"}},
      {"simulate", {"--ecu-latency", "60001"}},
      {"simulate", {"--adapter-timeout", "3"}},
      {"simulate", {"--chip", "v2.1"}},
      {"simulate", {"--protocol", "A"}},
      {"simulate", {"--protocol", "12"}},
      {"simulate", {"--tcp", "nulle-part"}},
      {"simulate", {"--car", temp.File("absente.ini")}},
      {"simulate", {"en-trop"}},
  };
  for (const auto& [command, arguments] : lines)
    cli.Run(command, arguments);
}

}  // namespace
}  // namespace kelvra::test
