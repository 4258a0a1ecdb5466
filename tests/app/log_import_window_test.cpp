// "Importer un journal" on its headless form: a drive's log read away from the window's thread,
// its pulls listed, the checked ones made run files and added in their gears; a log whose columns
// cannot be told offers its headers beside its first lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/log_import_window.h"
#include "form/manual_services.h"
#include "simulator/car_description.h"
#include "support/driving_log.h"
#include "support/temp_folder.h"

namespace kelvra::app {
namespace {

// Each test gets its own folder and manual services; the window reads gear speeds from the car and
// reports each added run with its gear into added.
class LogImportWindowTest : public ::testing::Test {
 protected:
  // Returns the full path, ready to be scripted as a dialog answer or read directly.
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder.File(name), std::ios::binary) << bytes;
    return folder.File(name);
  }

  simulator::CarDescription car = simulator::DefaultCar();
  testing::TempProgramFolder folder{"import"};
  form::ManualServices s;
  std::vector<std::pair<std::string, std::optional<int>>> added;
  // Declared last: members are built in order, so car, folder, services and added exist before the
  // window's callbacks can run.
  LogImportWindow window{
      s.services, [this] { return car.gearSpeedsPer1000; },
      [this](const std::string& run, std::optional<int> gear) { added.emplace_back(run, gear); }};
};

TEST_F(LogImportWindowTest, ListsThePullsAndAddsTheCheckedOnesAsRunFilesInTheirGears) {
  const testing::DrivingLog drive = testing::OrdinaryDrive(car, 20);
  std::string log = "Time (s),Engine RPM,Speed (km/h),Throttle (%)\n";
  for (const auto& sample : drive.samples) {
    log += std::to_string(sample.timeMs / 1000.0) + "," + std::to_string(int(sample.rpm)) + "," +
           std::to_string(int(sample.speedKmh)) + "," +
           std::to_string(int(sample.throttlePercent)) + "\n";
  }
  s.dialogs.openAnswers.push_back(Write("trajet.csv", log));
  window.open.UserClick();
  // Reading: the window answers, the log cannot be opened twice.
  EXPECT_FALSE(window.open.Enabled());
  window.screen.WaitForReading();
  EXPECT_TRUE(window.open.Enabled());
  ASSERT_EQ(window.pulls.Count(), 3);
  // rfind from position 0 equal to 0 is a prefix test.
  EXPECT_EQ(window.pulls.Items()[1].rfind("Tirage 2 : à ", 0), 0u) << window.pulls.Items()[1];
  EXPECT_NE(window.status.Caption().find("3 tirages"), std::string::npos);
  EXPECT_EQ(window.columns.Caption(),
            "Temps (s) : « Time (s) », régime : « Engine RPM », vitesse : « Speed (km/h) » (km/h), "
            "papillon : « Throttle (%) »");

  window.pulls.UserToggleItem(0);
  window.pulls.UserToggleItem(2);
  window.add.UserClick();
  ASSERT_EQ(added.size(), 2u);
  // Checking items 0 and 2 adds two runs, told to be in gears 3 and 4.
  EXPECT_EQ(added[0].second, 3);
  EXPECT_EQ(added[1].second, 4);
  for (const auto& [run, gear] : added) {
    // Each run file's name starts with the log's path followed by a space.
    EXPECT_EQ(run.rfind(folder.File("trajet.csv "), 0), 0u) << run;
    EXPECT_TRUE(std::filesystem::is_regular_file(run)) << run;
  }
  EXPECT_TRUE(s.dialogs.messages.empty());
}

TEST_F(LogImportWindowTest, OffersTheHeadersAndTheFirstLinesWhenAColumnCannotBeTold) {
  const std::string path = Write("muet.csv", "A;B\n0;2000\n1;2600\n2;3200\n3;3800\n");
  window.screen.ReadLog(path);
  window.screen.WaitForReading();
  // Headers A and B say nothing of what they hold, so the window asks; index -1 means no column is
  // chosen for the user.
  ASSERT_TRUE(window.choice.Visible());
  EXPECT_EQ(window.timeColumn.Items(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(window.timeColumn.ItemIndex(), -1);
  EXPECT_EQ(window.preview.Lines().front(), "A;B");
  window.timeColumn.UserSelect(0);
  window.rpmColumn.UserSelect(1);
  window.readAgain.UserClick();
  window.screen.WaitForReading();
  EXPECT_FALSE(window.choice.Visible());
  ASSERT_EQ(window.pulls.Count(), 1);
  // After the columns are chosen the single pull spans 0 to 3 s, from 2000 to 3800 rpm.
  EXPECT_EQ(window.pulls.Items()[0], "Tirage 1 : à 0 s, de 2000 à 3800 tr/mn en 3 s");
}

TEST_F(LogImportWindowTest, SaysWhyABadLogCannotBeRead) {
  window.screen.ReadLog(Write("court.csv", "Time,RPM,Speed\n0,1000,1\n0.1,1100\n"));
  window.screen.WaitForReading();
  EXPECT_EQ(
      s.dialogs.messages,
      (std::vector<std::string>{"Ligne 3 : 2 champs au lieu de 3 : la ligne est incomplète."}));
  EXPECT_EQ(window.status.Caption(), "court.csv : lecture impossible.");
  EXPECT_EQ(window.pulls.Count(), 0);
}

}  // namespace
}  // namespace kelvra::app
