/*
 * Field-level parsing shared by layout learning and line reading. It splits lines with quotes,
 * checks UTF-8, trims, parses numbers and clock stamps, and folds header text for matching.
 * ParseClockStamp builds on ParseLogNumber, Digits and ParseDate, and NormalisedHeader and
 * NormalisedText build on Folded.
 */
#include "logimport/log_fields.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace kelvra::logimport {

std::vector<std::string> SplitFields(std::string_view line, char delimiter) {
  // Starts with one empty field, so an empty line gives one empty field and each delimiter outside
  // quotes adds another; "\"a;b\";c" with ';' gives "a;b" and "c", with the quotes removed.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < line.size() && line[i + 1] == '"') {
          fields.back() += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == delimiter) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

bool ValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte sets the sequence length (1 to 4), and each following byte must have the form
    // 10xxxxxx; a sequence cut short by the end of the text fails.
    const std::size_t n = c < 0x80         ? 1
                          : (c >> 5) == 6  ? 2
                          : (c >> 4) == 14 ? 3
                          : (c >> 3) == 30 ? 4
                                           : 0;
    if (n == 0 || i + n > text.size())
      return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2)
        return false;
    }
    i += n;
  }
  return true;
}

std::string_view Trimmed(std::string_view text) {
  // Only spaces and tabs are removed.
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

std::optional<double> ParseLogNumber(std::string_view text, bool commaDecimal) {
  text = Trimmed(text);
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  // The 64-byte limit matches the copy buffer; longer text is refused rather than cut.
  if (text.empty() || text.size() > 64)
    return std::nullopt;
  char buffer[64];
  std::memcpy(buffer, text.data(), text.size());
  // With commaDecimal, "+1,5" becomes 1.5 and "1.5" still parses; without it, "1,5" stops at the
  // comma and fails the end check.
  if (commaDecimal) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (buffer[i] == ',')
        buffer[i] = '.';
    }
  }
  double value = 0;
  const auto [end, error] = std::from_chars(buffer, buffer + text.size(), value);
  // The whole text must be consumed and the value finite, so "12 km" and "inf" give nothing.
  if (error != std::errc() || end != buffer + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

namespace {

// Whole number of 1 to `maxDigits` digits, all of the text.
std::optional<int> Digits(std::string_view text, std::size_t maxDigits) {
  // At most 4 digits are allowed, so the value cannot overflow an int.
  if (text.empty() || text.size() > maxDigits)
    return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long DaysFromCivil(int y, int m, int d) {
  // January and February are counted in the previous year, so a leap day falls at the end of a
  // counted year.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153L * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

std::optional<long> ParseDate(std::string_view text) {
  // The first of '-', '/' or '.' present sets the separator for both cuts.
  const char separator = text.find('-') != std::string_view::npos   ? '-'
                         : text.find('/') != std::string_view::npos ? '/'
                                                                    : '.';
  const std::size_t a = text.find(separator);
  const std::size_t b = a == std::string_view::npos ? a : text.find(separator, a + 1);
  if (b == std::string_view::npos)
    return std::nullopt;
  const auto p1 = Digits(text.substr(0, a), 4);
  const auto p2 = Digits(text.substr(a + 1, b - a - 1), 2);
  const auto p3 = Digits(text.substr(b + 1), 4);
  if (!p1 || !p2 || !p3)
    return std::nullopt;
  int y = *p1, m = *p2, d = *p3;
  // Only a 4-digit first part is read as the year; otherwise the parts are day, month, year, and
  // the swap puts them in order. The day is checked only against 31, whatever the month.
  if (a != 4)  // day first: DD/MM/YYYY or DD.MM.YYYY
    std::swap(y, d);
  if (m < 1 || m > 12 || d < 1 || d > 31 || y < 1900 || y > 9999)
    return std::nullopt;
  return DaysFromCivil(y, m, d);
}

}  // namespace

std::optional<ClockStamp> ParseClockStamp(std::string_view text) {
  text = Trimmed(text);
  if (!text.empty() && (text.back() == 'Z' || text.back() == 'z'))
    text.remove_suffix(1);
  if (text.find(':') == std::string_view::npos)
    return std::nullopt;
  ClockStamp stamp;
  long days = 0;
  // The first space or 'T' separates the date from the time; a date that fails to parse refuses
  // the whole stamp.
  const std::size_t split = text.find_first_of(" T");
  if (split != std::string_view::npos) {
    const auto date = ParseDate(text.substr(0, split));
    if (!date)
      return std::nullopt;
    days = *date;
    stamp.dated = true;
    text = Trimmed(text.substr(split + 1));
  }
  // h:m:s or m:s, the seconds with a fraction.
  std::string_view parts[3];
  int count = 0;
  std::size_t from = 0;
  // The text is cut at colons into at most three parts, and a fourth part makes the stamp refused.
  while (count < 3) {
    const std::size_t colon = text.find(':', from);
    parts[count++] = text.substr(from, colon == std::string_view::npos ? colon : colon - from);
    if (colon == std::string_view::npos)
      break;
    from = colon + 1;
    if (count == 3)
      return std::nullopt;
  }
  if (count < 2)
    return std::nullopt;
  // Seconds take a '.' or ',' fraction and may reach 60.999 for a leap second; minutes and hours
  // are plain digits.
  const auto seconds = ParseLogNumber(parts[count - 1], true);
  const auto minutes = Digits(parts[count - 2], 2);
  const auto hours = count == 3 ? Digits(parts[0], 2) : std::optional<int>(0);
  if (!seconds || *seconds < 0 || *seconds >= 61 || !minutes || *minutes > 59 || !hours ||
      *hours > 23)
    return std::nullopt;
  // Worked case: "12:34:56.5" gives 43200 + 2040 + 56.5 = 45296.5; "01:02.5" (m:s) gives 62.5.
  stamp.seconds = static_cast<double>(days) * 86400 + *hours * 3600.0 + *minutes * 60.0 + *seconds;
  return stamp;
}

namespace {

// French and German letters of the headers loggers write, without their accents (UTF-8 in).
std::string Folded(std::string_view text) {
  static const struct {
    const char* accented;
    char plain;
  } kLetters[] = {{"é", 'e'}, {"è", 'e'}, {"ê", 'e'}, {"ë", 'e'}, {"É", 'e'}, {"È", 'e'},
                  {"Ê", 'e'}, {"à", 'a'}, {"â", 'a'}, {"ä", 'a'}, {"À", 'a'}, {"Â", 'a'},
                  {"Ä", 'a'}, {"î", 'i'}, {"ï", 'i'}, {"Î", 'i'}, {"ô", 'o'}, {"ö", 'o'},
                  {"Ô", 'o'}, {"Ö", 'o'}, {"û", 'u'}, {"ù", 'u'}, {"ü", 'u'}, {"Û", 'u'},
                  {"Ü", 'u'}, {"ç", 'c'}, {"Ç", 'c'}};
  std::string out;
  out.reserve(text.size());
  // ASCII is lower-cased byte by byte; a listed accented letter, upper or lower case, becomes its
  // plain lower-case letter; any other byte is copied unchanged.
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      ++i;
      continue;
    }
    bool replaced = false;
    for (const auto& letter : kLetters) {
      const std::size_t n = std::strlen(letter.accented);
      if (text.substr(i, n) == letter.accented) {
        out += letter.plain;
        i += n;
        replaced = true;
        break;
      }
    }
    if (!replaced)
      out += text[i++];
  }
  return out;
}

}  // namespace

std::string NormalisedText(std::string_view text) {
  // Trims both before folding and after it.
  return std::string(Trimmed(Folded(Trimmed(text))));
}

HeaderName NormalisedHeader(std::string_view header) {
  std::string folded = NormalisedText(header);
  HeaderName result;
  // Only a closing bracket at the very end marks a unit, matched with the last opener of the same
  // kind: "Speed [km/h]" gives name "speed" and unit "km/h"; without an opener, the whole text
  // stays the name.
  if (!folded.empty() && (folded.back() == ')' || folded.back() == ']')) {
    const char open = folded.back() == ')' ? '(' : '[';
    const std::size_t at = folded.rfind(open);
    if (at != std::string::npos) {
      result.unit = std::string(Trimmed(folded.substr(at + 1, folded.size() - at - 2)));
      folded = std::string(Trimmed(folded.substr(0, at)));
    }
  }
  result.name = std::move(folded);
  return result;
}

}  // namespace kelvra::logimport
