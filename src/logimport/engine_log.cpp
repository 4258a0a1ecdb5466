/*
 * Reads an engine log file into column vectors. ReadEngineLog pulls the first kHeadLines lines
 * through LineSource and has LearnLayout find the delimiter, header and columns. It then feeds
 * every data line to a LogBuilder, which cuts the line with LineCutter, parses the kept cells and
 * appends them to the EngineLog. The head lines are copied because LineSource's views last only
 * until its next call, and they are replayed through the builder before the rest of the file is
 * streamed. PreviewLines is a separate light read of the first lines, for display only.
 */
#include "logimport/engine_log.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "common/number_text.h"
#include "common/windows1252.h"
#include "logimport/line_source.h"
#include "logimport/log_fields.h"
#include "logimport/log_refused.h"

namespace kelvra::logimport {

namespace {

constexpr double kKmhPerMph = 1.609344;
// A stamp may come back by this much (loggers round their stamps) without being refused.
constexpr double kBackwardsToleranceS = 0.0005;

std::string LineName(std::size_t line) {
  return "Ligne " + FormatInteger(static_cast<std::int64_t>(line));
}

// Rounds to thousandths before formatting, so 1.23456 is shown as 1.235.
std::string Number(double value) {
  return FormatGeneral(std::round(value * 1000) / 1000);
}

// Strips a three-byte marker from the start of a line; callers apply it only to the first line of
// a file.
void DropBom(std::string& line) {
  if (line.rfind("\xEF\xBB\xBF", 0) == 0)
    line.erase(0, 3);
}

// The cells of one data line that the reading keeps; a line without quotes is cut where it lies.
class LineCutter {
 public:
  // last_ starts at 0, so absent columns (negative) do not raise it; cells_ then has one slot per
  // column up to the highest kept one, which is all Cell needs.
  LineCutter(const LogLayout& layout) : layout_(layout) {
    for (int column :
         {layout.timeColumn, layout.rpmColumn, layout.speedColumn, layout.throttleColumn})
      last_ = std::max(last_, column);
    cells_.resize(static_cast<std::size_t>(last_ + 1));
  }

  // The number of fields of the line; the kept ones are then at Cell().
  std::size_t Cut(std::string_view line) {
    // A quoted line goes through SplitFields, which copies the fields into owned_; the views then
    // point into owned_ and last until the next Cut, whereas quote-free views point into the
    // caller's line.
    if (std::memchr(line.data(), '"', line.size()) != nullptr) {
      owned_ = SplitFields(line, layout_.delimiter);
      for (std::size_t i = 0; i < cells_.size(); ++i)
        cells_[i] = i < owned_.size() ? std::string_view(owned_[i]) : std::string_view();
      return owned_.size();
    }
    std::size_t count = 0;
    const char* at = line.data();
    const char* end = line.data() + line.size();
    // Each pass takes one field up to the next delimiter or the line's end; fields past last_ are
    // counted but not stored, so "1;2;;4" counts 4 fields with the third one empty.
    while (true) {
      const char* next = static_cast<const char*>(
          std::memchr(at, layout_.delimiter, static_cast<std::size_t>(end - at)));
      const char* stop = next ? next : end;
      if (count < cells_.size())
        cells_[count] = std::string_view(at, static_cast<std::size_t>(stop - at));
      ++count;
      if (next == nullptr)
        break;
      at = next + 1;
    }
    return count;
  }

  std::string_view Cell(int column) const { return cells_[static_cast<std::size_t>(column)]; }

 private:
  const LogLayout& layout_;
  int last_ = 0;
  std::vector<std::string_view> cells_;
  std::vector<std::string> owned_;
};

class LogBuilder {
 public:
  LogBuilder(EngineLog& log) : log_(log), layout_(log.layout), cutter_(log.layout) {}

  // Speed and throttle are reserved only when their column exists, the same rule Add uses to push
  // them, so every present vector keeps the length of timeS.
  void Reserve(std::size_t lines) {
    log_.timeS.reserve(lines);
    log_.rpm.reserve(lines);
    if (layout_.speedColumn >= 0)
      log_.speedKmh.reserve(lines);
    if (layout_.throttleColumn >= 0)
      log_.throttlePercent.reserve(lines);
  }

  // Blank lines are skipped silently; a line with fewer fields than the layout is refused, while
  // extra fields are ignored.
  void Add(std::string_view line, std::size_t number) {
    if (Trimmed(line).empty())
      return;
    const std::size_t fields = cutter_.Cut(line);
    if (fields < layout_.FieldCount()) {
      throw LogRefused(LineName(number) + " : " + FormatInteger(static_cast<std::int64_t>(fields)) +
                       " champ" + (fields > 1 ? "s" : "") + " au lieu de " +
                       FormatInteger(static_cast<std::int64_t>(layout_.FieldCount())) +
                       " : la ligne est incomplète.");
    }
    const std::string_view rpmText = cutter_.Cell(layout_.rpmColumn);
    const std::string_view timeText = cutter_.Cell(layout_.timeColumn);
    // Such a line is dropped but still counts in the line numbering, because numbers come from the
    // caller.
    if (Trimmed(rpmText).empty() || Trimmed(timeText).empty())
      return;  // a line of other values only
    const double rpm = Value(rpmText, layout_.rpmColumn, number);
    double time = Time(timeText, number);
    if (!log_.timeS.empty() || started_) {
      // Worked case: previous_ 86399.5 (23:59:59.5) and a stamp of 0.2 give 0.2 < 43199.5, so
      // dayOffset_ becomes 86400 and the time 86400.2.
      if (layout_.timeUnit == TimeUnit::kClock && time + dayOffset_ < previous_ - 43200)
        dayOffset_ += 86400;  // past midnight in a log stamped without the date
      time += dayOffset_;
      // With previous_ at 10.0, 9.9996 is accepted and becomes the new previous_, while 9.999 is
      // refused; times in the message are relative to the first kept line.
      if (time < previous_ - kBackwardsToleranceS) {
        throw LogRefused(LineName(number) + " : le temps recule (" + Number(time - origin_) +
                         " s après " + Number(previous_ - origin_) + " s).");
      }
    } else {
      // The first kept line fixes the origin, so timeS starts at 0; fmod removes the days a dated
      // stamp carries, leaving the seconds of the day.
      started_ = true;
      origin_ = time;
      if (layout_.timeUnit == TimeUnit::kClock)
        log_.clockStartS = std::fmod(time, 86400.0);
    }
    previous_ = time;
    log_.timeS.push_back(time - origin_);
    log_.rpm.push_back(rpm);
    // An empty cell repeats the last value, and speed_ stays NaN until the first filled cell; mph
    // values are converted to km/h before being kept.
    if (layout_.speedColumn >= 0) {
      const std::string_view text = cutter_.Cell(layout_.speedColumn);
      if (!Trimmed(text).empty()) {
        speed_ = Value(text, layout_.speedColumn, number);
        if (layout_.speedUnit == SpeedUnit::kMph)
          speed_ *= kKmhPerMph;
      }
      log_.speedKmh.push_back(speed_);
    }
    if (layout_.throttleColumn >= 0) {
      const std::string_view text = cutter_.Cell(layout_.throttleColumn);
      if (!Trimmed(text).empty())
        throttle_ = Value(text, layout_.throttleColumn, number);
      log_.throttlePercent.push_back(throttle_);
    }
  }

 private:
  // The error quotes at most 40 bytes of the trimmed cell, converted to UTF-8 when the log was
  // read as Windows-1252, and names the column by its header.
  double Value(std::string_view text, int column, std::size_t number) const {
    if (const auto value = ParseLogNumber(text, layout_.commaDecimal))
      return *value;
    const std::string shown = std::string(Trimmed(text).substr(0, 40));
    throw LogRefused(LineName(number) + " : « " +
                     (layout_.windows1252 ? Cp1252ToUtf8(shown) : shown) +
                     " » n'est pas un nombre (colonne « " +
                     layout_.headers[static_cast<std::size_t>(column)] + " »).");
  }

  // A clock stamp gives seconds of the day, plus the days since 1970 when it is dated; a numeric
  // column is seconds, or milliseconds scaled by 0.001.
  double Time(std::string_view text, std::size_t number) const {
    if (layout_.timeUnit == TimeUnit::kClock) {
      if (const auto stamp = ParseClockStamp(text))
        return stamp->seconds;
      throw LogRefused(LineName(number) + " : « " + std::string(Trimmed(text).substr(0, 40)) +
                       " » n'est pas une heure (colonne « " +
                       layout_.headers[static_cast<std::size_t>(layout_.timeColumn)] + " »).");
    }
    const double value = Value(text, layout_.timeColumn, number);
    return layout_.timeUnit == TimeUnit::kMilliseconds ? value * 0.001 : value;
  }

  EngineLog& log_;
  const LogLayout& layout_;
  LineCutter cutter_;
  bool started_ = false;
  double origin_ = 0;
  // Last kept time, including the day offset, against which the next time is checked.
  double previous_ = 0;
  // Grows by 86400 at each midnight crossed in an undated clock log.
  double dayOffset_ = 0;
  double speed_ = std::numeric_limits<double>::quiet_NaN();
  double throttle_ = std::numeric_limits<double>::quiet_NaN();
};

}  // namespace

std::vector<std::string> PreviewLines(const std::string& path, std::size_t count) {
  LineSource source(path);
  std::vector<std::string> lines;
  while (lines.size() < count) {
    const auto line = source.Next();
    if (!line)
      break;
    // Each line is cut to 400 bytes; if any line fails the UTF-8 check, every line is converted
    // from Windows-1252, so the preview is decoded one way throughout.
    lines.emplace_back(line->substr(0, 400));
    if (lines.size() == 1)
      DropBom(lines.front());
  }
  bool utf8 = true;
  for (const std::string& line : lines)
    utf8 = utf8 && ValidUtf8(line);
  if (!utf8) {
    for (std::string& line : lines)
      line = Cp1252ToUtf8(line);
  }
  return lines;
}

std::optional<EngineLog> ReadEngineLog(const std::string& path, const ColumnChoice& choice,
                                       const ReadControl& control) {
  LineSource source(path);
  std::vector<std::string> head;
  std::size_t headBytes = 0;
  while (head.size() < kHeadLines) {
    const auto line = source.Next();
    if (!line)
      break;
    head.emplace_back(*line);
    // Counts one byte for each line end, to estimate the mean line length below.
    headBytes += line->size() + 1;
    if (head.size() == 1)
      DropBom(head.front());
  }
  EngineLog log;
  log.layout = LearnLayout(head, choice);
  LogBuilder builder(log);
  // Room for every line at the head's mean length: the columns grow no further on a regular log.
  const std::size_t dataLines = head.size() - (log.layout.firstDataLine - 1);
  const double meanLength =
      static_cast<double>(headBytes) / static_cast<double>(std::max<std::size_t>(head.size(), 1));
  // Worked case: a 10,000,000-byte file whose 60 head lines take 5,000 bytes (mean 83.3) reserves
  // 10,000,000 / 83.3 × 1.05 + 16 ≈ 126,016 entries.
  builder.Reserve(std::max(
      dataLines,
      static_cast<std::size_t>(static_cast<double>(source.FileBytes()) / meanLength * 1.05) + 16));
  // Head lines are replayed with their numbers from 1, matching LineSource's own numbering.
  for (std::size_t i = log.layout.firstDataLine - 1; i < head.size(); ++i)
    builder.Add(head[i], i + 1);
  head.clear();
  head.shrink_to_fit();
  std::uint64_t told = 0;
  while (const auto line = source.Next()) {
    builder.Add(*line, source.LineNumber());
    // BytesRead changes only when a new block is read, so cancel and progress are checked about
    // once per block rather than once per line.
    if (source.BytesRead() != told) {
      told = source.BytesRead();
      if (control.cancel != nullptr && control.cancel->load())
        return std::nullopt;
      if (control.progress && source.FileBytes() > 0)
        control.progress(static_cast<double>(told) / static_cast<double>(source.FileBytes()));
    }
  }
  // The number of the last line read, counting blank and skipped lines.
  log.lineCount = source.LineNumber();
  if (log.rpm.empty()) {
    throw LogRefused("Lignes " +
                     FormatInteger(static_cast<std::int64_t>(log.layout.firstDataLine)) + " à " +
                     FormatInteger(static_cast<std::int64_t>(log.lineCount)) +
                     " : aucune ligne avec un temps et un régime.");
  }
  return log;
}

}  // namespace kelvra::logimport
