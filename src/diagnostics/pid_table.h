#pragma once

#include <array>
#include <string_view>

#include "link/obd_requests.h"

namespace kelvra::diagnostics {

// How a row turns its data bytes A (and B) into a value: the link's decoding of its request.
using PidRule = link::Decoding;

struct PidRow {
  std::string_view code;     // the request without its CR, "010C"
  std::string_view label;    // check list item and display caption
  std::string_view display;  // the label control that shows the value
  PidRule rule;
  link::ObdPid pid;  // the link's request this row sends and decodes
};

inline constexpr int kPidCount = 16;

// The rows by what they hold: their place in the table, the check list and the value slots.
namespace pid_row {
inline constexpr int kLoad = 0;              // 0104 calculated load, %
inline constexpr int kCoolant = 1;           // 0105
inline constexpr int kShortTrim13 = 2;       // 0106 short term fuel trim, %
inline constexpr int kLongTrim13 = 3;        // 0107
inline constexpr int kShortTrim24 = 4;       // 0108
inline constexpr int kLongTrim24 = 5;        // 0109
inline constexpr int kFuelPressure = 6;      // 010A
inline constexpr int kManifoldPressure = 7;  // 010B manifold absolute pressure, kPa
inline constexpr int kEngineSpeed = 8;       // 010C tr/mn
inline constexpr int kVehicleSpeed = 9;      // 010D km/h
inline constexpr int kTimingAdvance = 10;    // 010E
inline constexpr int kIntakeAir = 11;        // 010F intake air temperature, °C
inline constexpr int kAirFlow = 12;          // 0110 air mass flow, g/s
inline constexpr int kThrottle = 13;         // 0111 throttle position, %
inline constexpr int kEgr = 14;              // 012C
inline constexpr int kFuelLevel = 15;        // 012F
}  // namespace pid_row

// The sixteen mode 01 parameters the program knows, in the order used everywhere (check list item,
// value slot, display control).
const std::array<PidRow, kPidCount>& PidTable();

// Whether a rule reads two data bytes (four hex digits) rather than one.
using link::UsesTwoBytes;
inline double ApplyPidRule(PidRule rule, unsigned data) {
  return link::Decode(rule, data);
}

// The latest decoded value of each row, single precision, 0 at start.
using ValueSlots = std::array<float, kPidCount>;

// Decodes an answer line ("410c0fa0") into its row's slot. Returns the row, or -1 when no row
// matches (slots untouched). Throws ConversionError when a row matches but its data digits are
// missing or not hexadecimal.
int DecodePidAnswer(std::string_view line, ValueSlots& slots);

}  // namespace kelvra::diagnostics
