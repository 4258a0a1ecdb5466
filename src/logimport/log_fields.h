#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::logimport {

// The fields of one line split at `delimiter`. Double quotes enclose a field that may hold the
// delimiter; a doubled quote inside stands for one. Spaces around a field are kept.
std::vector<std::string> SplitFields(std::string_view line, char delimiter);

// A number as loggers write it: surrounding spaces, a leading '+', the decimal point, and the
// decimal comma when `commaDecimal` (the field delimiter is then not a comma). Nothing when the
// text is not entirely a finite number.
std::optional<double> ParseLogNumber(std::string_view text, bool commaDecimal);

// A clock stamp: "hh:mm:ss", "hh:mm:ss.mmm" (or ",mmm"), "mm:ss.mmm", optionally after a date
// "YYYY-MM-DD", "DD/MM/YYYY" or "DD.MM.YYYY" and a space or a 'T'; a trailing 'Z' is ignored.
// Seconds from the day's start, plus the days of the date since 1970 when there is one.
struct ClockStamp {
  double seconds = 0;
  bool dated = false;
};
std::optional<ClockStamp> ParseClockStamp(std::string_view text);

// True when the bytes are well-formed UTF-8 (else a log is taken as Windows-1252).
bool ValidUtf8(std::string_view text);

// A field trimmed of its spaces.
std::string_view Trimmed(std::string_view text);

// "Engine RPM (1/min)" → name "engine rpm", unit "1/min": lower case, accents of French letters
// dropped, the unit taken from the last brackets or parentheses.
struct HeaderName {
  std::string name;
  std::string unit;
};
HeaderName NormalisedHeader(std::string_view header);
// The same folding of a units-row cell.
std::string NormalisedText(std::string_view text);

}  // namespace kelvra::logimport
