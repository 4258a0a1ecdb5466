#include "power/run_text_loader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/blanks.h"
#include "common/number_text.h"
#include "common/windows1252.h"

namespace kelvra::power {

namespace {

// A silence this long, and ten times the usual interval, is a link that stopped answering: the
// curve would bridge it with a guess.
constexpr double kMaxGapSeconds = 1.0;
constexpr double kGapToUsualInterval = 10;
constexpr double kMaxBackSeconds = 0.1;
constexpr double kBackToUsualInterval = 2;

std::string LineText(std::size_t line) {
  return FormatInteger(static_cast<std::int64_t>(line));
}

// Seconds to the millisecond, as the recorder stamps them.
std::string Seconds(double seconds) {
  return FormatGeneral(std::round(seconds * 1000) / 1000);
}

double ParseField(std::string_view text, std::size_t line) {
  double value = 0;
  if (!TryParseReal(text, value))
    throw ConversionError("Ligne " + LineText(line) + " du relevé : '" + std::string(text) +
                          "' n'est pas un nombre valide.");
  return value;
}

void CheckBounds(double time, double rpm, std::size_t line) {
  if (!(time >= -kMaxRunSeconds && time <= kMaxRunSeconds))
    throw RunRefused("Temps hors limites à la ligne " + LineText(line) + " : " +
                     FormatGeneral(time) + " s (de -86400 à 86400 s).");
  if (!(rpm > 0 && rpm <= kMaxRunRpm))
    throw RunRefused("Régime hors limites à la ligne " + LineText(line) + " : " +
                     FormatGeneral(rpm) + " tr/mn (plus de 0 et 30000 au plus).");
}

void CentralRates(PowerSampleTable& table, const std::vector<std::size_t>& lines) {
  for (std::size_t i = 1; i + 1 < table.size(); ++i) {
    const double span = static_cast<double>(table[i + 1].time) - table[i - 1].time;
    if (!(span > 0))
      throw RunRefused("Temps identiques ou inversés avant et après la ligne " +
                       LineText(lines[i]) + " : la différence centrée est impossible.");
    table[i].rpmRate =
        static_cast<float>((static_cast<double>(table[i + 1].rpm) - table[i - 1].rpm) / span);
  }
}

// A time that goes back by more than a stamp's scatter (a clock set back, two runs joined) or a
// silence far longer than the usual interval (a link that stopped answering) cannot be smoothed
// over: the curve would bridge it with a guess.
void CheckIntervals(const PowerSampleTable& table, const std::vector<std::size_t>& lines) {
  std::vector<double> intervals;
  for (std::size_t i = 1; i < table.size(); ++i)
    intervals.push_back(static_cast<double>(table[i].time) - table[i - 1].time);
  if (intervals.empty())
    return;
  std::vector<double> sorted = intervals;
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  const double usual = std::max(0.0, sorted[sorted.size() / 2]);
  const double gap = std::max(kMaxGapSeconds, kGapToUsualInterval * usual);
  const double back = std::max(kMaxBackSeconds, kBackToUsualInterval * usual);
  for (std::size_t i = 0; i < intervals.size(); ++i) {
    if (intervals[i] < -back)
      throw RunRefused("Le temps recule à la ligne " + LineText(lines[i + 1]) + " (" +
                       Seconds(table[i + 1].time) + " s après " + Seconds(table[i].time) +
                       " s) : relevé refusé.");
    if (intervals[i] > gap)
      throw RunRefused("Relevé irrégulier : " + Seconds(intervals[i]) +
                       " s sans mesure entre les lignes " + LineText(lines[i]) + " et " +
                       LineText(lines[i + 1]) + " ; choisissez une plage sans interruption.");
  }
}

}  // namespace

std::optional<RunFileText> ReadRunFileText(const std::string& path) {
  // A device or a pipe (a serial port typed in the path) would block the reading forever.
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(path, error))
    return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad())
    return std::nullopt;
  // An editor saving as UTF-8 puts a byte-order mark first; it is no part of the first number.
  if (bytes.starts_with("\xEF\xBB\xBF"))
    bytes.erase(0, 3);
  RunFileText text;
  std::size_t number = 1;
  std::string line;
  const auto finish = [&] {
    if (!TrimBlanks(line).empty()) {
      text.lines.push_back(Cp1252ToUtf8(line));
      text.lineNumbers.push_back(number);
    }
    line.clear();
    ++number;
  };
  // A final line end adds no line, as a text list reads a file.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
        ++i;
      finish();
    } else {
      line += c;
    }
  }
  if (!line.empty())
    finish();
  return text;
}

std::optional<std::vector<std::string>> ReadRunFile(const std::string& path) {
  auto text = ReadRunFileText(path);
  if (!text)
    return std::nullopt;
  return std::move(text->lines);
}

std::string LoadRunText(const std::vector<std::string>& runText, PowerSampleTable& table,
                        RateMethod method, std::span<const std::size_t> lineNumbers) {
  std::vector<std::size_t> lines(runText.size());
  for (std::size_t i = 0; i < runText.size(); ++i)
    lines[i] = i < lineNumbers.size() ? lineNumbers[i] : i + 1;
  table.assign(runText.size(), PowerSample{});
  for (std::size_t i = 0; i < runText.size(); ++i) {
    const std::string_view line = runText[i];
    const std::size_t separator = line.find(';');
    if (separator == std::string::npos)
      throw ConversionError("Ligne " + LineText(lines[i]) + " du relevé : '" + std::string(line) +
                            "' n'a pas la forme temps;régime.");
    const double time = ParseField(line.substr(0, separator), lines[i]);
    const double rpm = ParseField(line.substr(separator + 1), lines[i]);
    CheckBounds(time, rpm, lines[i]);
    table[i].time = static_cast<float>(time);
    table[i].rpm = static_cast<float>(rpm);
  }
  CheckIntervals(table, lines);
  if (table.size() < 3)
    return {};
  if (method == RateMethod::kCentral) {
    CentralRates(table, lines);
    return {};
  }
  std::vector<double> times(table.size());
  std::vector<double> rpms(table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    times[i] = table[i].time;
    rpms[i] = table[i].rpm;
  }
  const SmoothRate smooth = SmoothRates(times, rpms);
  if (!smooth.ok) {
    CentralRates(table, lines);
    return "Relevé court (" + LineText(table.size()) +
           " lignes) : le régime est dérivé mesure à mesure, la courbe est approximative.";
  }
  // The first and the last line give no sample, as with the central difference.
  for (std::size_t i = 1; i + 1 < table.size(); ++i)
    table[i].rpmRate = static_cast<float>(smooth.rates[i]);
  return {};
}

}  // namespace kelvra::power
