/*
 * Turns numbers to and from the text users type and see, with one decimal separator chosen from
 * the environment and locale. Parsing checks the grammar by hand and rewrites the input into a
 * plain C-locale string for from_chars, so ',' and '.' are both read whatever the locale.
 * Formatting goes through to_chars in scientific form and rebuilds the general form with the
 * active separator. DecimalSeparator caches its first result, SetDecimalSeparator pins a value
 * that wins over the cache, and ResetDecimalSeparator clears both. The throwing, fallback and Try
 * forms of each parser share one optional-returning helper.
 */
#include "common/number_text.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "common/blanks.h"
#include "common/errors.h"

namespace kelvra {

namespace {

// Set by SetDecimalSeparator and checked before the cache; cleared only by ResetDecimalSeparator.
std::optional<char> pinnedSeparator;
// Filled by the first DecimalSeparator call made without a pinned value, so the environment and
// locale are read once until ResetDecimalSeparator.
std::optional<char> cachedSeparator;

// The locale name in force for numbers, as the C library resolves it from the environment.
std::string NumericLocaleName() {
  // The first non-empty variable wins, so LC_ALL=fr_FR with LANG=C gives fr_FR; when none is set
  // the name is "C".
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0')
      return value;
  }
  return "C";
}

bool IsCLocale(const std::string& name) {
  return name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// Used when the user's locale is not installed: its language decides.
char SeparatorFromLanguage(const std::string& localeName) {
  static constexpr const char* kCommaLanguages[] = {
      "fr", "de", "es", "it", "pt", "nl", "ru", "pl", "cs", "sv", "da",
      "fi", "nb", "nn", "no", "tr", "el", "hu", "ro", "uk", "be", "bg",
      "hr", "sk", "sl", "lt", "lv", "et", "ca", "eu", "gl", "id", "vi"};
  // The language is whatever comes before the first '_', '.' or '@': "fr_FR.UTF-8" gives "fr" and
  // so ','; a name with none of these is taken whole.
  const std::string language = localeName.substr(0, localeName.find_first_of("_.@"));
  for (const char* comma : kCommaLanguages) {
    if (language == comma)
      return ',';
  }
  return '.';
}

// A separator forced by the environment, when it is one the numbers can be read back with.
std::optional<char> ForcedSeparator() {
  const char* forced = std::getenv("KELVRA_DECIMAL_SEPARATOR");
  // Only exactly "," or "." is taken; an empty value, ";" or ", " falls through to the locale, and
  // DecimalSeparatorWarning reports it.
  if (forced == nullptr || (std::string_view(forced) != "," && std::string_view(forced) != "."))
    return std::nullopt;
  return *forced;
}

char SeparatorFromEnvironment() {
  if (const auto forced = ForcedSeparator())
    return *forced;

  const std::string name = NumericLocaleName();
  // A C locale name such as "C.UTF-8" skips newlocale and goes to the language table, which gives
  // '.' for it. newlocale with "" builds the numeric category from the same variables and gives
  // null when that locale is not installed, in which case the language table decides too.
  if (!IsCLocale(name)) {
    locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (locale != static_cast<locale_t>(nullptr)) {
      const char* radix = nl_langinfo_l(RADIXCHAR, locale);
      const char separator = (radix != nullptr && *radix != '\0') ? *radix : '.';
      // The radix points into the locale's data, so its character is copied into separator before
      // the locale is freed.
      freelocale(locale);
      return separator;
    }
  }
  return SeparatorFromLanguage(name);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexDigit(char c) {
  if (IsDigit(c))
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Checks the whole grammar by hand so that from_chars only ever sees a plain C-locale number.
std::optional<double> ParseRealText(std::string_view text) {
  text = TrimBlanks(text);
  std::string plain;
  plain.reserve(text.size());
  std::size_t i = 0;
  // A '+' is dropped and a '-' kept, so plain never starts with '+'.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-')
      plain += '-';
    ++i;
  }
  std::size_t mantissaDigits = 0;
  bool separatorSeen = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      plain += c;
      ++mantissaDigits;
    } else if ((c == ',' || c == '.') && !separatorSeen) {
      plain += '.';
      separatorSeen = true;
    } else {
      break;
    }
  }
  // At least one mantissa digit is needed, so "", "-" and "," are rejected here.
  if (mantissaDigits == 0)
    return std::nullopt;
  // The exponent sign is copied as typed; an 'e' with no digits after it, as in "12e", rejects the
  // whole text.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    plain += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
      plain += text[i++];
    std::size_t exponentDigits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++exponentDigits)
      plain += text[i];
    if (exponentDigits == 0)
      return std::nullopt;
  }
  // Anything left over, such as "12 km", rejects the whole text rather than reading only its
  // start.
  if (i != text.size())
    return std::nullopt;

  double value = 0.0;
  // plain holds only a leading '-', digits, at most one '.' and an exponent, so the locale cannot
  // change how from_chars reads it.
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  // Out of range covers overflow and underflow alike: neither is the number that was typed.
  if (error != std::errc() || end != plain.data() + plain.size())
    return std::nullopt;
  return value;
}

std::optional<std::int32_t> ParseIntegerText(std::string_view text) {
  text = TrimBlanks(text);
  bool negative = false;
  // The sign comes before any hex prefix: "-0x10" is accepted, "0x-10" is not.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  bool hex = false;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    hex = true;
    text.remove_prefix(2);
  } else if (!text.empty() && text.front() == '$') {
    hex = true;
    text.remove_prefix(1);
  }
  // A lone sign or prefix, as in "-" or "0x", leaves no digits and fails.
  if (text.empty())
    return std::nullopt;

  if (hex) {
    // Hexadecimal spells the 32 bits, so 0xFFFFFFFF is -1 as on the platform.
    std::uint64_t bits = 0;
    for (char c : text) {
      const int digit = HexDigit(c);
      if (digit < 0)
        return std::nullopt;
      bits = bits * 16 + static_cast<std::uint64_t>(digit);
      // Checked after each digit, so bits stays below 2^36; "0x100000000" fails at its ninth
      // digit.
      if (bits > 0xFFFFFFFFull)
        return std::nullopt;
    }
    std::uint32_t word = static_cast<std::uint32_t>(bits);
    if (negative)
      word = 0u - word;
    return static_cast<std::int32_t>(word);
  }

  // A minus sign allows one more in magnitude: "-2147483648" gives the int32 minimum while
  // "2147483648" fails.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t magnitude = 0;
  for (char c : text) {
    if (!IsDigit(c))
      return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    // Checking after every digit keeps magnitude below 2^35, far from int64 overflow, and stops a
    // long input early.
    if (magnitude > limit)
      return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

// A pinned separator wins; otherwise later calls reuse the first result even if the environment
// changes meanwhile.
char DecimalSeparator() {
  if (pinnedSeparator)
    return *pinnedSeparator;
  if (!cachedSeparator)
    cachedSeparator = SeparatorFromEnvironment();
  return *cachedSeparator;
}

// Nothing is returned when the variable is absent, empty or accepted by ForcedSeparator. The
// separator named in the notice is worked out afresh, not taken from the cache or a pinned value.
std::optional<std::string> DecimalSeparatorWarning() {
  const char* forced = std::getenv("KELVRA_DECIMAL_SEPARATOR");
  if (forced == nullptr || *forced == '\0' || ForcedSeparator())
    return std::nullopt;
  return "KELVRA_DECIMAL_SEPARATOR=« " + std::string(forced) +
         " » est ignoré : le séparateur décimal est « , » ou « . ». Le séparateur de la langue du "
         "système est employé (« " +
         std::string(1, SeparatorFromEnvironment()) + " »).";
}

void SetDecimalSeparator(char separator) {
  pinnedSeparator = separator;
}

// Clearing the cache as well makes the next DecimalSeparator call read the environment and locale
// again.
void ResetDecimalSeparator() {
  pinnedSeparator.reset();
  cachedSeparator.reset();
}

std::string FormatGeneral(double value) {
  return FormatGeneral(value, 15);
}

std::string FormatGeneral(double value, int significantDigits) {
  // NaN and infinities are spelled out because the digit and exponent split below needs a finite
  // number.
  if (std::isnan(value))
    return "NAN";
  if (std::isinf(value))
    return value > 0 ? "INF" : "-INF";
  // -0.0 compares equal to 0.0, so it too gives "0", without a sign.
  if (value == 0.0)
    return "0";

  // Scientific with digits - 1 decimals rounds to that many significant digits; to_chars ignores
  // the locale.
  const int decimals = std::clamp(significantDigits, 1, 17) - 1;
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                    std::chars_format::scientific, decimals);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t ePosition = text.find('e');
  std::string digits;
  // Gathers the mantissa digits without the point: 1234.5 at 15 digits is "1.23450000000000e+03",
  // giving "123450000000000" and, once trailing zeros go, "12345".
  for (char c : text.substr(0, ePosition)) {
    if (IsDigit(c))
      digits += c;
  }
  int exponent = 0;
  std::string_view exponentText = text.substr(ePosition + 1);
  // to_chars writes a '+' after 'e', which from_chars for integers does not accept.
  if (!exponentText.empty() && exponentText.front() == '+')
    exponentText.remove_prefix(1);
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  while (digits.size() > 1 && digits.back() == '0')
    digits.pop_back();

  const char separator = DecimalSeparator();
  std::string out = value < 0 ? "-" : "";
  // The test uses the exponent after rounding, so 999999999999999.9 at 15 digits becomes "1E15";
  // 1.5e-6 becomes "1,5E-6" with a ',' separator.
  if (exponent >= 15 || exponent < -5) {
    out += digits[0];
    if (digits.size() > 1) {
      out += separator;
      out.append(digits, 1);
    }
    out += 'E';
    out += std::to_string(exponent);
  } else if (exponent >= 0) {
    // Exponent 3 means 4 integer digits: "12345" splits into "1234" and "5" around the separator,
    // while "12" is padded to "1200".
    const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
      out += digits;
      out.append(integerDigits - digits.size(), '0');
    } else {
      out.append(digits, 0, integerDigits);
      out += separator;
      out.append(digits, integerDigits);
    }
  } else {
    // Below 1 the digits follow -exponent - 1 zeros: 0.00012 has exponent -4, giving "0", the
    // separator, "000" and "12".
    out += '0';
    out += separator;
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  }
  return out;
}

std::string FormatGeneral(float value) {
  // Widening is exact, so 0.1f shows its stored value as "0,100000001490116" with a ',' separator.
  return FormatGeneral(static_cast<double>(value));
}

std::string FormatInteger(std::int64_t value) {
  return std::to_string(value);
}

std::string NotANumberMessage(std::string_view text) {
  return "« " + std::string(text) +
         " » n'est pas un nombre valide : tapez des chiffres, avec une virgule ou un point avant "
         "les décimales (par exemple 12,5).";
}

std::string NotAWholeNumberMessage(std::string_view text) {
  return "« " + std::string(text) +
         " » n'est pas un nombre entier valide : tapez des chiffres sans virgule (par exemple "
         "2500).";
}

// The message quotes the text as given, blanks included, not the trimmed form.
double ParseReal(std::string_view text) {
  if (const auto value = ParseRealText(text))
    return *value;
  throw ConversionError(NotANumberMessage(text));
}

double ParseRealOr(std::string_view text, double fallback) {
  return ParseRealText(text).value_or(fallback);
}

// out is left untouched when the text does not parse; TryParseInteger behaves the same.
bool TryParseReal(std::string_view text, double& out) {
  const auto value = ParseRealText(text);
  if (value)
    out = *value;
  return value.has_value();
}

std::int32_t ParseInteger(std::string_view text) {
  if (const auto value = ParseIntegerText(text))
    return *value;
  throw ConversionError(NotAWholeNumberMessage(text));
}

std::int32_t ParseIntegerOr(std::string_view text, std::int32_t fallback) {
  return ParseIntegerText(text).value_or(fallback);
}

bool TryParseInteger(std::string_view text, std::int32_t& out) {
  const auto value = ParseIntegerText(text);
  if (value)
    out = *value;
  return value.has_value();
}

// Every ',' and '.' becomes the active separator, so "0,63" shows as "0.63" when the separator is
// '.'.
std::string LocalizeDecimal(std::string_view text) {
  const char separator = DecimalSeparator();
  std::string out(text);
  for (char& c : out) {
    if (c == ',' || c == '.')
      c = separator;
  }
  return out;
}

}  // namespace kelvra
