#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "diagnostics/diag_log.h"
#include "diagnostics/diagnostics_events.h"
#include "diagnostics/diagnostics_state.h"
#include "diagnostics/pid_rotation.h"
#include "form/services.h"
#include "form/timer.h"
#include "link/link_engine.h"

namespace kelvra::diagnostics {

// The live display of the tab "Diagnostique": the rotation over the checked rows (one request per
// answer), the values shown and the diagnostic log. Whoever shows them listens. On a CAN bus one
// request carries up to six rows, unless the adapter or the car refused such a request in this
// session.
class DiagnosticDisplay {
 public:
  DiagnosticDisplay(link::LinkEngine& engine, DiagnosticsState& live, form::Timer* accTimer,
                    form::Services& services, const DiagnosticsListeners& listeners);

  // After each answer handled while the visualisation is on, and when it starts: the next
  // request, the display, the log line.
  void DiagnosticStep();
  void ToggleVisualisation();
  // The rows checked now, as the list shows them; nothing else happens.
  void SetCheckedRows(const RowSelection& rows);
  const RowSelection& CheckedRows() const { return checked_; }
  // The user ticked or unticked a row: the speed's samples and the acceleration's timer follow.
  void RowSelectionChanged();
  // The link went offline ("Déconnecter", a line that hung up), which cleared diagDisplayOn: the
  // switch and the rows say so.
  void VisualisationStoppedByTheLink();
  // The log switch on: a new log logdiagN.log in the program folder. A log that cannot be created
  // is said at once and the switch goes off.
  void OpenDiagLog();
  void CloseDiagLog();
  // A log at a path of the caller's choosing (kelvra-cli poll --log), the switch on. Throws
  // FileError when the file cannot be created.
  void OpenDiagLogAt(const std::string& path);

  int PollCursor() const { return pollCursor_; }
  // The rows of the request of several PIDs whose answer is awaited; empty when the last request
  // asked for one row (or none is out).
  const std::vector<int>& PackedRequest() const { return packedRows_; }
  // The answer to that request came: the rows it asked for, forgotten here.
  std::vector<int> TakePackedRequest() { return std::exchange(packedRows_, {}); }
  // "NO DATA" or "?" to a request of several PIDs: one row a request until the link comes online
  // again, said in the trace, and the rotation asks again from the first row refused.
  void PackingRefused(const std::vector<int>& rows);
  // The link came online: the adapter and its bus may be others, so packing may be tried again.
  void LinkOnline();
  // Whether the next request may carry several rows now.
  bool Packing() const;
  // Off: one row a request whatever the bus (the baseline of a comparison).
  bool packingAllowed = true;
  bool Answered(int row) const { return answered_[row]; }
  const DiagLog& Log() const { return log_; }
  // The latest value of each row, none for a row never answered.
  ShownValues Values() const;
  // The rows asked for now: checked while the visualisation is on.
  RowSelection PolledRows() const;

  // The acceleration readout's previous sample, forgotten with lastSpeed.
  std::function<void()> forgetSpeedSamples;
  // A request to send once in place of the next row ("0133"), without its CR; none most steps.
  std::function<std::optional<std::string>()> takeOneOffRequest;
  // A log line that could not be written: the log is closed and its switch off; the message is
  // for the user.
  std::function<void(const std::string& message)> onLogError;
  // After each step that decoded a row: the row, its value already shown and told.
  std::function<void(int row)> onDecoded;

 private:
  void ForgetSpeedSamples();
  void Refresh();
  void ShowPolledRows();
  void WriteLogLine(int row);

  link::LinkEngine& engine_;
  link::SharedState& state_;
  DiagnosticsState& live_;
  form::Timer* accTimer_;
  form::Services& services_;
  const DiagnosticsListeners& listeners_;
  RowSelection checked_{};
  int pollCursor_ = -1;
  std::vector<int> packedRows_;
  bool packingRefused_ = false;
  bool packingAnnounced_ = false;
  std::array<bool, kPidCount> answered_{};
  DiagLog log_;
};

}  // namespace kelvra::diagnostics
