/*
 * Builds a Vehicle from a profile's field texts and switches. It keeps the texts as read for
 * saving and parses each numeric field once into a StoredNumber, which defers any failure until
 * the number is used. Errors re-parses the stored texts to list every field a computation could
 * not use.
 */
#include "vehicle/vehicle.h"

#include <cmath>
#include <numbers>

#include "common/number_text.h"
#include "vehicle/field_check.h"

namespace kelvra::vehicle {

TyreSize TyreSize::Of(const ProfileFields& profile) {
  const auto whole = [&](std::size_t field) {
    return std::int64_t{ParseIntegerOr(profile.FieldText(field), 0)};
  };
  return {whole(kRimField), whole(kAspectField), whole(kWidthField)};
}

double TyreSize::CircumferenceM() const {
  // For 185/60 R14: 2 × 60 × 185 = 22200, scaled by 0.001 to 22.2 cm of sidewall. Adding 14 × 2.54
  // = 35.56 cm of rim gives a 57.76 cm diameter; × π ≈ 181.5 cm, and × 0.01 ≈ 1.815 m.
  const std::int64_t sidewallsTenthsOfMm = 2 * aspectPercent * widthMm;
  const double sidewallsCm = static_cast<double>(sidewallsTenthsOfMm) * 0.001;
  return (static_cast<double>(rimInches) * 2.54 + sidewallsCm) * std::numbers::pi * 0.01;
}

Vehicle Vehicle::Read(const ProfileFields& profile) {
  Vehicle v;
  v.stored.name = profile.Name();
  // All kFieldCount fields are copied, the second swept volume included, so a save writes every
  // text back even though only table fields are parsed below.
  for (std::size_t field = 0; field < kFieldCount; ++field)
    v.stored.texts[field] = profile.FieldText(field);
  for (std::size_t index = 0; index < kSwitchCount; ++index)
    v.stored.switches[index] = profile.Switch(index);

  const auto number = [&](std::size_t field) { return StoredNumber(field, v.stored.texts[field]); };
  v.name = v.stored.name;
  v.finalDriveRatio = number(kFinalDriveField);
  for (std::size_t gear = 0; gear < kGearCount; ++gear) {
    v.gearRatios[gear] = number(kFirstRatioField + gear);
    v.kmhPer1000Rpm[gear] = number(kFirstSpeedField + gear);
  }
  v.tyre = TyreSize::Of(v.stored);
  v.transmissionLossPercent = number(kLossField);
  v.wheelMassKg = number(kWheelMassField);
  v.rotatingInertiaKgM2 = number(kRotatingInertiaField);
  v.dragAreaM2 = number(kDragAreaField);
  v.pressureMbar = number(kPressureField);
  v.temperatureC = number(kTemperatureField);
  v.vapourPressureMbar = number(kVapourField);
  v.massKg = number(kMassField);
  v.extraMassKg = number(kExtraMassField);
  v.displacementCm3 = number(kSweptVolumeField);
  v.cylinderCount = number(kCylinderCountField);
  v.maxAirFuelRatio = number(kMaxAirFuelField);
  v.dieselDensityGPerL = number(kDieselDensityField);
  v.petrolDensityGPerL = number(kPetrolDensityField);
  v.fillRatePercent = number(kFillRateField);
  v.dieselMolarMassGPerMol = number(kDieselMolarMassField);
  v.petrolMolarMassGPerMol = number(kPetrolMolarMassField);
  v.diesel = v.stored.switches[kDieselSwitch];
  v.airFlowMeter = v.stored.switches[kAirFlowSwitch];
  v.calculatedLoad = v.stored.switches[kCalculatedLoadSwitch];
  return v;
}

std::vector<FieldError> Vehicle::Errors() const {
  std::vector<FieldError> errors;
  // Only the table's fields are checked, not the second swept volume. A text that parses but is
  // not finite, such as a huge value read as infinite, gets the too-large message.
  for (std::size_t field = 0; field < kTextKeys.size(); ++field) {
    const StoredNumber number(field, stored.texts[field]);
    if (!number.IsNumber()) {
      errors.push_back({field, number.Text(), number.ConversionMessage()});
    } else if (!std::isfinite(number.Value())) {
      errors.push_back({field, number.Text(),
                        ValueMessage(number, "la valeur est trop grande pour le calcul",
                                     "Tapez une valeur réaliste.")});
    }
  }
  return errors;
}

}  // namespace kelvra::vehicle
