#pragma once

#include "diagnostics/live_diagnostics.h"
#include "form/chart.h"
#include "link/link_station.h"
#include "screens/diagnostics_panel.h"
#include "screens/diagnostics_screen.h"

namespace kelvra::screens {

// The live diagnostics on the link station's window, with the tab's controls, the vehicle
// editor's fields they read (at their defaults) and a chart standing in for TForm3: for tests and
// benchmarks. Attached to the station's answer handling.
class DiagnosticsStation {
 public:
  explicit DiagnosticsStation(link::LinkStation& station);

  form::Timer& accTimer;
  DiagnosticsPanel panel;
  VehicleRtControls vehicle;
  form::Chart& chart;
  diagnostics::LiveDiagnostics live;
  DiagnosticsScreen screen;
};

}  // namespace kelvra::screens
