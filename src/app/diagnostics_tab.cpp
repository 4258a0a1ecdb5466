/*
 * Builds the diagnostics tab page around a DiagnosticsPanel and finds the vehicle editor's fields
 * by name.
 */
#include "app/diagnostics_tab.h"

namespace kelvra::app {

// The references below point into panel, so panel must stay declared before them in the header.
DiagnosticsTab::DiagnosticsTab(form::Window& window, form::PageControl& pages)
    : page(window.Add<form::TabPage>("tsDiag", &pages, "Diagnostique")),
      panel(window, &page, nullptr),
      pidList(panel.display.pidList),
      visualise(panel.display.visualise),
      displays(panel.display.displays),
      atmosphericPressure(panel.modes.atmosphere) {}

// The names are given in the order of VehicleRtControls' fields, since it is built by aggregate
// initialisation.
screens::VehicleRtControls VehicleRtControlsOf(const form::Window& w) {
  return screens::VehicleRtControls{
      w.Get<form::RadioButton>("rbRTdiesel"), w.Get<form::RadioButton>("rbRTMAF"),
      w.Get<form::RadioButton>("rbRTCLV"),    w.Get<form::Edit>("edRTsto"),
      w.Get<form::Edit>("edRTrhoD"),          w.Get<form::Edit>("edRTmolD"),
      w.Get<form::Edit>("edRTrhoE"),          w.Get<form::Edit>("edRTrempl"),
      w.Get<form::Edit>("edRTmolE"),          w.Get<form::Edit>("edCyl")};
}

}  // namespace kelvra::app
