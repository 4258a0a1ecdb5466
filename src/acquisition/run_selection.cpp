#include "acquisition/run_selection.h"

#include <algorithm>
#include <cmath>

#include "acquisition/run_file.h"
#include "acquisition/run_plot.h"
#include "common/file_access.h"
#include "common/number_text.h"
#include "common/program_folder.h"

namespace kelvra::acquisition {

namespace {

// Milliseconds truncated, as the selection text shows a bound.
std::string BoundText(float seconds) {
  return FormatGeneral(std::trunc(static_cast<double>(seconds) * 1000) * 0.001) + "s";
}

}  // namespace

RunSelection::RunSelection(const RunBuffer& buffer, RecorderControls controls,
                           link::DialogueLog& log)
    : buffer_(buffer), controls_(controls), log_(log) {
  form::Image& plot = controls_.plot;
  plot.onMouseDown = [this](form::Control&, const form::MouseEvent& e) { img1MouseDown(e.x); };
  plot.onMouseMove = [this](form::Control&, const form::MouseEvent& e) { img1MouseMove(e.x); };
  plot.onMouseUp = [this](form::Control&, const form::MouseEvent& e) { img1MouseUp(e.x); };
  controls_.exportButton.onClick = [this](form::Control&) { btExpClick(); };
}

void RunSelection::img1MouseDown(int x) {
  selecting_ = true;
  startX_ = x;
  controls_.selectionFrame.SetVisible(true);
  controls_.selectionText.SetVisible(true);
  form::Bounds frame = controls_.selectionFrame.GetBounds();
  frame.left = controls_.plot.GetBounds().left + x;
  frame.width = 1;
  controls_.selectionFrame.SetBounds(frame);
}

void RunSelection::img1MouseMove(int x) {
  // A drag to the left of its start leaves the frame as it is.
  if (!selecting_ || x <= startX_)
    return;
  form::Bounds frame = controls_.selectionFrame.GetBounds();
  frame.width = x - startX_;
  controls_.selectionFrame.SetBounds(frame);
}

void RunSelection::img1MouseUp(int x) {
  selecting_ = false;
  if (x > startX_) {
    form::Bounds frame = controls_.selectionFrame.GetBounds();
    frame.width = x - startX_;
    controls_.selectionFrame.SetBounds(frame);
  }
  // The inverse of the plot's time mapping; a release left of the start gives t1 < t0, an empty
  // window.
  const double scale = PlotTimeScale(controls_.plot.Width(), buffer_);
  t0_ = static_cast<float>((startX_ - kPlotLeftMargin) / scale);
  t1_ = static_cast<float>((x - kPlotLeftMargin) / scale);
  // A window reaching past either end of the run holds the run up to that end: its first exported
  // time is then 0, not the distance from a bound no sample can stand at.
  if (buffer_.count > 0) {
    t0_ = std::max(t0_, buffer_.samples[0].time);
    t1_ = std::min(t1_, buffer_.LastTime());
    if (startX_ < kPlotLeftMargin && x > kPlotLeftMargin) {
      form::Bounds frame = controls_.selectionFrame.GetBounds();
      const int right = frame.left + frame.width;
      frame.left = controls_.plot.GetBounds().left + kPlotLeftMargin;
      frame.width = std::max(1, right - frame.left);
      controls_.selectionFrame.SetBounds(frame);
    }
  }
  controls_.selectionText.SetText(BoundText(t0_) + " -> " + BoundText(t1_));
  controls_.exportButton.SetEnabled(true);
  controls_.showCurves.SetEnabled(true);
}

void RunSelection::btExpClick() {
  form::FileDialog& dialog = controls_.saveDialog;
  dialog.SetInitialDir(ProgramFolder());
  dialog.SetDefaultExt("txt");
  if (!dialog.Execute())
    return;
  const std::string& path = dialog.FileName();
  // A file that cannot be written is reported before anything claims the extraction started.
  CheckWritable(path);
  log_.State("Démarrage de l'extraction.");
  WriteRunFile(path, RunLines(buffer_, t0_, t1_));
  log_.State("Extraction terminée.");
}

}  // namespace kelvra::acquisition
