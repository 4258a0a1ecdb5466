#pragma once

#include <array>
#include <vector>

#include "acquisition/run_recorder.h"
#include "form/window.h"
#include "link/link_core.h"
#include "link/link_subscription.h"
#include "screens/recorder_panel.h"
#include "screens/recorder_screen.h"
#include "screens/run_selection.h"

namespace kelvra::testing {

// What a recorder handed out, in order, for tests to assert on.
struct RecorderEvents : acquisition::RecorderListener {
  enum class Kind { ViewStarted, Armed, RecordingStarted, RecordingEnded, ViewStopped };

  void ViewStarted() override { kinds.push_back(Kind::ViewStarted); }
  void Armed() override { kinds.push_back(Kind::Armed); }
  void EngineSpeedTaken(int rpm) override { taken.push_back(rpm); }
  void RecordingStarted() override { kinds.push_back(Kind::RecordingStarted); }
  void RecordingEnded(acquisition::RecordingEnd why) override {
    kinds.push_back(Kind::RecordingEnded);
    ends.push_back(why);
  }
  void ViewStopped() override { kinds.push_back(Kind::ViewStopped); }

  std::vector<Kind> kinds;
  std::vector<int> taken;  // the engine speeds taken, tr/mn
  std::vector<acquisition::RecordingEnd> ends;
};

// The recorder and its screen on a headless window of their own beside the link station, with the
// few controls of other tabs it reads (the gear, the speeds per 1000 tr/mn, the clock switch),
// attached to the station's answer handling: the recorder as the window has it, for tests and
// fuzzing.
class RecorderStation {
 public:
  explicit RecorderStation(link::LinkCore& station);
  ~RecorderStation();
  RecorderStation(const RecorderStation&) = delete;
  RecorderStation& operator=(const RecorderStation&) = delete;

  form::Window window;
  form::Button& btRrpm;  // "Visualiser régime"
  form::Button& btWrpm;  // "Lancer acquisition"
  screens::RecorderPanel panel;
  form::CheckBox& clockResync;  // cbRH
  form::CheckBox& coastDown;    // cbCoast
  form::ComboBox& gear;         // cbGear, "1" to "6", "3" at start
  std::array<form::Edit*, 6> gearSpeeds;
  screens::RecorderControls controls;
  acquisition::RunRecorder recorder;
  screens::RecorderScreen screen;
  screens::RunSelection selection;
  RecorderEvents events;

 private:
  link::LinkCore& station_;
  link::LinkSubscription online_;
};

}  // namespace kelvra::testing
