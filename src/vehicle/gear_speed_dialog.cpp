/*
 * Drives the gear speed dialog over kGearCount rows, each with a speed, an engine speed and a gear
 * radio button. Values captured from the link land in the row of the checked gear. Applying turns
 * each filled row into a speed at 1000 tr/mn in the main editor's speed fields, then hides the
 * dialog. ToggleCapture flips the engine's capture mode and sends the first request when the link
 * is idle.
 */
#include "vehicle/gear_speed_dialog.h"

#include <string>

#include "common/errors.h"
#include "common/number_text.h"

namespace kelvra::vehicle {

GearSpeedDialog::GearSpeedDialog(GearSpeedControls controls, link::LinkEngine& engine)
    : controls_(controls), engine_(engine) {}

void GearSpeedDialog::ApplyGearSpeeds() {
  for (std::size_t gear = 0; gear < kGearCount; ++gear) {
    const std::string speed = controls_.speeds[gear]->Text();
    const std::string rpm = controls_.engineSpeeds[gear]->Text();
    // A row with either text "0" is skipped and its main speed field keeps its value; a throw on a
    // later row leaves the earlier rows written and the dialog still shown.
    if (rpm == "0" || speed == "0")
      continue;
    const double kmh = ParseReal(speed);
    const double engineSpeed = ParseReal(rpm);
    if (engineSpeed == 0) {
      throw DivisionByZeroError("Régime du rapport " + std::to_string(gear + 1) + " : « " + rpm +
                                " » ne convient pas : la vitesse à 1000 tr/mn divise par le "
                                "régime. Tapez le régime relevé à cette vitesse.");
    }
    // 60 km/h at 2400 tr/mn writes 25 into that gear's main speed field.
    controls_.mainSpeeds[gear]->SetText(FormatGeneral(kmh * 1000 / engineSpeed));
  }
  controls_.dialog.Hide();
}

void GearSpeedDialog::CancelDialog() {
  controls_.dialog.Hide();
}

void GearSpeedDialog::ToggleCapture() {
  link::SharedState& state = engine_.State();
  state.captureMode = !state.captureMode;
  const bool idle = state.online && !state.initialising && !state.speedViewActive &&
                    !state.diagDisplayOn && !engine_.AnswerPending();
  if (state.captureMode && idle) {
    state.captureAskRpm = false;
    engine_.SendCommand("010d\r");
    engine_.ExpectAnswer();
  }
}

int GearSpeedDialog::ChosenGear() const {
  // The first checked button wins; with none checked the result is -1, and the two capture
  // callbacks below then drop their value.
  for (std::size_t gear = 0; gear < kGearCount; ++gear) {
    if (controls_.gears[gear]->Checked())
      return static_cast<int>(gear);
  }
  return -1;
}

void GearSpeedDialog::CapturedSpeed(int kmh) {
  // The integer goes only into the speed text of the chosen row.
  if (const int gear = ChosenGear(); gear >= 0)
    controls_.speeds[gear]->SetText(FormatInteger(kmh));
}

void GearSpeedDialog::CapturedEngineSpeed(int rpm) {
  if (const int gear = ChosenGear(); gear >= 0)
    controls_.engineSpeeds[gear]->SetText(FormatInteger(rpm));
}

}  // namespace kelvra::vehicle
