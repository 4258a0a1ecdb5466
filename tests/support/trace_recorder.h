#pragma once

#include <string>
#include <vector>

#include "link/dialogue_log.h"

namespace kelvra::testing {

// One trace as the log's listeners see it: the lines added since the recording began, emptied
// when the log clears the trace (or the test clears the mirror).
struct TraceMirror {
  std::vector<std::string> lines;
  const std::vector<std::string>& Lines() const { return lines; }
  int LineCount() const { return static_cast<int>(lines.size()); }
  void Clear() { lines.clear(); }
};

// Both traces of a link's log, followed through its events from construction on.
class TraceRecorder {
 public:
  explicit TraceRecorder(link::DialogueLog& log)
      : subscription_(
            log,
            [this](const link::TraceLine& line) {
              MirrorOf(line.channel).lines.push_back(line.text);
            },
            [this](link::TraceChannel channel, DateTime) { MirrorOf(channel).Clear(); }) {}

  TraceMirror state;
  TraceMirror data;

 private:
  TraceMirror& MirrorOf(link::TraceChannel channel) {
    return channel == link::TraceChannel::State ? state : data;
  }

  link::TraceSubscription subscription_;
};

}  // namespace kelvra::testing
