/*
 * Turns a pull found by FindPulls into the texts built around it: the run file's "time;rpm" lines,
 * its start as clock time or as minutes and seconds, the run file's name, one summary line and a
 * JSON array of all pulls. Each function reads only the log's time, engine speed and optional
 * clock start plus the pull's own fields. WritePullRunFile hands the lines from PullRunLines to
 * acquisition::WriteRunFile.
 */
#include "logimport/pull_run.h"

#include <cmath>
#include <cstdio>

#include "acquisition/run_file.h"
#include "common/number_text.h"

namespace kelvra::logimport {

namespace {

// Rounds to the millisecond before formatting, so 0.12345 s becomes 0.123.
std::string Milliseconds(double seconds) {
  return FormatGeneral(std::round(seconds * 1000) / 1000);
}

std::string Whole(double value) {
  return FormatInteger(static_cast<std::int64_t>(std::llround(value)));
}

std::string JsonNumber(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

struct ClockParts {
  int hours, minutes;
  double seconds;
};

// Hours wrap at 24, and only the whole seconds are split while the fraction is kept. For example,
// 90061.5 s gives total 90061, so 25 % 24 = 1 h, 1501 % 60 = 1 min and 1 + 0.5 = 1.5 s.
ClockParts Split(double seconds) {
  const double whole = std::floor(seconds);
  const auto total = static_cast<long long>(whole);
  return {static_cast<int>(total / 3600 % 24), static_cast<int>(total / 60 % 60),
          static_cast<double>(total % 60) + (seconds - whole)};
}

}  // namespace

std::vector<std::string> PullRunLines(const EngineLog& log, const Pull& pull) {
  std::vector<std::string> lines;
  lines.reserve(pull.last - pull.first + 1);
  // Times are relative to the pull's first entry, so the first line always reads 0.
  const double t0 = log.timeS[pull.first];
  for (std::size_t i = pull.first; i <= pull.last; ++i)
    lines.push_back(Milliseconds(log.timeS[i] - t0) + ";" + Whole(log.rpm[i]));
  return lines;
}

std::string PullStartText(const EngineLog& log, const Pull& pull) {
  char text[32];
  if (log.clockStartS) {
    const ClockParts clock = Split(*log.clockStartS + pull.startS);
    // The seconds are truncated by the cast, so 12.9 s shows as 12.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", clock.hours, clock.minutes,
                  static_cast<int>(clock.seconds));
    return text;
  }
  const auto minutes = static_cast<long long>(pull.startS / 60);
  // Minutes are truncated and seconds rounded to a tenth. For example, 312.34 s gives 5 min and
  // 12.3 s; with no whole minute only the seconds are shown.
  const double seconds = std::round((pull.startS - static_cast<double>(minutes) * 60) * 10) / 10;
  return (minutes > 0 ? FormatInteger(minutes) + " min " : std::string()) + FormatGeneral(seconds) +
         " s";
}

std::string PullRunFileName(const std::string& logPath, const EngineLog& log, const Pull& pull) {
  // The directory is cut at the last '/' or '\', so both separators work.
  const std::size_t slash = logPath.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? logPath : logPath.substr(slash + 1);
  char start[32];
  if (log.clockStartS) {
    const ClockParts clock = Split(*log.clockStartS + pull.startS);
    std::snprintf(start, sizeof start, "%02dh%02dm%02ds", clock.hours, clock.minutes,
                  static_cast<int>(clock.seconds));
  } else {
    const auto whole = static_cast<long long>(pull.startS);
    // Whole seconds only. For example, 312.7 s gives "5m12s".
    std::snprintf(start, sizeof start, "%lldm%02llds", whole / 60, whole % 60);
  }
  return name + " " + start + ".txt";
}

std::string PullSummary(const EngineLog& log, const Pull& pull, std::size_t number) {
  std::string text = "Tirage " + FormatInteger(static_cast<std::int64_t>(number)) + " : à " +
                     PullStartText(log, pull) + ", de " + Whole(pull.rpmFrom) + " à " +
                     Whole(pull.rpmTo) + " tr/mn en " +
                     FormatGeneral(std::round(pull.durationS * 10) / 10) + " s";
  // French ordinal: "1re", then "2e", "3e" and so on. The measured ratio is shown only when no
  // gear matched and a speed was logged.
  if (pull.gear)
    text += ", " + FormatInteger(*pull.gear) + (*pull.gear == 1 ? "re" : "e");
  else if (pull.kmhPer1000 > 0)
    text += ", rapport inconnu (" + FormatGeneral(std::round(pull.kmhPer1000 * 10) / 10) +
            " km/h à 1000 tr/mn)";
  return text;
}

std::string PullsJson(const std::vector<Pull>& pulls) {
  std::string json = "[";
  for (std::size_t i = 0; i < pulls.size(); ++i) {
    const Pull& pull = pulls[i];
    // Fixed-point through printf, with a separator before every object except the first.
    json += std::string(i ? ",\n " : "\n ") + "{\"start_s\": " + JsonNumber(pull.startS, 3) +
            ", \"rpm_from\": " + JsonNumber(pull.rpmFrom, 0) +
            ", \"rpm_to\": " + JsonNumber(pull.rpmTo, 0) +
            ", \"duration_s\": " + JsonNumber(pull.durationS, 3) +
            ", \"gear\": " + (pull.gear ? std::to_string(*pull.gear) : "null") + "}";
  }
  // No pulls give "[]".
  return json + (pulls.empty() ? "]" : "\n]");
}

void WritePullRunFile(const std::string& path, const EngineLog& log, const Pull& pull) {
  acquisition::WriteRunFile(path, PullRunLines(log, pull));
}

}  // namespace kelvra::logimport
