#pragma once

#include <chrono>

#include "simulator/pty_simulator.h"

namespace kelvra::bench {

// The line speed of the polling benchmarks: the fastest an ELM327 cable runs at.
inline constexpr int kBaud = 38400;

// The simulated car on its pseudo-terminal, its bytes paced like a kBaud line, each answer
// latencyMs after its request.
inline simulator::PtyOptions LineCar(int latencyMs = 0) {
  simulator::PtyOptions options;
  options.latency = std::chrono::milliseconds(latencyMs);
  options.baudRate = kBaud;
  return options;
}

}  // namespace kelvra::bench
