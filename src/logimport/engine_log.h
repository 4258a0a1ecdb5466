#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "logimport/log_layout.h"

namespace kelvra::logimport {

// The columns of a log that the pulls are found in, one entry per kept line. Times are seconds
// from the log's first kept line. Lines without an engine speed are left out; a speed or throttle
// cell left empty takes the value before it (loggers write each value at its own pace).
struct EngineLog {
  LogLayout layout;
  std::vector<double> timeS;
  std::vector<double> rpm;
  std::vector<double> speedKmh;         // empty when the log has no speed column
  std::vector<double> throttlePercent;  // empty when the log has no throttle column
  // Seconds of the day of the first kept line, for logs stamped with the clock.
  std::optional<double> clockStartS;
  std::size_t lineCount = 0;  // lines of the file

  std::size_t size() const { return rpm.size(); }
};

// Told now and then how far the reading is, from 0 to 1; cancel (when given) set to true stops it.
struct ReadControl {
  std::function<void(double fraction)> progress;
  const std::atomic<bool>* cancel = nullptr;
};

// Lines read to learn a log's layout.
inline constexpr std::size_t kHeadLines = 60;

// The first lines of a file (at most `count`), as UTF-8: what the window shows when a column has
// to be chosen. Throws FileError or LogRefused (a line too long).
std::vector<std::string> PreviewLines(const std::string& path, std::size_t count);

// Reads the log at path. Throws FileError when it cannot be read, LogRefused (ColumnNotFound) with
// a French message naming the line when it cannot be read as a log: empty, no numeric column, a
// line with fewer fields than the header, a time or engine speed that is not a number, a time
// going backwards, a line too long. Returns nothing when cancelled.
std::optional<EngineLog> ReadEngineLog(const std::string& path, const ColumnChoice& choice = {},
                                       const ReadControl& control = {});

}  // namespace kelvra::logimport
