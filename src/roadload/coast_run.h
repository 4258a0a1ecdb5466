#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "common/errors.h"

namespace kelvra::roadload {

// One reading of a coast-down: the time it arrived and the vehicle speed it carried.
struct CoastSample {
  double seconds = 0;
  double kmh = 0;
};

// A coast-down the fit refuses, with the message for the user.
class CoastRefused : public Error {
 public:
  using Error::Error;
};

// The least drop of speed a coast-down must cover: below it the drag and the rolling resistance
// cannot be told apart.
inline constexpr double kMinCoveredKmh = 40;

// Reads run text whose lines are "time;speed" (km/h in place of the engine speed), decimal comma
// or point. lineNumbers name the file's lines in messages; without them line i is i + 1. Throws
// CoastRefused for a line that does not read, then as CheckCoastRun does.
std::vector<CoastSample> ReadCoastRun(const std::vector<std::string>& lines,
                                      std::span<const std::size_t> lineNumbers = {});

// Reads a run file of vehicle speeds (Windows-1252, CR LF or LF, blank lines skipped); throws
// CoastRefused for a path that holds no readable file, then as ReadCoastRun does.
std::vector<CoastSample> ReadCoastRunFile(const std::string& path);

// Throws CoastRefused when the readings cannot be a coast-down: fewer than two, times that do not
// increase, a speed that does not decrease or rises again, less than kMinCoveredKmh covered.
void CheckCoastRun(std::span<const CoastSample> samples,
                   std::span<const std::size_t> lineNumbers = {});

}  // namespace kelvra::roadload
