#pragma once

#include "diagnostics/diagnostics_panel.h"
#include "diagnostics/live_diagnostics.h"
#include "form/chart.h"
#include "form/window.h"
#include "link/link_station.h"
#include "link/link_subscription.h"

namespace kelvra::diagnostics {

// The live diagnostics on a headless window of their own beside the link station, with the
// vehicle editor's fields they read (at their defaults), edGPatm which the barometric reading
// fills, and a chart standing in for TForm3: for programs without the main window (kelvra-cli) and
// for tests. Attached to the station's answer handling.
class DiagnosticsStation {
 public:
  explicit DiagnosticsStation(link::LinkStation& station);
  ~DiagnosticsStation();
  DiagnosticsStation(const DiagnosticsStation&) = delete;
  DiagnosticsStation& operator=(const DiagnosticsStation&) = delete;

  form::Window window;
  form::Edit& atmosphere;  // edGPatm "Pression atmo (mBar)"
  form::Timer& accTimer;
  DiagnosticsPanel panel;
  VehicleRtControls vehicle;
  form::Chart& chart;
  LiveDiagnostics live;

 private:
  link::LinkStation& station_;
  link::LinkSubscription online_;
};

}  // namespace kelvra::diagnostics
