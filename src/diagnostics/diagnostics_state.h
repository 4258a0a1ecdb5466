#pragma once

#include <vector>

#include "diagnostics/pid_table.h"

namespace kelvra::diagnostics {

// The live mode that drives the rows: none, torque and power ("powa"), consumption ("conso") or
// the performance timing ("perfs"); one at a time.
enum class LiveMode { None, Power, Consumption, Performance };

// What the live diagnostics keep between answers. Lives as long as the main window; touched only
// from the user-interface thread.
struct DiagnosticsState {
  LiveMode liveMode = LiveMode::None;
  // The latest decoded value of each row.
  ValueSlots values{};
  // The row the answer being handled decoded, -1 when it decoded none.
  int decodedIndex = -1;
  // The rows an answer to a request of several PIDs decoded, in the answer's order.
  std::vector<int> decodedRows;
  // The vehicle speed of the latest speed answer, km/h truncated; -1 for none. The performance
  // timing sees the previous sample here while it handles the new one.
  int lastSpeed = -1;
};

}  // namespace kelvra::diagnostics
