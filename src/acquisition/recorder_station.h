#pragma once

#include <array>

#include "acquisition/recorder_panel.h"
#include "acquisition/run_recorder.h"
#include "acquisition/run_selection.h"
#include "form/window.h"
#include "link/link_station.h"
#include "link/link_subscription.h"

namespace kelvra::acquisition {

// The recorder on a headless window of its own beside the link station, with the few controls of
// other tabs it reads (the gear, the speeds per 1000 tr/mn, the clock switch): for programs
// without the main window (kelvra-cli) and for tests. Attached to the station's answer handling;
// its two buttons are enabled while the link is online, as on the main window.
class RecorderStation {
 public:
  explicit RecorderStation(link::LinkStation& station);
  ~RecorderStation();
  RecorderStation(const RecorderStation&) = delete;
  RecorderStation& operator=(const RecorderStation&) = delete;

  form::Window window;
  form::Button& btRrpm;  // "Visualiser régime"
  form::Button& btWrpm;  // "Lancer acquisition"
  RecorderPanel panel;
  form::CheckBox& clockResync;  // cbRH
  form::ComboBox& gear;         // cbGear, "1" to "6", "3" at start
  std::array<form::Edit*, 6> gearSpeeds;
  RunRecorder recorder;
  RunSelection selection;

 private:
  link::LinkStation& station_;
  link::LinkSubscription online_;
};

}  // namespace kelvra::acquisition
