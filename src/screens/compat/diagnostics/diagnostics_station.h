#pragma once

// Transitional, for kelvra-cli's poll command until it polls through LiveDiagnostics and its
// events: the station it reaches the live diagnostics through moved to the screens. Remove this
// folder, and its two lines in the top CMakeLists.txt, with that change.
#include "screens/diagnostics_station.h"

namespace kelvra::diagnostics {
using screens::DiagnosticsStation;
}  // namespace kelvra::diagnostics
