#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvra::power {

// The units figures are shown in. What is computed and stored stays in cv, N·m and km/h: only the
// texts and the exported numbers change.
enum class PowerUnit { kCv, kKw, kHp };
enum class TorqueUnit { kNm, kLbFt };
enum class SpeedUnit { kKmh, kMph };

struct Units {
  PowerUnit power = PowerUnit::kCv;
  TorqueUnit torque = TorqueUnit::kNm;
  SpeedUnit speed = SpeedUnit::kKmh;
  bool operator==(const Units&) const = default;
};

// Metric horsepower (the cv), the mechanical horsepower, the pound-foot and the mile, in SI.
inline constexpr double kWattsPerCv = 735.5;
inline constexpr double kWattsPerHp = 745.7;
inline constexpr double kNmPerLbFt = 1.3558179483314004;
inline constexpr double kKmhPerMph = 1.609344;

double PowerFromCv(double cv, PowerUnit unit);
double CvFromPower(double value, PowerUnit unit);
double TorqueFromNm(double nm, TorqueUnit unit);
double NmFromTorque(double value, TorqueUnit unit);
double SpeedFromKmh(double kmh, SpeedUnit unit);
double KmhFromSpeed(double value, SpeedUnit unit);

std::string_view PowerUnitLabel(PowerUnit unit);    // "cv", "kW", "hp"
std::string_view TorqueUnitLabel(TorqueUnit unit);  // "N·m", "lb·ft"
std::string_view SpeedUnitLabel(SpeedUnit unit);    // "km/h", "mph"

// The captions of the chart's vertical scales: "P(CV)", "P(kW)", "P(hp)"; "C(Nm)", "C(lb·ft)".
std::string PowerAxisCaption(PowerUnit unit);
std::string TorqueAxisCaption(TorqueUnit unit);

// "hp,lbft,mph": tokens separated by commas, in any order, each choosing one quantity's unit
// (cv, kw, hp; nm, lbft; kmh, mph); the others keep their default. None for an unknown token or
// a quantity chosen twice.
std::optional<Units> ParseUnits(std::string_view text);

}  // namespace kelvra::power
