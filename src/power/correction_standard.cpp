/*
 * Maps each correction standard to the label the user reads and the name written to files, through
 * one table. It computes each standard's factor from the air temperature, total pressure and
 * vapour pressure. CurveCorrection::Of keeps that factor in single precision, and
 * ToStored/FromStored carry the correction to and from its stored form.
 */
#include "power/correction_standard.h"

#include <cmath>

#include "common/errors.h"
#include "common/number_text.h"

namespace kelvra::power {
namespace {

struct StandardNames {
  CorrectionStandard standard;
  std::string_view label;
  std::string_view name;
};

constexpr std::array<StandardNames, 6> kNames{{
    {CorrectionStandard::kNone, "Aucune", "none"},
    {CorrectionStandard::kSae1990, "SAE J1349 (1990)", "sae1990"},
    {CorrectionStandard::kSae2004, "SAE J1349 (2004)", "sae2004"},
    {CorrectionStandard::kIso1585, "CEE 80/1269 – ISO 1585", "iso1585"},
    {CorrectionStandard::kDin70020, "DIN 70020", "din70020"},
    {CorrectionStandard::kSaeJ607, "SAE J607 (STD)", "sae-j607"},
}};

// A value missing from kNames falls back to the kNone row.
const StandardNames& NamesOf(CorrectionStandard standard) {
  for (const StandardNames& names : kNames) {
    if (names.standard == standard)
      return names;
  }
  return kNames[0];
}

// 1/298 as the double the SAE factor has always used.
constexpr double kPerStandardKelvin = 0.003355704697986577;

// Rejects zero and any non-finite value, including NaN, before it is used as a divisor, and throws
// with the field's message.
double Divisor(double value, const char* message) {
  if (value == 0 || !std::isfinite(value))
    throw DivisionByZeroError(message);
  return value;
}

constexpr const char* kDryPressureMessage =
    "Pression de vapeur (mbar) : elle égale la pression ambiante et l'air sec n'a plus de "
    "pression. Tapez une pression de vapeur plus basse que la pression ambiante (par exemple 50).";
constexpr const char* kPressureMessage =
    "Pression ambiante (mbar) : 0 ne convient pas pour la correction. Tapez la pression de l'air "
    "(par exemple 1013).";
constexpr const char* kTemperatureMessage =
    "Température (°C) : elle est au zéro absolu ou en dessous. Tapez la température de l'air (par "
    "exemple 20).";

}  // namespace

std::string_view StandardLabel(CorrectionStandard standard) {
  return NamesOf(standard).label;
}

std::string_view StandardName(CorrectionStandard standard) {
  return NamesOf(standard).name;
}

std::optional<CorrectionStandard> StandardFromName(std::string_view name) {
  for (const StandardNames& names : kNames) {
    if (names.name == name)
      return names.standard;
  }
  return std::nullopt;
}

double CorrectionFactor(CorrectionStandard standard, const Weather& w) {
  if (standard == CorrectionStandard::kNone)
    return 1;
  // 273 is added, not 273.15. The negated test also rejects NaN, and temperature is checked before
  // either pressure.
  const double kelvin = w.temperatureC + 273;
  if (!(kelvin > 0))
    throw DivisionByZeroError(kTemperatureMessage);
  // SAE, ISO and J607 divide by this dry-air pressure; DIN divides by the total pressure instead.
  const double dry = w.pressureHpa - w.vapourPressureHpa;
  switch (standard) {
    case CorrectionStandard::kNone:
      return 1;
    case CorrectionStandard::kSae1990:
      // 1.18 × 990 = 1168.2, in the very expression the SAE factor always had.
      return std::sqrt(kelvin * kPerStandardKelvin) * (1168.2 / Divisor(dry, kDryPressureMessage)) -
             0.18;
    case CorrectionStandard::kSae2004:
      // At the default weather (20 °C, 990 hPa, 50 hPa vapour): 1.176 × (990 / 940) × √(293 / 298)
      // − 0.176 ≈ 1.052.
      return 1.176 * (990 / Divisor(dry, kDryPressureMessage)) * std::sqrt(kelvin / 298) - 0.176;
    case CorrectionStandard::kIso1585:
      return std::pow(990 / Divisor(dry, kDryPressureMessage), 1.2) * std::pow(kelvin / 298, 0.6);
    case CorrectionStandard::kDin70020:
      // At 990 hPa and 20 °C this gives 1013 / 990 × 1 ≈ 1.023.
      return 1013 / Divisor(w.pressureHpa, kPressureMessage) * std::sqrt(kelvin / 293);
    case CorrectionStandard::kSaeJ607: {
      // Degrees Rankine, so 20 °C gives 527.67 against the 519.67 reference.
      const double rankine = 1.8 * w.temperatureC + 491.67;
      if (!(rankine > 0))
        throw DivisionByZeroError(kTemperatureMessage);
      return 1013.25 / Divisor(dry, kDryPressureMessage) * std::sqrt(rankine / 519.67);
    }
  }
  // Reached only for a value outside the enumerators listed in the switch.
  return 1;
}

CurveCorrection CurveCorrection::Of(CorrectionStandard standard, const Weather& weather) {
  // The factor is narrowed to float and widened back, so every correction built here holds a
  // single-precision factor.
  return {standard, weather,
          static_cast<double>(static_cast<float>(CorrectionFactor(standard, weather)))};
}

std::string CorrectionDescription(const CurveCorrection& c) {
  if (c.standard == CorrectionStandard::kNone)
    return std::string(StandardLabel(c.standard));
  return std::string(StandardLabel(c.standard)) + ", " + FormatGeneral(c.weather.temperatureC) +
         " °C, " + FormatGeneral(c.weather.pressureHpa) + " hPa";
}

std::string CorrectionLegendSuffix(const CurveCorrection& c) {
  if (c.standard == CorrectionStandard::kNone)
    return {};
  return " – " + CorrectionDescription(c);
}

vehicle::StoredCorrection ToStored(const CurveCorrection& c) {
  // The file name (for example "din70020") is stored, not the label, so StandardFromName can read
  // it back.
  return {std::string(StandardName(c.standard)), c.weather.temperatureC, c.weather.pressureHpa,
          c.weather.vapourPressureHpa};
}

std::optional<CurveCorrection> FromStored(const vehicle::StoredCorrection& stored) {
  const std::optional<CorrectionStandard> standard = StandardFromName(stored.standard);
  if (!standard)
    return std::nullopt;
  // A stored weather that would throw is treated like an unknown name: no correction.
  try {
    return CurveCorrection::Of(*standard,
                               {stored.temperatureC, stored.pressureHpa, stored.vapourPressureHpa});
  } catch (const DivisionByZeroError&) {
    return std::nullopt;
  }
}

}  // namespace kelvra::power
