#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "vehicle/stored_curve.h"

namespace kelvra::power {

// The standards a tuner's figures are corrected to: the power the engine would give in the
// standard's reference air. Each is a function of the temperature, the total pressure and the
// water vapour pressure.
enum class CorrectionStandard { kNone, kSae1990, kSae2004, kIso1585, kDin70020, kSaeJ607 };

// In the order of the power tab's choice: item i is kCorrectionStandards[i].
inline constexpr std::array<CorrectionStandard, 6> kCorrectionStandards{
    CorrectionStandard::kNone,    CorrectionStandard::kSae1990,  CorrectionStandard::kSae2004,
    CorrectionStandard::kIso1585, CorrectionStandard::kDin70020, CorrectionStandard::kSaeJ607};

// The air a correction is worked at, as the vehicle editor holds it (mbar = hPa).
struct Weather {
  double temperatureC = 20;
  double pressureHpa = 990;
  double vapourPressureHpa = 50;
  bool operator==(const Weather&) const = default;
};

// The name the user reads: "SAE J1349 (1990)", "DIN 70020", …; "Aucune" for none.
std::string_view StandardLabel(CorrectionStandard standard);
// The name on the command line and in vehicules.ini: "sae1990", "din70020", …; "none".
std::string_view StandardName(CorrectionStandard standard);
std::optional<CorrectionStandard> StandardFromName(std::string_view name);

// The standard's factor at a weather; 1 for none. A dry (or total) pressure of 0 or a temperature
// at or below absolute zero throws DivisionByZeroError with a message naming the field.
double CorrectionFactor(CorrectionStandard standard, const Weather& weather);

// What a curve was computed with: every evaluation of the curve is multiplied by `factor`, held in
// single precision as the SAE factor always was.
struct CurveCorrection {
  CorrectionStandard standard = CorrectionStandard::kNone;
  Weather weather;
  double factor = 1;

  static CurveCorrection Of(CorrectionStandard standard, const Weather& weather);
  bool operator==(const CurveCorrection&) const = default;
};

// "DIN 70020, 18 °C, 1002 hPa", or "Aucune".
std::string CorrectionDescription(const CurveCorrection& correction);
// " – DIN 70020, 18 °C, 1002 hPa" for a legend row; nothing without a correction.
std::string CorrectionLegendSuffix(const CurveCorrection& correction);

// The correction as a stored curve keeps it, and back. A stored standard of an unknown name gives
// none: the curve is then shown as one of an earlier version.
vehicle::StoredCorrection ToStored(const CurveCorrection& correction);
std::optional<CurveCorrection> FromStored(const vehicle::StoredCorrection& stored);

}  // namespace kelvra::power
