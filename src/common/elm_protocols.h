#pragma once

#include <array>
#include <string_view>

namespace kelvra {

// A bus protocol of an ELM327 chip, by the number AT SP sets and AT DPN reports.
struct ElmProtocol {
  char number;                  // '1' .. '9', 'A', as the chip writes it
  std::string_view chipName;    // as the chip's AT DP names it
  std::string_view frenchName;  // as the trace names it for the user
};

inline constexpr std::array<ElmProtocol, 10> kElmProtocols = {{
    {'1', "SAE J1850 PWM", "SAE J1850 PWM"},
    {'2', "SAE J1850 VPWM", "SAE J1850 VPWM"},
    {'3', "ISO 9141-2", "ISO 9141-2"},
    {'4', "ISO 14230-4 (KWP 5BAUD)", "ISO 14230-4 KWP, init 5 bauds"},
    {'5', "ISO 14230-4 (KWP FAST)", "ISO 14230-4 KWP, init rapide"},
    {'6', "ISO 15765-4 (CAN 11/500)", "ISO 15765-4 CAN (11 bits, 500 kbauds)"},
    {'7', "ISO 15765-4 (CAN 29/500)", "ISO 15765-4 CAN (29 bits, 500 kbauds)"},
    {'8', "ISO 15765-4 (CAN 11/250)", "ISO 15765-4 CAN (11 bits, 250 kbauds)"},
    {'9', "ISO 15765-4 (CAN 29/250)", "ISO 15765-4 CAN (29 bits, 250 kbauds)"},
    {'A', "SAE J1939 (CAN 29/250)", "SAE J1939 CAN"},
}};

// The protocol of a number in either case ('a' is 'A'); none for '0' (automatic), the user CAN
// protocols 'B' and 'C', and anything else.
const ElmProtocol* FindElmProtocol(char number);

}  // namespace kelvra
