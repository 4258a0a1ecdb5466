#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/errors.h"
#include "power/engine_speed_rate.h"
#include "power/power_sample.h"

namespace kelvra::power {

// The lines of a run or curve file (Windows-1252, CR LF or LF) as UTF-8, without a leading UTF-8
// byte-order mark and without blank lines; lineNumbers[i] is the file's line (from 1) of lines[i].
struct RunFileText {
  std::vector<std::string> lines;
  std::vector<std::size_t> lineNumbers;
};
// None when no regular file can be read at that path (an empty path, a folder, a device or a pipe).
std::optional<RunFileText> ReadRunFileText(const std::string& path);
// The same lines without their numbers.
std::optional<std::vector<std::string>> ReadRunFile(const std::string& path);

// A run the computation refuses, with the message for the user (it names the line).
class RunRefused : public Error {
 public:
  using Error::Error;
};

// Engine speeds and times a run may hold: anything beyond is a corrupted line, and would make the
// chart's range and the statistics' loops as long as the value is large.
inline constexpr double kMaxRunRpm = 30000;
inline constexpr double kMaxRunSeconds = 86400;

// Fills the table from the run text, one record per line: the time before the first ";", the
// engine speed after it (later ";" belong to the engine speed), then the rate of change of engine
// speed of every line but the first and the last, by `method`. Records beyond the run's lines are
// dropped. lineNumbers (the file's lines, when blank lines were left out) name lines in messages;
// without them line i is i + 1.
// A number that does not convert, or a line without ";", throws ConversionError naming the line.
// A time going backwards, a time or engine speed out of bounds, a gap in the readings, or (for the
// central difference) two neighbours of a line with the same time throw RunRefused.
// Returns a note for the user, empty when none: a run too short for the smooth rate falls back to
// the central difference and says so.
std::string LoadRunText(const std::vector<std::string>& runText, PowerSampleTable& table,
                        RateMethod method = RateMethod::kSmooth,
                        std::span<const std::size_t> lineNumbers = {});

}  // namespace kelvra::power
