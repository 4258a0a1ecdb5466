/*
 * Keeps the state and data traces as lists of lines, each seeded with its first line, and tells
 * the listeners of every line added and every trace emptied. Sent and Received put the time of day
 * and a direction mark before the text, Received and ShowBuffer turn single-byte Windows-1252 text
 * into UTF-8 for display, and Save turns both traces back into Windows-1252. TraceSubscription
 * joins a log for as long as it lives.
 */
#include "link/dialogue_log.h"

#include <algorithm>
#include <filesystem>

#include "common/errors.h"
#include "common/file_access.h"
#include "common/number_text.h"
#include "common/windows1252.h"

namespace kelvra::link {

DialogueLog::DialogueLog(const form::Clock& clock)
    : state_{std::string(kStateFirstLine)}, data_{std::string(kDataFirstLine)}, clock_(clock) {}

std::string DialogueLog::TimeOfDayText() const {
  return FormatGeneral(TimeOfDay(clock_.Now()));
}

const std::vector<std::string>& DialogueLog::Lines(TraceChannel channel) const {
  return channel == TraceChannel::State ? state_ : data_;
}

void DialogueLog::AddListener(TraceListener* listener) {
  listeners_.Add(listener);
}

void DialogueLog::RemoveListener(TraceListener* listener) {
  listeners_.Remove(listener);
}

// The text is copied into the trace before it is moved into the TraceLine; moving first would
// store an empty line.
void DialogueLog::Add(TraceChannel channel, std::string text) {
  (channel == TraceChannel::State ? state_ : data_).push_back(text);
  const TraceLine line{channel, std::move(text), clock_.Now()};
  listeners_.Notify([&](TraceListener& listener) { listener.TraceLineAdded(line); });
}

void DialogueLog::State(std::string_view text) {
  Add(TraceChannel::State, std::string(text));
}

void DialogueLog::Sent(std::string_view command) {
  Add(TraceChannel::Data, TimeOfDayText() + ">>" + std::string(command));
}

void DialogueLog::Received(std::string_view raw) {
  // Binary frames hold bytes of any value: show them as single-byte characters.
  Add(TraceChannel::Data, TimeOfDayText() + "<<" + Cp1252ToUtf8(raw));
}

void DialogueLog::Note(std::string_view text) {
  Add(TraceChannel::Data, std::string(text));
}

// A trace is emptied only when it holds more than kMaxLines, so 301 lines clear it and 300 do not;
// its first line is not put back, and each cleared trace is told once with a single clock reading.
void DialogueLog::TrimBoth() {
  for (TraceChannel channel : {TraceChannel::State, TraceChannel::Data}) {
    std::vector<std::string>& lines = channel == TraceChannel::State ? state_ : data_;
    if (static_cast<int>(lines.size()) <= kMaxLines)
      continue;
    lines.clear();
    const DateTime at = clock_.Now();
    listeners_.Notify([&](TraceListener& listener) { listener.TraceCleared(channel, at); });
  }
}

void DialogueLog::ShowBuffer(std::string_view buffer) {
  Add(TraceChannel::Data, Cp1252ToUtf8(buffer));
}

// Tries log1.log, log2.log and so on with no upper bound; a path whose existence check fails
// counts as free and is returned.
std::string DialogueLog::NextLogFile(const std::string& folder) {
  for (int n = 1;; ++n) {
    const std::filesystem::path path =
        std::filesystem::path(folder) / ("log" + std::to_string(n) + ".log");
    std::error_code error;
    if (!std::filesystem::exists(path, error))
      return path.string();
  }
}

void DialogueLog::Save(const std::string& path) const {
  std::string text;
  for (const std::vector<std::string>* lines : {&state_, &data_}) {
    for (const std::string& line : *lines)
      text += Utf8ToCp1252(line) + "\r\n";
  }
  // Never over the vehicle store or another file the program reads.
  if (auto refusal = ProtectedFileRefusal(path))
    throw FileError(*refusal);
  ReplaceFileContents(path, text);
}

TraceSubscription::TraceSubscription(DialogueLog& log, std::function<void(const TraceLine&)> added,
                                     std::function<void(TraceChannel, DateTime)> cleared)
    : log_(log), added_(std::move(added)), cleared_(std::move(cleared)) {
  log_.AddListener(this);
}

// Leaving the log here means the log never calls a subscription that no longer exists.
TraceSubscription::~TraceSubscription() {
  log_.RemoveListener(this);
}

void TraceSubscription::TraceLineAdded(const TraceLine& line) {
  // A subscription given no function for an event simply ignores that event.
  if (added_)
    added_(line);
}

void TraceSubscription::TraceCleared(TraceChannel channel, DateTime at) {
  if (cleared_)
    cleared_(channel, at);
}

}  // namespace kelvra::link
