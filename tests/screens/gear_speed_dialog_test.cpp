/*
 * Tests GearSpeedDialog on a LinkRig with two windows. The dialog window holds one speed edit, one
 * engine-speed edit and one radio button per gear, and the main window holds one speed-per-1000
 * edit per gear. OK turns each complete pair into the main window's field and hides the dialog,
 * while Cancel only hides it. The capture toggle sends speed requests through the rig's port and
 * fills the chosen gear's row from the answers that the handler passes to its capture sink.
 */
#include "screens/gear_speed_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "support/link_rig.h"

namespace kelvra::screens {
namespace {

using namespace vehicle;

class GearSpeedDialogTest : public ::testing::Test {
 protected:
  // The constructor body runs after every member is built, so the dialog is shown before each test
  // and the capture sink points at the finished GearSpeedDialog.
  GearSpeedDialogTest() {
    dialog.Show();
    rig.handler.SetCaptureSink(&gears);
  }
  // Names carry gear + 1, so gear 0 gets edRv1, Edit1 and RadioButton1; the main window gets its
  // own edRv edits, which ApplyGearSpeeds writes. This runs from a member initializer, so dialog
  // and main must be declared before controls.
  GearSpeedControls Create() {
    GearSpeedControls created{dialog, {}, {}, {}, {}};
    for (std::size_t gear = 0; gear < kGearCount; ++gear) {
      const std::string n = std::to_string(gear + 1);
      created.speeds[gear] = &dialog.Add<form::Edit>("edRv" + n, nullptr, "0");
      created.engineSpeeds[gear] = &dialog.Add<form::Edit>("Edit" + n, nullptr, "0");
      created.gears[gear] = &dialog.Add<form::RadioButton>("RadioButton" + n);
      created.mainSpeeds[gear] = &main.Add<form::Edit>("edRv" + n, nullptr, "0");
    }
    return created;
  }
  form::Edit& MainSpeed(std::size_t gear) { return *controls.mainSpeeds[gear]; }
  void Pair(std::size_t gear, const char* speed, const char* rpm) {
    controls.speeds[gear]->SetText(speed);
    controls.engineSpeeds[gear]->SetText(rpm);
  }

  testing::LinkRig rig;
  form::Window main{rig.env.services, "Form1", "Kelvra", 800, 600};
  form::Window dialog{rig.env.services, "Form2", "Rapports de boite", 606, 207};
  GearSpeedControls controls = Create();
  GearSpeedDialog gears{controls, rig.engine};
};

TEST_F(GearSpeedDialogTest, OkWritesTheSpeedsAt1000OfTheCompletePairs) {
  MainSpeed(2).SetText("19");
  MainSpeed(3).SetText("25");
  // 50 km/h at 2500 gives 50 / 2500 × 1000 = 20, and 50 at 3000 gives 16,666…, written with a
  // comma and 15 significant digits. A zero on either side leaves the main field as it was.
  Pair(0, "50", "2500");
  Pair(1, "50", "3000");
  Pair(2, "0", "3000");  // incomplete: kept
  Pair(3, "40", "0");
  gears.ApplyGearSpeeds();
  EXPECT_EQ(MainSpeed(0).Text(), "20");
  EXPECT_EQ(MainSpeed(1).Text(), "16,6666666666667");
  EXPECT_EQ(MainSpeed(2).Text(), "19");
  EXPECT_EQ(MainSpeed(3).Text(), "25");
  EXPECT_FALSE(dialog.Visible());
  // OK does not clear the dialog's own fields.
  EXPECT_EQ(controls.speeds[0]->Text(), "50");
}

TEST_F(GearSpeedDialogTest, ABadPairStopsWithTheGearsBeforeItWritten) {
  struct Case {
    const char* rpm;
    const char* error;
  };
  for (const Case& c : {Case{"2500x", "« 2500x » n'est pas un nombre valide"},
                        Case{"0,0", "Régime du rapport 2 : « 0,0 » ne convient pas"}}) {
    // These are reset on each pass, so the second case shows gear 1 being written again before
    // gear 2 fails.
    MainSpeed(0).SetText("0");
    MainSpeed(2).SetText("0");
    Pair(0, "50", "2500");
    Pair(1, "50", c.rpm);
    Pair(2, "60", "2000");
    // Run through Dispatch, so the thrown error is expected in the fake dialogs' error list
    // instead of escaping the test.
    rig.env.services.Dispatch([&] { gears.ApplyGearSpeeds(); });
    ASSERT_FALSE(rig.env.dialogs.errors.empty());
    EXPECT_TRUE(rig.env.dialogs.errors.back().starts_with(c.error))
        << rig.env.dialogs.errors.back();
    // Gear 1's pair was applied before the failure and gear 3's never was; the dialog stays open.
    EXPECT_EQ(MainSpeed(0).Text(), "20");
    EXPECT_EQ(MainSpeed(2).Text(), "0");
    EXPECT_TRUE(dialog.Visible());
  }
}

TEST_F(GearSpeedDialogTest, CancelKeepsTheTypedPairsAndTheMainWindow) {
  Pair(4, "90", "3000");
  gears.CancelDialog();
  EXPECT_FALSE(dialog.Visible());
  EXPECT_EQ(MainSpeed(4).Text(), "0");
  // Showing the dialog again finds the typed texts still in place.
  dialog.Show();
  EXPECT_EQ(controls.speeds[4]->Text(), "90");
  EXPECT_EQ(controls.engineSpeeds[4]->Text(), "3000");
}

// While the capture runs, the alternating answers fill the chosen gear's row.
TEST_F(GearSpeedDialogTest, CaptureFillsTheChosenGearFromTheAnswers) {
  rig.ConnectElmOnline();
  rig.port.ClearWrites();
  gears.ToggleCapture();
  EXPECT_TRUE(rig.state.captureMode);
  ASSERT_EQ(rig.port.writes, (std::vector<std::string>{"010d\r"}));  // the first request
  EXPECT_TRUE(rig.engine.AnswerPending());

  // Under the OBD speed PID, 0x32 is 50 km/h; with no radio selected it is written nowhere.
  rig.Answer("41 0D 32\r\r>");  // no gear chosen yet: nothing written
  EXPECT_EQ(controls.speeds[2]->Text(), "0");
  controls.gears[2]->UserSelect();
  // PID 0C gives (0x1A × 256 + 0x0A) / 4 = 1666,5 tr/mn, shown truncated as 1666; the speed answer
  // that follows completes gear 3's row.
  rig.Answer("41 0C 1A 0A\r\r>");
  rig.Answer("41 0D 32\r\r>");
  EXPECT_EQ(controls.speeds[2]->Text(), "50");
  EXPECT_EQ(controls.engineSpeeds[2]->Text(), "1666");
  EXPECT_EQ(controls.speeds[1]->Text(), "0");

  gears.ToggleCapture();
  EXPECT_FALSE(rig.state.captureMode);
  // OK uses the truncated text: 50 / 1666 × 1000 = 30,0120048019208.
  gears.ApplyGearSpeeds();
  EXPECT_EQ(MainSpeed(2).Text(), "30,0120048019208");
}

TEST_F(GearSpeedDialogTest, CaptureSendsNothingWhenOfflineOrAlreadyPolling) {
  gears.ToggleCapture();  // offline
  EXPECT_TRUE(rig.state.captureMode);
  EXPECT_TRUE(rig.port.writes.empty());
  gears.ToggleCapture();

  rig.ConnectElmOnline();
  // Another poll is running and an answer is awaited, so the toggle must not add a request of its
  // own.
  rig.state.speedViewActive = true;
  rig.engine.SendCommand("010c\r");
  rig.engine.ExpectAnswer();
  rig.port.ClearWrites();
  gears.ToggleCapture();
  EXPECT_TRUE(rig.port.writes.empty());
}

}  // namespace
}  // namespace kelvra::screens
