/*
 * Turns decoded values into text. The log gets the full general form, and the screen gets a
 * rounded form with a number of decimals set by each rule and the active decimal separator.
 */
#include "diagnostics/value_text.h"

#include <cmath>
#include <cstdio>

#include "common/number_text.h"

namespace kelvra::diagnostics {

std::string ValueText(float value) {
  return FormatGeneral(value);
}

std::string RoundedText(double value, int decimals) {
  if (!std::isfinite(value))
    return FormatGeneral(value);
  const double scale = std::pow(10.0, decimals);
  // Rounds half away from zero at the wanted place before formatting: 21.96 with one decimal gives
  // round(219.6) / 10 = 22.0.
  double rounded = std::round(value * scale) / scale;
  if (rounded == 0)
    rounded = 0;  // no "-0,0" for a small negative value
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
  std::string result(text);
  const auto point = result.find('.');
  if (point != std::string::npos)
    result[point] = DecimalSeparator();
  return result;
}

int DisplayDecimals(PidRule rule) {
  switch (rule) {
    case PidRule::Percent:
    case PidRule::FuelTrim:
      return 1;
    case PidRule::AirFlow:
      return 2;
    case PidRule::MinusForty:
    case PidRule::TimesThree:
    case PidRule::Plain:
    case PidRule::EngineSpeed:
    case PidRule::TimingAdvance:
      return 0;
  }
  // Reached only for a rule value outside the listed cases.
  return 1;
}

std::string DisplayLine(std::string_view label, std::optional<float> value, int decimals) {
  std::string line(label);
  line += " : ";
  line += value ? RoundedText(*value, decimals) : std::string("N/A");
  return line;
}

}  // namespace kelvra::diagnostics
