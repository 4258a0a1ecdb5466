/*
 * Converts figures between the units they are stored in (cv, N·m, km/h) and the units they are
 * shown in, names those units, and reads a comma-separated choice of units. Power goes through
 * watts: WattsPer gives the watts of one unit, and cv is returned untouched so stored figures pass
 * through without rounding. Torque and speed each have one other unit, so each of their
 * conversions is a single multiply or divide by its constant. ParseUnits walks the text one token
 * at a time and records which quantities have already been chosen.
 */
#include "power/units.h"

#include <string>

namespace kelvra::power {
namespace {

// kCv leaves the switch and reaches the final return, so any value not listed above also counts as
// a cv.
double WattsPer(PowerUnit unit) {
  switch (unit) {
    case PowerUnit::kKw:
      return 1000;
    case PowerUnit::kHp:
      return kWattsPerHp;
    case PowerUnit::kCv:
      break;
  }
  return kWattsPerCv;
}

}  // namespace

// For example, 100 cv in kW is 100 × 735.5 / 1000 = 73.55.
double PowerFromCv(double cv, PowerUnit unit) {
  return unit == PowerUnit::kCv ? cv : cv * kWattsPerCv / WattsPer(unit);
}

// For example, 100 hp is 100 × 745.7 / 735.5 ≈ 101.39 cv.
double CvFromPower(double value, PowerUnit unit) {
  return unit == PowerUnit::kCv ? value : value * WattsPer(unit) / kWattsPerCv;
}

double TorqueFromNm(double nm, TorqueUnit unit) {
  return unit == TorqueUnit::kLbFt ? nm / kNmPerLbFt : nm;
}

double NmFromTorque(double value, TorqueUnit unit) {
  return unit == TorqueUnit::kLbFt ? value * kNmPerLbFt : value;
}

double SpeedFromKmh(double kmh, SpeedUnit unit) {
  return unit == SpeedUnit::kMph ? kmh / kKmhPerMph : kmh;
}

double KmhFromSpeed(double value, SpeedUnit unit) {
  return unit == SpeedUnit::kMph ? value * kKmhPerMph : value;
}

std::string_view PowerUnitLabel(PowerUnit unit) {
  switch (unit) {
    case PowerUnit::kKw:
      return "kW";
    case PowerUnit::kHp:
      return "hp";
    case PowerUnit::kCv:
      break;
  }
  return "cv";
}

std::string_view TorqueUnitLabel(TorqueUnit unit) {
  return unit == TorqueUnit::kLbFt ? "lb·ft" : "N·m";
}

std::string_view SpeedUnitLabel(SpeedUnit unit) {
  return unit == SpeedUnit::kMph ? "mph" : "km/h";
}

// cv gets the upper-case "CV" rather than its label "cv"; every other unit uses its label.
std::string PowerAxisCaption(PowerUnit unit) {
  return unit == PowerUnit::kCv ? "P(CV)" : "P(" + std::string(PowerUnitLabel(unit)) + ")";
}

// N·m is written "Nm" here rather than its label "N·m".
std::string TorqueAxisCaption(TorqueUnit unit) {
  return unit == TorqueUnit::kNm ? "C(Nm)" : "C(" + std::string(TorqueUnitLabel(unit)) + ")";
}

std::optional<Units> ParseUnits(std::string_view text) {
  Units units;
  bool power = false;
  bool torque = false;
  bool speed = false;
  // Marks the quantity as chosen and returns false if it already was, so "kw,hp" gives no result.
  const auto choose = [](bool& chosen) {
    const bool again = chosen;
    chosen = true;
    return !again;
  };
  while (true) {
    // With no comma left, substr takes all the rest as the last token. An empty text, or a
    // trailing comma, leaves an empty token that matches nothing and gives no result.
    const std::size_t comma = text.find(',');
    const std::string_view token = text.substr(0, comma);
    bool ok = false;
    if (token == "cv" || token == "kw" || token == "hp") {
      units.power = token == "cv"   ? PowerUnit::kCv
                    : token == "kw" ? PowerUnit::kKw
                                    : PowerUnit::kHp;
      ok = choose(power);
    } else if (token == "nm" || token == "lbft") {
      units.torque = token == "nm" ? TorqueUnit::kNm : TorqueUnit::kLbFt;
      ok = choose(torque);
    } else if (token == "kmh" || token == "mph") {
      units.speed = token == "kmh" ? SpeedUnit::kKmh : SpeedUnit::kMph;
      ok = choose(speed);
    }
    if (!ok)
      return std::nullopt;
    if (comma == std::string_view::npos)
      return units;
    text = text.substr(comma + 1);
  }
}

}  // namespace kelvra::power
