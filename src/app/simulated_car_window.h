#pragma once

#include "app/simulated_car.h"
#include "app/simulated_car_entry.h"
#include "form/button_controls.h"
#include "form/list_controls.h"
#include "form/text_controls.h"
#include "form/timer.h"
#include "form/window.h"

namespace kelvra::app {

// "Voiture simulée": drives the car behind the port "Simulateur" as a driver would (a full-throttle
// pull, a steady drive, a standing start, back to idle), spoils its next answer to show the link
// recovering, and shows what the car does and what its model says it is, to compare with what
// Kelvra measures. Modeless; the main window opens it while connected to "Simulateur".
class SimulatedCarWindow : public form::Window {
 public:
  static constexpr int kWidth = 500;
  static constexpr int kHeight = 284;
  static constexpr int kStatusIntervalMs = 250;

  SimulatedCarWindow(form::Services& services, SimulatedCarEntry& entry);

  // Shows the window and keeps its status line up to date while it is shown.
  void Open();
  // The status line as it stands now.
  void RefreshStatus();

  form::ComboBox& pullGear;     // cbPullGear
  form::Edit& pullRpm;          // edPullRpm
  form::Button& pull;           // btPull
  form::ComboBox& holdGear;     // cbHoldGear
  form::Edit& holdSpeed;        // edHoldSpeed
  form::Button& hold;           // btHold
  form::Edit& coastSpeed;       // edCoastSpeed, km/h
  form::Edit& coastWind;        // edCoastWind, m/s against the car on the outward run
  form::Edit& coastSlope;       // edCoastSlope, % climbing on the outward run
  form::Button& coast;          // btCoast
  form::Button& coastBack;      // btCoastBack
  form::Button& standingStart;  // btSprint
  form::Button& idle;           // btIdle
  form::Button& dropAnswer;     // btDrop
  form::Button& garbleAnswer;   // btGarble
  form::Label& state;           // lbSimState: engine speed, km/h, gear
  form::Label& figures;         // lbSimFigures: the model's 0-100 km/h time and peaks
  form::Timer& statusTimer;     // tmSimStatus

 private:
  simulator::PtySimulator& Car();

  SimulatedCarEntry& entry_;
  CarFigures figures_;
};

}  // namespace kelvra::app
