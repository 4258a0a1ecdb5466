#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvra {

// The decimal separator in force: from the user's locale (LC_ALL / LC_NUMERIC / LANG), overridden
// by the environment variable KELVRA_DECIMAL_SEPARATOR when it is "," or ".". Tests pin it with
// SetDecimalSeparator.
char DecimalSeparator();
// The French notice for a KELVRA_DECIMAL_SEPARATOR that is ignored (anything but "," or "."), to
// be shown once at start; nothing when there is none.
std::optional<std::string> DecimalSeparatorWarning();
void SetDecimalSeparator(char separator);
// Forgets any pinned separator and reads the environment and locale again.
void ResetDecimalSeparator();

// The general format: shortest form with up to 15 significant digits, no grouping, the active
// separator, exponent form ("1,5E-6", "1E15") below 1e-5 and from 1e15. "NAN", "INF", "-INF".
std::string FormatGeneral(double value);
// The same form with 1 to 17 significant digits; the exponent form stays below 1e-5 and from 1e15
// whatever the digits. 17 digits give back the very double when read.
std::string FormatGeneral(double value, int significantDigits);
// A 32-bit float shows every digit of its stored value: widened to double first.
std::string FormatGeneral(float value);
std::string FormatInteger(std::int64_t value);

// Real numbers: optional blanks around, optional sign, digits with ',' or '.' as the decimal
// separator, optional exponent. Throws ConversionError with NotANumberMessage.
double ParseReal(std::string_view text);
double ParseRealOr(std::string_view text, double fallback);
bool TryParseReal(std::string_view text, double& out);

// Whole numbers (32-bit): optional sign, decimal digits, or hexadecimal after "0x", "0X" or "$".
// Throws ConversionError with NotAWholeNumberMessage.
std::int32_t ParseInteger(std::string_view text);
std::int32_t ParseIntegerOr(std::string_view text, std::int32_t fallback);
bool TryParseInteger(std::string_view text, std::int32_t& out);

// "« abc » n'est pas un nombre valide : tapez des chiffres, ...", the text as typed in guillemets
// and what is expected; the whole-number form says so.
std::string NotANumberMessage(std::string_view text);
std::string NotAWholeNumberMessage(std::string_view text);

// Initial field texts are written with a comma ("0,63"); this shows them with the active separator.
std::string LocalizeDecimal(std::string_view text);

}  // namespace kelvra
