#pragma once

#include <functional>
#include <optional>

#include "form/button_controls.h"
#include "form/text_controls.h"
#include "form/window.h"
#include "roadload/measured_road_load.h"
#include "screens/vehicle_editor.h"
#include "screens/vehicle_tab.h"

namespace kelvra::screens {

// The page "Roue libre" of the vehicle editor: one or two coast-down run files, their fit, the
// measured SCx and rolling coefficient beside the typed ones, and their copy into the editor.
struct CoastControls {
  form::Edit& runFile;          // edCoastRun
  form::Edit& returnFile;       // edCoastRun2, empty for one run
  form::Button& fit;            // btCoastFit "Ajuster"
  form::Label& coefficients;    // lbCoastF: F0, F1, F2 with their uncertainties
  form::Label& dragArea;        // lbCoastSCx
  form::Label& rolling;         // lbCoastRoll
  form::Button& apply;          // btCoastApply "Appliquer au véhicule"
  form::Edit& rollingFriction;  // edF
};

class CoastScreen {
 public:
  CoastScreen(form::Window& window, VehicleTab& vehicles, VehicleEditor& editor,
              CoastControls controls);
  CoastScreen(const CoastScreen&) = delete;
  CoastScreen& operator=(const CoastScreen&) = delete;

  // btCoastFit: fits the runs for the vehicle in the editor. A refused run or a field that is no
  // number is said in a message and leaves the previous result and the vehicle as they were.
  void FitRuns();
  // btCoastApply: the measured SCx into edSCX and the rolling coefficient into edF, then the
  // editor's constants computed again.
  void ApplyToVehicle();

  const std::optional<roadload::MeasuredRoadLoad>& Measured() const { return measured_; }
  // After a fit or an apply: the influence plot draws the measured road load.
  std::function<void()> onMeasured;

 private:
  void ShowTypedValues();

  form::Window& window_;
  VehicleTab& vehicles_;
  VehicleEditor& editor_;
  CoastControls controls_;
  std::optional<roadload::MeasuredRoadLoad> measured_;
};

// "0,652 ± 0,006": a value to the second significant digit of its uncertainty.
std::string WithUncertainty(const roadload::Estimate& estimate);

}  // namespace kelvra::screens
