#pragma once

#include "acquisition/run_buffer.h"
#include "acquisition/run_selection.h"
#include "link/dialogue_log.h"
#include "screens/recorder_controls.h"

namespace kelvra::screens {

// The time window picked with the mouse on the run plot (img1), shown by the selection frame and
// text, and its export to a run file ("Exporter vers fichier").
class RunSelection {
 public:
  RunSelection(const acquisition::RunBuffer& buffer, RecorderControls controls,
               link::DialogueLog& log);
  RunSelection(const RunSelection&) = delete;
  RunSelection& operator=(const RunSelection&) = delete;

  void BeginSelection(int x);    // img1, mouse down
  void StretchSelection(int x);  // img1, mouse move
  void EndSelection(int x);      // img1, mouse up
  // The samples with t0 <= time <= t1 to the file chosen in SaveDialog1.
  void ExportSelection();  // btExp

  bool Selecting() const { return selecting_; }
  float T0() const { return window_.t0; }
  float T1() const { return window_.t1; }

 private:
  const acquisition::RunBuffer& buffer_;
  RecorderControls controls_;
  link::DialogueLog& log_;
  bool selecting_ = false;
  int startX_ = 0;
  acquisition::RunWindow window_;
};

}  // namespace kelvra::screens
