#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/date_time.h"
#include "common/listener_list.h"
#include "form/services.h"

namespace kelvra::link {

// The two traces: the state trace (one message per event of the link and the recorder) and the
// data trace (every command sent and response received, time-stamped).
enum class TraceChannel { State, Data };

// One line added to a trace, as it is shown, with the date-time it was added.
struct TraceLine {
  TraceChannel channel = TraceChannel::State;
  std::string text;
  DateTime at = 0;
};

// Told of every change of the traces, in order: the window's memos and kelvra-cli's echo follow
// them.
class TraceListener {
 public:
  virtual ~TraceListener() = default;
  virtual void TraceLineAdded(const TraceLine& line) = 0;
  // The trace was emptied (past 300 lines), its first line included.
  virtual void TraceCleared(TraceChannel channel, DateTime at) = 0;
};

// The two traces of the serial dialogue, kept as lists of lines.
class DialogueLog {
 public:
  static constexpr std::string_view kStateFirstLine = "Kelvra >> suivi des états";
  static constexpr std::string_view kDataFirstLine = "#Kelvra >> suivi des données";
  static constexpr int kMaxLines = 300;

  // Each trace begins with its first line.
  explicit DialogueLog(const form::Clock& clock);

  void State(std::string_view text);
  // time of day, ">>", the command as given (with its CR)
  void Sent(std::string_view command);
  // time of day, "<<", the response as received (raw bytes, shown as the box renders them)
  void Received(std::string_view raw);
  void Note(std::string_view text);
  // A trace past 300 lines is cleared completely, its first line included.
  void TrimBoth();
  // The receive buffer as it stands, unchanged, as one line of the data trace.
  void ShowBuffer(std::string_view buffer);

  // The first free name log1.log, log2.log, ... in the folder.
  static std::string NextLogFile(const std::string& folder);
  // Both traces as text (state trace, then data trace), Windows-1252 with CR LF, written beside the
  // target and renamed over it; throws FileError (the older file is then whole).
  void Save(const std::string& path) const;

  // The time of day as a fraction of a day in the general format ("0,5" at noon).
  std::string TimeOfDayText() const;

  // The lines of a trace as they stand. A line may hold line breaks of its own ("\r\nOuverture du
  // port ..."): it counts as one, as it was added.
  const std::vector<std::string>& Lines(TraceChannel channel) const;
  const std::vector<std::string>& StateLines() const { return state_; }
  const std::vector<std::string>& DataLines() const { return data_; }

  // Listeners are told in the order they were added; one may remove itself while it is told.
  void AddListener(TraceListener* listener);
  void RemoveListener(TraceListener* listener);

 private:
  void Add(TraceChannel channel, std::string text);

  std::vector<std::string> state_;
  std::vector<std::string> data_;
  const form::Clock& clock_;
  ListenerList<TraceListener> listeners_;
};

// A listener made of two functions, added to the log for as long as it lives.
class TraceSubscription : public TraceListener {
 public:
  TraceSubscription(DialogueLog& log, std::function<void(const TraceLine&)> added,
                    std::function<void(TraceChannel, DateTime)> cleared = nullptr);
  ~TraceSubscription() override;
  TraceSubscription(const TraceSubscription&) = delete;
  TraceSubscription& operator=(const TraceSubscription&) = delete;

  void TraceLineAdded(const TraceLine& line) override;
  void TraceCleared(TraceChannel channel, DateTime at) override;

 private:
  DialogueLog& log_;
  std::function<void(const TraceLine&)> added_;
  std::function<void(TraceChannel, DateTime)> cleared_;
};

}  // namespace kelvra::link
