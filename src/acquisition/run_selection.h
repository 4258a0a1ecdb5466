#pragma once

#include <string>

#include "acquisition/run_buffer.h"
#include "link/dialogue_log.h"

namespace kelvra::acquisition {

// A time window of the run, in seconds since its start; t1 < t0 is an empty window.
struct RunWindow {
  float t0 = 0;
  float t1 = 0;
};

// The window a drag on the run plot picks, from x = fromX to x = toX (pixels of a plot plotWidth
// wide): the inverse of the plot's time mapping, reaching no further than the run's ends so that
// its first exported time is 0, not the distance from a bound no sample can stand at.
RunWindow WindowOfDrag(const RunBuffer& buffer, int plotWidth, int fromX, int toX);

// "Exporter vers fichier": the samples with t0 <= time <= t1 written to the file at path, the
// extraction's start and end said in the state trace. A file that cannot be written throws a
// FileError before anything claims the extraction started.
void ExportRunWindow(const RunBuffer& buffer, RunWindow window, const std::string& path,
                     link::DialogueLog& log);

}  // namespace kelvra::acquisition
