/*
 * Turns a vehicle's stored fields and the rolling-resistance text into the road-load constants,
 * one float at a time, and formats them for the editor's labels. The ProfileFields overload reads
 * the editor's fields into a Vehicle and hands it to the Vehicle overload. That overload checks
 * its two divisors before dividing and checks every result for overflow at the end.
 * ConstantLabelTexts only formats what the last computation left.
 */
#include "vehicle/derived_constants.h"

#include <cmath>

#include "common/errors.h"
#include "common/number_text.h"
#include "vehicle/stored_number.h"

namespace kelvra::vehicle {

namespace {

// 1/3.6, 1/8.314 and 1/298 as the doubles the model has always used.
constexpr double kPerKmh = 0.2777777777777778;
constexpr double kPerGasConstant = 0.12027904738994467;
constexpr double kPerStandardKelvin = 0.003355704697986577;

// A constant that overflowed (a mass of 1E308) would show as INF and poison every computation.
void CheckFinite(float value, const StoredNumber& field) {
  // NaN is caught as well, since isfinite is false for it; the message names whichever field the
  // caller passes.
  if (!std::isfinite(value)) {
    throw Error(ValueMessage(field, "la valeur est trop grande pour le calcul",
                             "Tapez une valeur réaliste."));
  }
}

}  // namespace

void ComputeDerivedConstants(const ProfileFields& profile, std::string_view rollingFrictionText,
                             DerivedConstants& constants) {
  ComputeDerivedConstants(Vehicle::Read(profile), rollingFrictionText, constants);
}

void ComputeDerivedConstants(const Vehicle& v, std::string_view rollingFrictionText,
                             DerivedConstants& c) {
  const double pressure = v.pressureMbar.Value();
  const double temperature = v.temperatureC.Value();
  // At or below -273 °C the air density divides by zero or turns negative, the SAE factor is the
  // square root of a negative number.
  if (!(temperature + 273 > 0)) {
    throw DivisionByZeroError(ValueMessage(v.temperatureC, "elle est au zéro absolu ou en dessous",
                                           "Tapez la température de l'air (par exemple 20)."));
  }
  // Density from the pressure in mbar: 1013 mbar at 20 °C gives 1013 × 2.9 × 0.120279 / 293 ≈
  // 1.206 kg/m³. The negated test above also throws when the sum is NaN.
  c.airDensity = static_cast<float>(pressure * 2.9 * kPerGasConstant / (temperature + 273));
  c.dragArea = static_cast<float>(v.dragAreaM2.Value());
  c.vehicleMass = static_cast<float>(v.massKg.Value() + v.extraMassKg.Value());
  c.rollingFriction = static_cast<float>(ParseReal(rollingFrictionText));
  // Speeds are in km/h, so the cube of 1/3.6 converts v³: a density of 1.2 kg/m³ and 0.63 m² give
  // K1 = 0.5 × 0.756 / 46.656 ≈ 0.0081, about 8.1 kW at 100 km/h.
  c.aeroCoefficient =
      static_cast<float>(std::pow(kPerKmh, 3) * (double{c.airDensity} * double{c.dragArea}) * 0.5);
  // Gravity is whatever c already holds: 1150 kg with a coefficient of 0.015 gives 1150 × 9.8 ×
  // 0.015 / 3.6 ≈ 46.96 W per km/h.
  c.rollingCoefficient = static_cast<float>(double{c.vehicleMass} * double{c.gravity} *
                                            double{c.rollingFriction} * kPerKmh);
  c.inertiaCoefficient = static_cast<float>(std::pow(kPerKmh, 2) * double{c.vehicleMass});
  // The percentage becomes a fraction: 8 gives 0.08.
  c.transmissionLoss = static_cast<float>(v.transmissionLossPercent.Value() * 0.01);
  const double kelvin = temperature + 273;
  // Only a dry pressure of exactly 0 throws here.
  const double dryPressure = pressure - v.vapourPressureMbar.Value();
  if (dryPressure == 0) {
    throw DivisionByZeroError(ValueMessage(
        v.vapourPressureMbar, "elle égale la pression ambiante et l'air sec n'a plus de pression",
        "Tapez une pression de vapeur plus basse que la pression ambiante (par exemple 50)."));
  }
  c.saeFactor =
      static_cast<float>(std::sqrt(kelvin * kPerStandardKelvin) * (1168.2 / dryPressure) - 0.18);
  // These checks run after every constant is written, so when one of them throws, all constants
  // already hold their new values.
  CheckFinite(c.airDensity, v.pressureMbar);
  CheckFinite(c.dragArea, v.dragAreaM2);
  // The mass sum names the mass when the mass alone overflows a float, and the extra mass
  // otherwise: 1E308 kg names the mass, while 1000 kg plus 1E39 kg names the extra.
  CheckFinite(c.vehicleMass,
              std::isfinite(static_cast<float>(v.massKg.Value())) ? v.extraMassKg : v.massKg);
  CheckFinite(c.aeroCoefficient, v.dragAreaM2);
  CheckFinite(c.rollingCoefficient, v.massKg);
  CheckFinite(c.inertiaCoefficient, v.massKg);
  CheckFinite(c.transmissionLoss, v.transmissionLossPercent);
  CheckFinite(c.saeFactor, v.pressureMbar);
}

ConstantLabels ConstantLabelTexts(const DerivedConstants& c) {
  // Only the SAE label has no "= " prefix and no unit.
  return {"= " + FormatGeneral(c.aeroCoefficient) + " W/(km/h)^3",
          "= " + FormatGeneral(c.rollingCoefficient) + " W/(km/h)",
          "= " + FormatGeneral(c.inertiaCoefficient) + " W/(km²/h^3)", FormatGeneral(c.saeFactor)};
}

}  // namespace kelvra::vehicle
