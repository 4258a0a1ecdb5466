/*
 * Connects the recorder's controls to the run recorder. RecorderSettingsOf returns lambdas that
 * read the edits and checks each time the recorder calls them, so later edits take effect without
 * rebuilding the settings. RecorderScreen sends the three buttons to the recorder. As a listener,
 * it enables the buttons, moves the gauge and its texts, and redraws the plot. It registers in its
 * constructor and unregisters in its destructor.
 */
#include "screens/recorder_screen.h"

#include <cstdint>

#include "acquisition/run_plot.h"
#include "common/number_text.h"

namespace kelvra::screens {

// The lambdas hold references to the controls, which must outlive the returned settings.
acquisition::RecorderSettings RecorderSettingsOf(const RecorderControls& controls) {
  acquisition::RecorderSettings settings;
  settings.startRpm = [&edit = controls.startRpm] {
    return acquisition::RpmEntry::Read(edit.Text());
  };
  settings.stopRpm = [&edit = controls.stopRpm] {
    return acquisition::RpmEntry::Read(edit.Text());
  };
  settings.speedPer1000Kmh = [&gear = controls.gear,
                              speeds = controls.gearSpeeds]() -> std::optional<float> {
    std::int32_t chosen = 0;
    // Gear text that is not an integer in 1..6 gives no speed; "3" reads gearSpeeds[2].
    if (!TryParseInteger(gear.Text(), chosen) || chosen < 1 || chosen > 6)
      return std::nullopt;
    return static_cast<float>(ParseReal(speeds[static_cast<std::size_t>(chosen - 1)]->Text()));
  };
  settings.dateTimeSampleTimes = [&check = controls.clockResync] { return check.Checked(); };
  // When the coast-down box is absent, the pointer is null and the answer is false.
  settings.coastDown = [check = controls.coastDown] {
    return check != nullptr && check->Checked();
  };
  return settings;
}

RecorderScreen::RecorderScreen(acquisition::RunRecorder& recorder, RecorderControls controls)
    : recorder_(recorder), controls_(controls) {
  controls_.viewRpm.onClick = [this](form::Control&) { recorder_.StartSpeedView(); };
  controls_.acquire.onClick = [this](form::Control&) { recorder_.LaunchAcquisition(); };
  controls_.stop.onClick = [this](form::Control&) { recorder_.StopAcquisition(); };
  // "Stopper" has something to stop only while the view or an acquisition runs.
  controls_.stop.SetEnabled(false);
  recorder_.AddListener(this);
}

RecorderScreen::~RecorderScreen() {
  recorder_.RemoveListener(this);
}

void RecorderScreen::DrawRun() {
  // The gauge's maximum, in tens of tr/mn, sets the plot's vertical scale.
  acquisition::DrawRunPlot(controls_.plot, recorder_.Buffer(), controls_.gauge.Maximum());
}

void RecorderScreen::ViewStarted() {
  // What will be drawn no longer matches the selection.
  controls_.exportButton.SetEnabled(false);
  controls_.showCurves.SetEnabled(false);
  controls_.selectionFrame.SetVisible(false);
  controls_.selectionText.SetVisible(false);
  controls_.stop.SetEnabled(true);
}

void RecorderScreen::Armed() {
  controls_.viewRpm.SetEnabled(false);
}

void RecorderScreen::EngineSpeedTaken(int rpm) {
  form::ProgressBar& gauge = controls_.gauge;
  // The gauge only grows, to the next whole 1000 tr/mn above the value.
  if (gauge.Maximum() * std::int64_t{10} < rpm) {
    const int maximum = (rpm / 1000) * 100 + 100;
    gauge.SetMaximum(maximum);
    controls_.gaugeTop.SetCaption(FormatInteger(maximum * 10LL));
  }
  // The position is in tens of tr/mn, truncated: 7359 gives 735.
  gauge.SetPosition(rpm / 10);
  controls_.rpmText.SetCaption(FormatInteger(rpm) + "tr/mn");
}

void RecorderScreen::RecordingGoesOn(int) {
  // Live drawing happens only while cbRTV is checked; the end of a recording always draws.
  if (controls_.livePlot.Checked())
    DrawRun();
}

void RecorderScreen::RecordingEnded(acquisition::RecordingEnd) {
  DrawRun();
  // Offline the view would only wait for an answer that cannot come.
  controls_.viewRpm.SetEnabled(recorder_.Online());
}

void RecorderScreen::ViewStopped() {
  controls_.viewRpm.SetEnabled(recorder_.Online());
  // Stop is disabled again until the next ViewStarted.
  controls_.stop.SetEnabled(false);
}

}  // namespace kelvra::screens
