#pragma once

#include "acquisition/run_recorder.h"
#include "screens/recorder_controls.h"

namespace kelvra::screens {

// The recorder's settings read from the controls at the moment the recorder needs them: the
// thresholds from edRstart and edRstop, the speed per 1000 tr/mn of the gear chosen in cbGear from
// its edRv field, the sample clock from cbRH.
acquisition::RecorderSettings RecorderSettingsOf(const RecorderControls& controls);

// Binds the recorder's controls to the run recorder: the three buttons start the view, launch and
// stop; what the recorder hands out moves the buttons, the gauge and its texts, and the run plot.
class RecorderScreen : public acquisition::RecorderListener {
 public:
  RecorderScreen(acquisition::RunRecorder& recorder, RecorderControls controls);
  ~RecorderScreen() override;
  RecorderScreen(const RecorderScreen&) = delete;
  RecorderScreen& operator=(const RecorderScreen&) = delete;

  // Redraws the run on img1, to the gauge's scale.
  void DrawRun();

  void ViewStarted() override;
  void Armed() override;
  void EngineSpeedTaken(int rpm) override;
  void RecordingGoesOn(int rpm) override;
  void RecordingEnded(acquisition::RecordingEnd why) override;
  void ViewStopped() override;

 private:
  acquisition::RunRecorder& recorder_;
  RecorderControls controls_;
};

}  // namespace kelvra::screens
