/*
 * Gathers what one power computation needs from a stored vehicle. Each numeric field is read the
 * way the power tab reads it, so a text that is not a number raises the same ConversionError. The
 * main overload fills PowerInputs with the derived constants, the chosen gear's speed at 1000
 * tr/mn from the completed gear table, the weather, the tyre circumference, the wheel mass and the
 * rotating inertia, and it adds the displacement. The other overloads only read a profile into a
 * Vehicle, or turn the SAE flag into a CorrectionStandard, and then forward.
 */
#include "power/vehicle_inputs.h"

#include <string>

#include "common/errors.h"
#include "common/number_text.h"
#include "vehicle/derived_constants.h"
#include "vehicle/gear_table.h"

namespace kelvra::power {

namespace {

// The power tab reads these from its fields when it computes, with a message that names no field:
// the same message here.
double AsThePowerTabReadsIt(const vehicle::StoredNumber& number) {
  // Value is read only after IsNumber is checked, so a field that is not a number raises the error
  // and never yields a value.
  if (!number.IsNumber())
    throw ConversionError(NotANumberMessage(number.Text()));
  return number.Value();
}

}  // namespace

Weather VehicleWeather(const vehicle::Vehicle& vehicle) {
  return {AsThePowerTabReadsIt(vehicle.temperatureC), AsThePowerTabReadsIt(vehicle.pressureMbar),
          AsThePowerTabReadsIt(vehicle.vapourPressureMbar)};
}

VehicleInputs SelectedVehicleInputs(const vehicle::Vehicle& vehicle, int gear, int smoothing,
                                    CorrectionStandard correction,
                                    std::string_view rollingFrictionText) {
  const std::string circumference = vehicle::CircumferenceText(vehicle.stored);
  VehicleInputs selected;
  PowerInputs& inputs = selected.inputs;
  // The derived constants are written straight into the load. The rolling resistance is taken from
  // the text given by the caller, not from the vehicle.
  vehicle::ComputeDerivedConstants(vehicle, rollingFrictionText, inputs.load.constants);
  // Only the speed per 1000 tr/mn is read from this completed copy; every other field comes from
  // the vehicle as given.
  const vehicle::Vehicle completed = vehicle::CompletedGearTable(vehicle);
  // gear counts from 1, so gear 3 reads entry 2. at() throws std::out_of_range for gear 0 or a
  // gear past the end of the table.
  inputs.speedPer1000 = static_cast<float>(
      AsThePowerTabReadsIt(completed.kmhPer1000Rpm.at(static_cast<std::size_t>(gear - 1))));
  inputs.gear = gear;
  inputs.smoothing = smoothing;
  inputs.correction = correction;
  // Reads the three weather fields; the first one that is not a number throws.
  inputs.weather = VehicleWeather(vehicle);
  // edCirc's text, as the editor shows the circumference.
  inputs.load.tyreCircumference = static_cast<float>(ParseReal(circumference));
  inputs.load.wheelMass = static_cast<float>(AsThePowerTabReadsIt(vehicle.wheelMassKg));
  inputs.load.rotatingInertia =
      static_cast<float>(AsThePowerTabReadsIt(vehicle.rotatingInertiaKgM2));
  // The displacement stays a double; it goes to the statistics, not to the load.
  selected.displacement = AsThePowerTabReadsIt(vehicle.displacementCm3);
  return selected;
}

VehicleInputs SelectedVehicleInputs(const vehicle::VehicleProfile& profile, int gear, int smoothing,
                                    CorrectionStandard correction,
                                    std::string_view rollingFrictionText) {
  return SelectedVehicleInputs(vehicle::Vehicle::Read(profile), gear, smoothing, correction,
                               rollingFrictionText);
}

VehicleInputs SelectedVehicleInputs(const vehicle::Vehicle& vehicle, int gear, int smoothing,
                                    bool saeCorrected, std::string_view rollingFrictionText) {
  // true selects SAE J1349 (1990) and false selects no correction.
  return SelectedVehicleInputs(
      vehicle, gear, smoothing,
      saeCorrected ? CorrectionStandard::kSae1990 : CorrectionStandard::kNone, rollingFrictionText);
}

VehicleInputs SelectedVehicleInputs(const vehicle::VehicleProfile& profile, int gear, int smoothing,
                                    bool saeCorrected, std::string_view rollingFrictionText) {
  return SelectedVehicleInputs(vehicle::Vehicle::Read(profile), gear, smoothing, saeCorrected,
                               rollingFrictionText);
}

}  // namespace kelvra::power
