/*
 * Turns the dialog's pairs of road speed and engine speed into km/h at 1000 tr/mn in the main
 * window's fields, and sends captured readings to the row of the gear whose radio button is
 * checked.
 */
#include "screens/gear_speed_dialog.h"

#include "common/number_text.h"
#include "vehicle/gear_speed_capture.h"

namespace kelvra::screens {

using vehicle::kGearCount;

GearSpeedDialog::GearSpeedDialog(GearSpeedControls controls, link::LinkEngine& engine)
    : controls_(controls), engine_(engine) {}

void GearSpeedDialog::ApplyGearSpeeds() {
  for (std::size_t gear = 0; gear < kGearCount; ++gear) {
    const auto speed = vehicle::KmhPer1000Rpm(gear, controls_.speeds[gear]->Text(),
                                              controls_.engineSpeeds[gear]->Text());
    // A pair that gives no speed leaves that gear's main field as it was, and the loop goes on.
    if (speed)
      controls_.mainSpeeds[gear]->SetText(FormatGeneral(*speed));
  }
  // Hidden only after every gear has been tried.
  controls_.dialog.Hide();
}

void GearSpeedDialog::CancelDialog() {
  controls_.dialog.Hide();
}

void GearSpeedDialog::ToggleCapture() {
  vehicle::ToggleCapturePolling(engine_);
}

int GearSpeedDialog::ChosenGear() const {
  for (std::size_t gear = 0; gear < kGearCount; ++gear) {
    if (controls_.gears[gear]->Checked())
      return static_cast<int>(gear);
  }
  return -1;
}

void GearSpeedDialog::CapturedSpeed(int kmh) {
  // With no gear checked, the reading is dropped.
  if (const int gear = ChosenGear(); gear >= 0)
    controls_.speeds[gear]->SetText(FormatInteger(kmh));
}

void GearSpeedDialog::CapturedEngineSpeed(int rpm) {
  if (const int gear = ChosenGear(); gear >= 0)
    controls_.engineSpeeds[gear]->SetText(FormatInteger(rpm));
}

}  // namespace kelvra::screens
