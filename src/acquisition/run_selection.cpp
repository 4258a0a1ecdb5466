/*
 * Turns a drag across the run plot into a time window and writes the samples inside such a window
 * to a file, checking that the path can be written before the state trace says anything.
 */
#include "acquisition/run_selection.h"

#include <algorithm>

#include "acquisition/run_file.h"
#include "acquisition/run_plot.h"
#include "common/file_access.h"

namespace kelvra::acquisition {

RunWindow WindowOfDrag(const RunBuffer& buffer, int plotWidth, int fromX, int toX) {
  const double scale = PlotTimeScale(plotWidth, buffer);
  // The inverse of the plot's time mapping: at a scale of 10 pixels per second, x =
  // kPlotLeftMargin + 50 gives 5 s; on an empty buffer the window stays unclamped.
  RunWindow window{static_cast<float>((fromX - kPlotLeftMargin) / scale),
                   static_cast<float>((toX - kPlotLeftMargin) / scale)};
  if (buffer.count > 0) {
    window.t0 = std::max(window.t0, buffer.samples[0].time);
    window.t1 = std::min(window.t1, buffer.LastTime());
  }
  return window;
}

void ExportRunWindow(const RunBuffer& buffer, RunWindow window, const std::string& path,
                     link::DialogueLog& log) {
  CheckWritable(path);
  log.State("Démarrage de l'extraction.");
  WriteRunFile(path, RunLines(buffer, window.t0, window.t1));
  log.State("Extraction terminée.");
}

}  // namespace kelvra::acquisition
