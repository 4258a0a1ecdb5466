#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "link/dialogue_log.h"

namespace kelvra::cli {

// Echoes the lines of a trace as they are written, and tells who watches which line came.
class TraceEcho : public link::TraceListener {
 public:
  using Filter = std::function<bool(const std::string&)>;

  // Only the lines the filter accepts are echoed (all without one); every line is seen.
  TraceEcho(link::DialogueLog& log, link::TraceChannel channel, std::ostream& out,
            std::function<void(const std::string&)> seen, Filter shown = nullptr)
      : log_(log), channel_(channel), out_(out), seen_(std::move(seen)), shown_(std::move(shown)) {
    log_.AddListener(this);
  }
  ~TraceEcho() override { log_.RemoveListener(this); }
  TraceEcho(const TraceEcho&) = delete;
  TraceEcho& operator=(const TraceEcho&) = delete;

  void TraceCleared(link::TraceChannel, DateTime) override {}
  void TraceLineAdded(const link::TraceLine& traceLine) override {
    if (traceLine.channel != channel_)
      return;
    const std::string& added = traceLine.text;
    if (!shown_ || shown_(added)) {
      std::string line = added;
      std::erase(line, '\r');
      if (line.empty() || line.back() != '\n')
        line += '\n';
      out_ << line << std::flush;
    }
    if (seen_)
      seen_(added);
  }

 private:
  link::DialogueLog& log_;
  link::TraceChannel channel_;
  std::ostream& out_;
  std::function<void(const std::string&)> seen_;
  Filter shown_;
};

}  // namespace kelvra::cli
