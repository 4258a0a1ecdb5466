#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "diagnostics/pid_table.h"

namespace kelvra::diagnostics {

// A decoded value as the log keeps it: the general format of the single value widened to double,
// so 100/255 reads 39,2156867980957.
std::string ValueText(float value);

// A value on screen: rounded to `decimals` places, written with that many, with the active
// decimal separator ("21,96…" with one decimal reads "22,0"); never "-0".
std::string RoundedText(double value, int decimals);

// The places a row's value is shown with: the resolution of its rule (whole tr/mn, km/h, kPa and
// °C, a tenth of a percent, a hundredth of a g/s).
int DisplayDecimals(PidRule rule);

// One display line: the label, " : " and the value rounded to `decimals` places, or " : N/A" for
// a row never answered.
std::string DisplayLine(std::string_view label, std::optional<float> value, int decimals);

}  // namespace kelvra::diagnostics
