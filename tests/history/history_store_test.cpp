// The history of pulls: one run file and one index line per pull, written whole under the lock.
#include "history/history_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "common/file_access.h"
#include "support/temp_folder.h"

namespace kelvra::history {
namespace {

// Fixed values except vehicle, gear and peak power; samples matches the three lines of kRun.
PullRecord Pull(const std::string& vehicle, int gear, double cv) {
  PullRecord record;
  record.date = "2026-12-13 04:45:12";
  record.vehicle = vehicle;
  record.gear = gear;
  record.startRpm = 1500;
  record.stopRpm = 6500;
  record.pressureHpa = 990;
  record.temperatureC = 20.5;
  record.humidityMbar = 50;
  record.correction = "none";
  record.peakPowerCv = cv;
  record.peakPowerRpm = 5750;
  record.peakTorqueNm = 151.25;
  record.peakTorqueRpm = 4000;
  record.samples = 3;
  return record;
}

// Run lines with comma decimals; written with CRLF endings they take 29 bytes, the size
// ExpectWhole checks.
const std::vector<std::string> kRun{"0;1500", "0,05;1530", "0,1;1561"};

std::string Read(const std::string& path) {
  // Binary mode keeps the "\r\n" endings as written.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(HistoryStore, KeepsEachPullWithItsRunAndListsTheNewestFirst) {
  testing::TempFolder temp("history");
  HistoryStore store(HistoryFolder(temp.Path()));
  EXPECT_TRUE(store.List().empty());  // no folder yet
  // The vehicle holds a semicolon, quotes and a percent sign, and the note a semicolon and a
  // newline; the read-back below shows they survive the semicolon-separated index.
  PullRecord first = Pull("Clio; \"RS\" 100%", 3, 111.5);
  first.note = "après filtre à air;\nligne 2";
  const PullRecord a = store.Add(first, kRun);
  const PullRecord b = store.Add(Pull("Golf", 2, 150), kRun);
  const PullRecord c = store.Add(Pull("Clio; \"RS\" 100%", 3, 112), kRun);
  // Numbers start at 1 and go up by one per pull.
  EXPECT_EQ(a.id, 1);
  EXPECT_EQ(b.id, 2);
  EXPECT_EQ(c.id, 3);
  EXPECT_EQ(Read(store.RunPath(1)), "0;1500\r\n0,05;1530\r\n0,1;1561\r\n");

  // Read back by another store, as after a restart.
  HistoryStore again(store.Folder());
  const std::vector<PullRecord> all = again.List();
  ASSERT_EQ(all.size(), 3u);
  // List returns the newest first.
  EXPECT_EQ(all[0].id, 3);
  EXPECT_EQ(all[2].id, 1);
  const PullRecord& read = all[2];
  EXPECT_EQ(read.vehicle, first.vehicle);
  EXPECT_EQ(read.note, first.note);
  EXPECT_EQ(read.date, first.date);
  EXPECT_DOUBLE_EQ(read.temperatureC, 20.5);
  EXPECT_DOUBLE_EQ(read.peakPowerCv, 111.5);
  EXPECT_DOUBLE_EQ(read.peakTorqueNm, 151.25);
  EXPECT_EQ(read.peakPowerRpm, 5750);
  EXPECT_EQ(read.gear, 3);
  EXPECT_EQ(read.correction, "none");
  // With a vehicle name, List keeps only that vehicle's pulls.
  EXPECT_EQ(again.List(std::string("Golf")).size(), 1u);
  EXPECT_EQ(again.List(std::string("Clio; \"RS\" 100%")).size(), 2u);
  EXPECT_FALSE(again.Find(9));
}

TEST(HistoryStore, ANoteADeletionToTheBinAndARestore) {
  testing::TempFolder temp("history");
  HistoryStore store(HistoryFolder(temp.Path()));
  store.Add(Pull("Clio", 3, 110), kRun);
  store.Add(Pull("Clio", 3, 111), kRun);
  EXPECT_TRUE(store.SetNote(1, "après filtre à air"));
  // SetNote and Find report an unknown number as false or empty rather than failing.
  EXPECT_FALSE(store.SetNote(7, "x"));
  EXPECT_EQ(store.Find(1)->note, "après filtre à air");

  const std::optional<PullRecord> deleted = store.Delete(1);
  ASSERT_TRUE(deleted);
  EXPECT_EQ(store.List().size(), 1u);
  // Deleting removes the run file too, and a second Delete of the same number finds nothing.
  EXPECT_FALSE(std::filesystem::exists(store.RunPath(1)));
  EXPECT_FALSE(store.Delete(1));
  // A pull in the bin keeps its number: the next one does not take it.
  EXPECT_EQ(store.Add(Pull("Clio", 3, 112), kRun).id, 3);

  // Restore brings back the note and the run file; a second Restore is refused.
  EXPECT_TRUE(store.Restore(*deleted));
  EXPECT_FALSE(store.Restore(*deleted));  // already back
  ASSERT_TRUE(store.Find(1));
  EXPECT_EQ(store.Find(1)->note, "après filtre à air");
  EXPECT_EQ(Read(store.RunPath(1)), "0;1500\r\n0,05;1530\r\n0,1;1561\r\n");
}

TEST(HistoryStore, LinesThatAreNoRecordAreLeftOut) {
  testing::TempFolder temp("history");
  HistoryStore store(HistoryFolder(temp.Path()));
  store.Add(Pull("Clio", 3, 110), kRun);
  // Appends a cut line, a line whose number is not a number, then a whole record numbered 3; only
  // the last is read, so List returns two, that one first.
  std::ofstream(store.IndexPath(), std::ios::app | std::ios::binary)
      << "2;cut line\r\n"
      << "x;2026;Clio;3;1;2;3;4;5;none;1;2;3;4;5;\r\n"
      << "3;2026-12-13 05:00:00;Golf;2;1500;6500;990;20;50;none;150;5000;200;3500;300;\r\n";
  const std::vector<PullRecord> all = store.List();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].vehicle, "Golf");
}

// Each child adds pulls until killed or done.
void AddInChild(const std::string& folder, int count, const std::string& vehicle) {
  HistoryStore store(folder);
  for (int i = 0; i < count; ++i)
    store.Add(Pull(vehicle, 3, 100 + i), kRun);
}

// Every line of the index is a record whose run file is there.
void ExpectWhole(const HistoryStore& store) {
  const std::string index = Read(store.IndexPath());
  const std::size_t lines = static_cast<std::size_t>(std::count(index.begin(), index.end(), '\n'));
  const std::vector<PullRecord> all = store.List();
  EXPECT_EQ(all.size() + 1, lines) << index;  // the header
  EXPECT_TRUE(index.ends_with("\r\n"));
  for (const PullRecord& record : all)
    EXPECT_EQ(Read(store.RunPath(record.id)).size(), 29u) << record.id;
}

TEST(HistoryStore, ASaveKilledHalfWayLeavesOneWholeGeneration) {
  testing::TempFolder temp("history");
  const std::string folder = HistoryFolder(temp.Path());
  HistoryStore store(folder);
  for (int round = 0; round < 5; ++round) {
    const std::size_t before = store.List().size();
    // The child is a copy of this process; _exit ends it without running the parent's gtest
    // teardown or static destructors.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      AddInChild(folder, 100000, "Clio");
      _exit(0);
    }
    // Killed while it saves, at a moment it chooses itself: after some pulls are in.
    while (store.List().size() < before + 3 + static_cast<std::size_t>(round))
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // After SIGKILL the index must still be whole lines, each with its complete run file.
    ExpectWhole(store);
  }
  // The store goes on: a new pull after the kills, with a number of its own.
  std::set<int> ids;
  for (const PullRecord& record : store.List())
    ids.insert(record.id);
  const PullRecord next = store.Add(Pull("Clio", 3, 1), kRun);
  // The number taken after the kills differs from every number already listed.
  EXPECT_FALSE(ids.contains(next.id));
  ExpectWhole(store);
}

TEST(HistoryStore, TwoProcessesSavingAtOnceLoseNothing) {
  testing::TempFolder temp("history");
  const std::string folder = HistoryFolder(temp.Path());
  std::vector<pid_t> children;
  for (const char* vehicle : {"Clio", "Golf"}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      AddInChild(folder, 40, vehicle);
      _exit(0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  HistoryStore store(folder);
  const std::vector<PullRecord> all = store.List();
  // 80 records with 80 distinct numbers show that the two processes' saves did not overwrite each
  // other.
  ASSERT_EQ(all.size(), 80u);
  std::set<int> ids;
  for (const PullRecord& record : all)
    ids.insert(record.id);
  EXPECT_EQ(ids.size(), 80u);
  EXPECT_EQ(store.List(std::string("Golf")).size(), 40u);
  ExpectWhole(store);
}

TEST(HistoryStore, FiveHundredPullsAreAllListedNewestFirst) {
  testing::TempFolder temp("history");
  HistoryStore store(HistoryFolder(temp.Path()));
  for (int i = 0; i < 500; ++i)
    store.Add(Pull(i % 2 ? "Clio" : "Golf", 3, 100 + i * 0.01), kRun);
  const std::vector<PullRecord> all = store.List();
  ASSERT_EQ(all.size(), 500u);
  EXPECT_EQ(all.front().id, 500);
  EXPECT_EQ(all.back().id, 1);
  EXPECT_EQ(store.List(std::string("Clio")).size(), 250u);
}

TEST(HistoryStore, DatesAreLocalCivilTexts) {
  // 30 December 1899 is day 0; 1 January 2000 is day 36526.
  EXPECT_EQ(DateText(0), "1899-12-30 00:00:00");
  EXPECT_EQ(DateText(36526.5), "2000-01-01 12:00:00");
  // 0.75 of a day gives 18:00:00.
  EXPECT_EQ(DateText(46004 + 0.75), "2025-12-13 18:00:00");
}

}  // namespace
}  // namespace kelvra::history
