#include "screens/run_selection.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "acquisition/run_plot.h"
#include "common/number_text.h"
#include "common/program_folder.h"

namespace kelvra::screens {

namespace {

// Milliseconds truncated, as the selection text shows a bound.
std::string BoundText(float seconds) {
  return FormatGeneral(std::trunc(static_cast<double>(seconds) * 1000) * 0.001) + "s";
}

}  // namespace

RunSelection::RunSelection(const acquisition::RunBuffer& buffer, RecorderControls controls,
                           link::DialogueLog& log)
    : buffer_(buffer), controls_(controls), log_(log) {
  form::Image& plot = controls_.plot;
  plot.onMouseDown = [this](form::Control&, const form::MouseEvent& e) { BeginSelection(e.x); };
  plot.onMouseMove = [this](form::Control&, const form::MouseEvent& e) { StretchSelection(e.x); };
  plot.onMouseUp = [this](form::Control&, const form::MouseEvent& e) { EndSelection(e.x); };
  controls_.exportButton.onClick = [this](form::Control&) { ExportSelection(); };
}

void RunSelection::BeginSelection(int x) {
  selecting_ = true;
  startX_ = x;
  controls_.selectionFrame.SetVisible(true);
  controls_.selectionText.SetVisible(true);
  form::Bounds frame = controls_.selectionFrame.GetBounds();
  frame.left = controls_.plot.GetBounds().left + x;
  frame.width = 1;
  controls_.selectionFrame.SetBounds(frame);
}

void RunSelection::StretchSelection(int x) {
  // A drag to the left of its start leaves the frame as it is.
  if (!selecting_ || x <= startX_)
    return;
  form::Bounds frame = controls_.selectionFrame.GetBounds();
  frame.width = x - startX_;
  controls_.selectionFrame.SetBounds(frame);
}

void RunSelection::EndSelection(int x) {
  selecting_ = false;
  if (x > startX_) {
    form::Bounds frame = controls_.selectionFrame.GetBounds();
    frame.width = x - startX_;
    controls_.selectionFrame.SetBounds(frame);
  }
  // A release left of the start gives t1 < t0, an empty window.
  window_ = acquisition::WindowOfDrag(buffer_, controls_.plot.Width(), startX_, x);
  // A window begun left of the time axis holds the run from its start: the frame starts there too.
  if (buffer_.count > 0 && startX_ < acquisition::kPlotLeftMargin &&
      x > acquisition::kPlotLeftMargin) {
    form::Bounds frame = controls_.selectionFrame.GetBounds();
    const int right = frame.left + frame.width;
    frame.left = controls_.plot.GetBounds().left + acquisition::kPlotLeftMargin;
    frame.width = std::max(1, right - frame.left);
    controls_.selectionFrame.SetBounds(frame);
  }
  controls_.selectionText.SetText(BoundText(window_.t0) + " -> " + BoundText(window_.t1));
  controls_.exportButton.SetEnabled(true);
  controls_.showCurves.SetEnabled(true);
}

void RunSelection::ExportSelection() {
  form::FileDialog& dialog = controls_.saveDialog;
  dialog.SetInitialDir(ProgramFolder());
  dialog.SetDefaultExt("txt");
  if (!dialog.Execute())
    return;
  acquisition::ExportRunWindow(buffer_, window_, dialog.FileName(), log_);
}

}  // namespace kelvra::screens
