#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

namespace kelvra::cli {

// The value of a numeric option when it converts and lies within [minimum, maximum]; otherwise
// nothing, after the French message "Valeur invalide pour OPTION : TEXTE (...)" naming the range.
// Every numeric option of the command line goes through one of these, so that no value can
// overflow what the program later makes of it (seconds turned into milliseconds, for instance).
std::optional<std::int32_t> IntegerOption(std::string_view option, std::string_view text,
                                          std::int32_t minimum, std::int32_t maximum,
                                          std::ostream& err);
std::optional<double> RealOption(std::string_view option, std::string_view text, double minimum,
                                 double maximum, std::ostream& err);

// The longest deadline an option may set: a day, far below what a millisecond timer can hold.
inline constexpr std::int32_t kMaxOptionSeconds = 86400;
// Engine speeds: above anything an engine turns at, within what the interface can report.
inline constexpr double kMaxOptionRpm = 20000;
// Engine-speed requests of "connect --poll": about a day of polling at the fastest pace.
inline constexpr std::int32_t kMaxPolls = 10000000;

}  // namespace kelvra::cli
