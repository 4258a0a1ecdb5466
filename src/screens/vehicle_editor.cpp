/*
 * Connects the vehicle tab's fields to the gear and constants calculations. A change to rim,
 * aspect or width refreshes the read-only circumference. Outside a profile load, it also zeroes
 * the gear speeds and completes the gear table again. The two swept-volume fields copy each other.
 * Loading a profile, or Select, recomputes the derived constants and their labels. Select also
 * completes the gear table.
 */
#include "screens/vehicle_editor.h"

#include "vehicle/gear_table.h"
#include "vehicle/vehicle_keys.h"

namespace kelvra::screens {

using vehicle::kAspectField;
using vehicle::kFirstSpeedField;
using vehicle::kGearCount;
using vehicle::kRimField;
using vehicle::kSecondSweptVolumeField;
using vehicle::kSweptVolumeField;
using vehicle::kWidthField;

VehicleEditor::VehicleEditor(VehicleTab& tab, EditorControls controls)
    : tab_(tab), controls_(controls) {
  for (std::size_t field : {kRimField, kAspectField, kWidthField}) {
    // All three tyre fields share one handler, since any of them changes the circumference.
    tab_.Field(field).onChange = [this](form::Control&) { FollowTyreSize(); };
  }
  for (std::size_t field : {kSweptVolumeField, kSecondSweptVolumeField}) {
    // The sender tells which of the two fields was edited, so the other one takes its text.
    tab_.Field(field).onChange = [this](form::Control& sender) { SyncSweptVolume(sender); };
  }
  controls_.completeGears.onClick = [this](form::Control&) { CompleteGearTable(); };
  controls_.circumference.SetReadOnly(true);
  tab_.onProfileLoaded = [this] { ProfileLoaded(); };
}

void VehicleEditor::FollowTyreSize() {
  controls_.circumference.SetText(vehicle::CircumferenceText(tab_.Profile()));
  // While a profile loads, its saved speeds are kept; only the circumference is refreshed.
  if (tab_.Loading())
    return;
  // Every speed field is set to "0" before the table is completed from the new circumference.
  for (std::size_t gear = 0; gear < kGearCount; ++gear)
    tab_.Field(kFirstSpeedField + gear).SetText("0");
  CompleteGearTable();
}

void VehicleEditor::CompleteGearTable() {
  vehicle::CompleteGearTable(tab_.Profile(), controls_.circumference.Text());
}

void VehicleEditor::SyncSweptVolume(form::Control& sender) {
  form::Edit& first = tab_.Field(kSweptVolumeField);
  form::Edit& second = tab_.Field(kSecondSweptVolumeField);
  if (&sender == &first) {
    second.SetText(first.Text());
  } else {
    first.SetText(second.Text());
  }
}

void VehicleEditor::ComputeDerivedConstants() {
  // constants_ is written here and read by RefreshConstantLabels, so the two must run in this
  // order.
  vehicle::ComputeDerivedConstants(tab_.Profile(), controls_.rollingFriction.Text(), constants_);
}

void VehicleEditor::RefreshConstantLabels() {
  const vehicle::ConstantLabels labels = vehicle::ConstantLabelTexts(constants_);
  controls_.k1.SetCaption(labels.k1);
  controls_.k2.SetCaption(labels.k2);
  controls_.k3.SetCaption(labels.k3);
  controls_.sae.SetCaption(labels.sae);
}

void VehicleEditor::ProfileLoaded() {
  ComputeDerivedConstants();
  RefreshConstantLabels();
}

void VehicleEditor::Select() {
  ComputeDerivedConstants();
  RefreshConstantLabels();
  // Select also completes the gear table, which a profile load does not do.
  CompleteGearTable();
}

}  // namespace kelvra::screens
