#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace kelvra::bench {

using TimedRun = testing::ProcessResult;

// Runs a program to its end in the current environment, its standard output discarded, and
// measures the wall time on the monotonic clock. A child that outlives the timeout is killed.
inline TimedRun RunTimed(const std::string& program, const std::vector<std::string>& arguments,
                         std::chrono::milliseconds timeout) {
  testing::ProcessOptions options;
  options.discardOutput = true;
  options.timeout = timeout;
  return testing::RunChild(program, arguments, options);
}

}  // namespace kelvra::bench
