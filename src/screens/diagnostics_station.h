#pragma once

#include "diagnostics/live_diagnostics.h"
#include "form/chart.h"
#include "form/window.h"
#include "link/link_core.h"
#include "link/link_subscription.h"
#include "screens/diagnostics_panel.h"
#include "screens/diagnostics_screen.h"

namespace kelvra::screens {

// The live diagnostics on a headless window of their own beside the link station, with the tab's
// controls, the vehicle editor's fields they read (at their defaults), edGPatm which the
// barometric reading fills, and a chart standing in for TForm3: for tests and benchmarks.
// Attached to the station's answer handling.
class DiagnosticsStation {
 public:
  explicit DiagnosticsStation(link::LinkCore& station);
  ~DiagnosticsStation();
  DiagnosticsStation(const DiagnosticsStation&) = delete;
  DiagnosticsStation& operator=(const DiagnosticsStation&) = delete;

  form::Window window;
  form::Edit& atmosphere;  // edGPatm "Pression atmo (mBar)"
  form::Timer& accTimer;
  DiagnosticsPanel panel;
  VehicleRtControls vehicle;
  form::Chart& chart;
  diagnostics::LiveDiagnostics live;
  DiagnosticsScreen screen;

 private:
  link::LinkCore& station_;
  link::LinkSubscription online_;
};

}  // namespace kelvra::screens
