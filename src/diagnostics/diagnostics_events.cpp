/*
 * Gives each PID row its unit, and wraps a row's latest value into a DecodedValue event and into
 * its display line.
 */
#include "diagnostics/diagnostics_events.h"

#include "diagnostics/value_text.h"

namespace kelvra::diagnostics {

namespace {

constexpr std::array<std::string_view, kPidCount> kUnits{
    "%", "°C", "%", "%", "%", "%", "kPa", "kPa", "tr/mn", "km/h", "°", "°C", "g/s", "%", "%", "%"};

}  // namespace

std::string_view PidUnit(int row) {
  // A row outside the table gets an empty unit instead of a read past the array.
  return row >= 0 && row < kPidCount ? kUnits[row] : std::string_view();
}

DecodedValue DecodedValueOf(int row, float value) {
  const PidRow& pid = PidTable()[row];
  return DecodedValue{row, pid.code, pid.label, value, PidUnit(row), DisplayDecimals(pid.rule)};
}

std::string DisplayLineOf(const DecodedValue& value) {
  return DisplayLine(value.label, value.value, value.decimals);
}

}  // namespace kelvra::diagnostics
