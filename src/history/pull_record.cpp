/*
 * Writes a PullRecord as one index line of sixteen fields and reads it back. Texts go through
 * Escaped and Unescaped so they hold no field separator or line end. Numbers go through to_chars
 * and from_chars so the locale plays no part. A line is accepted only when every field reads.
 */
#include "history/pull_record.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace kelvra::history {
namespace {

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case ';':
        out += "%3B";
        break;
      case '%':
        out += "%25";
        break;
      case '\n':
        out += "%0A";
        break;
      case '\r':
        out += "%0D";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Unescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A code needs two characters after the '%'. An unknown code such as "%41", or a '%' without
    // two characters after it, is kept as written.
    if (text[i] == '%' && i + 2 < text.size()) {
      const std::string code = text.substr(i + 1, 2);
      char c = 0;
      if (code == "3B")
        c = ';';
      else if (code == "25")
        c = '%';
      else if (code == "0A")
        c = '\n';
      else if (code == "0D")
        c = '\r';
      if (c != 0) {
        out += c;
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// A point-decimal number, whatever the locale, to 0.1 at least.
std::string Number(double value) {
  if (!std::isfinite(value))
    value = 0;
  char buffer[64];
  // to_chars with no format gives the shortest text that reads back to the same double, so 0.1 is
  // written "0.1". Infinities and NaN were turned into 0 above.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

bool ReadNumber(const std::string& text, double& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole field must be read: an empty field, "12,5" or "12abc" fails, and so does an
  // infinity.
  return result.ec == std::errc() && result.ptr == text.data() + text.size() &&
         std::isfinite(value);
}

bool ReadInteger(const std::string& text, int& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

std::string IndexLine(const PullRecord& r) {
  return std::to_string(r.id) + ';' + Escaped(r.date) + ';' + Escaped(r.vehicle) + ';' +
         std::to_string(r.gear) + ';' + Number(r.startRpm) + ';' + Number(r.stopRpm) + ';' +
         Number(r.pressureHpa) + ';' + Number(r.temperatureC) + ';' + Number(r.humidityMbar) + ';' +
         Escaped(r.correction) + ';' + Number(r.peakPowerCv) + ';' +
         std::to_string(r.peakPowerRpm) + ';' + Number(r.peakTorqueNm) + ';' +
         std::to_string(r.peakTorqueRpm) + ';' + std::to_string(r.samples) + ';' + Escaped(r.note);
}

bool ParseIndexLine(const std::string& line, PullRecord& r) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  while (true) {
    const std::size_t at = line.find(';', from);
    // Empty fields are kept, so "1;;x" gives three fields. Escaped texts hold no ';', so the count
    // stays sixteen whatever a user types.
    fields.push_back(line.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos)
      break;
    from = at + 1;
  }
  if (fields.size() != 16)
    return false;
  // Read into a fresh record so that r is untouched when the line is refused; the header fails at
  // its first field.
  PullRecord read;
  read.date = Unescaped(fields[1]);
  read.vehicle = Unescaped(fields[2]);
  read.correction = Unescaped(fields[9]);
  read.note = Unescaped(fields[15]);
  const bool ok =
      ReadInteger(fields[0], read.id) && read.id > 0 && ReadInteger(fields[3], read.gear) &&
      ReadNumber(fields[4], read.startRpm) && ReadNumber(fields[5], read.stopRpm) &&
      ReadNumber(fields[6], read.pressureHpa) && ReadNumber(fields[7], read.temperatureC) &&
      ReadNumber(fields[8], read.humidityMbar) && ReadNumber(fields[10], read.peakPowerCv) &&
      ReadInteger(fields[11], read.peakPowerRpm) && ReadNumber(fields[12], read.peakTorqueNm) &&
      ReadInteger(fields[13], read.peakTorqueRpm) && ReadInteger(fields[14], read.samples);
  if (!ok)
    return false;
  r = std::move(read);
  return true;
}

}  // namespace kelvra::history
