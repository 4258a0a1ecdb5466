#include <gtest/gtest.h>

#include "common/errors.h"
#include "screens/recorder_screen.h"
#include "support/link_rig.h"
#include "support/recorder_station.h"

namespace kelvra::screens {
namespace {

class RecorderScreenTest : public ::testing::Test {
 protected:
  RecorderScreenTest() { rig.ConnectElmOnline(); }

  testing::LinkRig rig;
  testing::RecorderStation rec{rig.station};
  RecorderPanel& panel = rec.panel;
};

// The thresholds are read from their edits as they stand when the recorder asks, and the speed
// per 1000 tr/mn from the field of the gear chosen on the power tab.
TEST_F(RecorderScreenTest, SettingsReadTheControlsWhenAsked) {
  const acquisition::RecorderSettings settings = RecorderSettingsOf(rec.controls);
  panel.startRpm.SetText("2500");
  EXPECT_EQ(settings.startRpm().rpm, 2500.0);
  panel.stopRpm.SetText("6 000 tr");
  EXPECT_FALSE(settings.stopRpm().rpm);
  EXPECT_EQ(settings.stopRpm().typed, "6 000 tr");

  rec.gear.SetItemIndex(3);
  rec.gearSpeeds[3]->SetText("31,5");
  EXPECT_EQ(settings.speedPer1000Kmh(), std::optional<float>(31.5f));
  rec.gear.SetText("");  // no gear shown: the last speed stays
  EXPECT_FALSE(settings.speedPer1000Kmh());
  rec.gear.SetItemIndex(0);
  rec.gearSpeeds[0]->SetText("abc");
  EXPECT_THROW(settings.speedPer1000Kmh(), Error);

  EXPECT_FALSE(settings.dateTimeSampleTimes());
  rec.clockResync.SetChecked(true);
  EXPECT_TRUE(settings.dateTimeSampleTimes());
}

// The buttons follow the recorder: "Stopper" while something runs, "Visualiser régime" given back
// when the run ends, the selection of an older run hidden when a new view starts.
TEST_F(RecorderScreenTest, ButtonsAndSelectionFollowTheRecorder) {
  panel.stopRpm.SetText("4000");
  EXPECT_FALSE(panel.stop.Enabled());
  panel.exportButton.SetEnabled(true);
  panel.selectionFrame.SetVisible(true);
  rec.btWrpm.UserClick();
  EXPECT_TRUE(panel.stop.Enabled());
  EXPECT_FALSE(rec.btRrpm.Enabled());
  EXPECT_FALSE(panel.exportButton.Enabled());
  EXPECT_FALSE(panel.selectionFrame.Visible());

  const auto answer = [&](const char* bytes) {
    rig.env.clock.Advance(100);
    rig.env.services.Dispatch([&] { rig.Answer(bytes); });
  };
  answer("41 0C 2E E0\r\r>");  // 3000 tr/mn: recording
  EXPECT_EQ(panel.rpmText.Caption(), "3000tr/mn");
  EXPECT_EQ(panel.gauge.Position(), 300);
  answer("41 0C 44 5C\r\r>");  // 4375 tr/mn: past the stop threshold
  EXPECT_FALSE(rec.recorder.Recording());
  EXPECT_TRUE(rec.btRrpm.Enabled());
  EXPECT_TRUE(panel.stop.Enabled());  // the view goes on
  EXPECT_FALSE(panel.plot.GetCanvas().Operations().empty());
  panel.stop.UserClick();
  EXPECT_FALSE(panel.stop.Enabled());
  EXPECT_TRUE(rec.btRrpm.Enabled());
}

}  // namespace
}  // namespace kelvra::screens
