/*
 * Drives the live polling of the diagnostic tab. Each DiagnosticStep takes the rows the last
 * answer decoded from the shared DiagnosticsState and sends the next request: a one-off request
 * first, otherwise the next checked rows, packed when Packing allows it. It then tells the
 * listeners the values and polled rows, and logs each decoded row. PackingRefused stops packing
 * until LinkOnline clears it. The visualisation switch is diagDisplayOn in the link's shared
 * state. A failed log write closes the log and goes to onLogError.
 */
#include "diagnostics/diagnostic_display.h"

#include <utility>

#include "common/errors.h"
#include "common/program_folder.h"
#include "diagnostics/value_text.h"
#include "link/obd_requests.h"

namespace kelvra::diagnostics {

DiagnosticDisplay::DiagnosticDisplay(link::LinkEngine& engine, DiagnosticsState& live,
                                     form::Timer* accTimer, form::Services& services,
                                     const DiagnosticsListeners& listeners)
    : engine_(engine),
      state_(engine.State()),
      live_(live),
      accTimer_(accTimer),
      services_(services),
      listeners_(listeners) {}

void DiagnosticDisplay::DiagnosticStep() {
  // A decoded row is shown, logged and counted once: a step without a new answer (a retry after
  // a lost answer, the visualisation switched on) has nothing decoded.
  std::vector<int> decoded = std::exchange(live_.decodedRows, {});
  // The index is reset to -1, so a later step without an answer does not show the row again; an
  // index outside the table is dropped.
  if (const int single = std::exchange(live_.decodedIndex, -1); single >= 0 && single < kPidCount)
    decoded.push_back(single);
  // answered_ is never set back to false, so Values keeps showing a row's last value after it is
  // unticked.
  for (int row : decoded)
    answered_[row] = true;
  packedRows_.clear();
  // Requests go out only while the visualisation is on: an answer that stopped it (the end of a
  // timed test) still shows and logs its value.
  const std::optional<std::string> oneOff =
      state_.diagDisplayOn && takeOneOffRequest ? takeOneOffRequest() : std::nullopt;
  if (oneOff) {
    engine_.SendCommand(*oneOff + "\r");
    engine_.ExpectAnswer();
  } else if (state_.diagDisplayOn) {
    const std::vector<int> next =
        NextPolledRows(checked_, pollCursor_, Packing() ? link::kMaxPackedPids : 1);
    if (next.size() > 1) {
      if (!packingAnnounced_) {
        // Said once per link session, because LinkOnline clears the flag.
        packingAnnounced_ = true;
        engine_.Log().State("Bus CAN : jusqu'à " + std::to_string(link::kMaxPackedPids) +
                            " PID par requête pour les diagnostics.");
      }
      std::vector<link::ObdPid> pids;
      for (int row : next)
        pids.push_back(PidTable()[row].pid);
      engine_.SendCommand(link::PackedRequestLine(pids, engine_.ResponseCountActive()));
      engine_.ExpectAnswer();
      // The rows are kept for the answer handler to take with TakePackedRequest, and the cursor
      // moves to the last row asked for.
      packedRows_ = next;
      pollCursor_ = next.back();
    } else if (!next.empty()) {
      engine_.SendCommand(std::string(PidTable()[next.front()].code) + "\r");
      // A lost answer is asked for again instead of freezing the rotation.
      engine_.ExpectAnswer();
      pollCursor_ = next.front();
    }
  }
  // The values and polled rows are told before the log lines and ValueDecoded, which the listener
  // documents as coming after the values are shown.
  Refresh();
  for (int row : decoded) {
    WriteLogLine(row);
    listeners_.Tell(&DiagnosticsListener::ValueDecoded, DecodedValueOf(row, live_.values[row]));
    if (onDecoded)
      onDecoded(row);
  }
}

bool DiagnosticDisplay::Packing() const {
  const std::optional<char> protocol = engine_.Protocol();
  // All must hold: packing not switched off by the caller, not refused in this session, ELM mode,
  // and a known protocol that takes packed requests.
  return packingAllowed && !packingRefused_ && state_.elmMode && protocol &&
         link::TakesPackedRequests(*protocol);
}

void DiagnosticDisplay::PackingRefused(const std::vector<int>& rows) {
  packingRefused_ = true;
  engine_.Log().State(
      "Requête de plusieurs PID refusée par l'interface ou le véhicule : un PID par requête "
      "jusqu'à la fin de la session.");
  // The rows refused are asked for again, one at a time, from the first of them.
  if (!rows.empty())
    pollCursor_ = rows.front() - 1;
}

void DiagnosticDisplay::LinkOnline() {
  packingRefused_ = false;
  packingAnnounced_ = false;
  // packedRows_ is cleared, so TakePackedRequest gives no rows from before the link came online.
  packedRows_.clear();
}

ShownValues DiagnosticDisplay::Values() const {
  ShownValues values;
  for (int row = 0; row < kPidCount; ++row)
    values[row] = answered_[row] ? std::optional<float>(live_.values[row]) : std::nullopt;
  return values;
}

RowSelection DiagnosticDisplay::PolledRows() const {
  RowSelection polled{};
  for (int row = 0; row < kPidCount; ++row)
    polled[row] = state_.diagDisplayOn && checked_[row];
  return polled;
}

void DiagnosticDisplay::SetCheckedRows(const RowSelection& rows) {
  checked_ = rows;
}

void DiagnosticDisplay::Refresh() {
  listeners_.Tell(&DiagnosticsListener::ValuesShown, Values());
  ShowPolledRows();
}

void DiagnosticDisplay::ShowPolledRows() {
  // A value whose row is not being asked for is the last one seen, not a live one.
  listeners_.Tell(&DiagnosticsListener::PolledRowsChanged, PolledRows());
}

void DiagnosticDisplay::WriteLogLine(int row) {
  if (!log_.IsOpen())
    return;
  try {
    log_.Write(services_.clock.Now(), PidTable()[row].code, ValueText(live_.values[row]));
  } catch (const FileError& error) {
    // A failed write ends logging: the log is closed, its switch goes off and onLogError gets the
    // message, and later steps skip logging because IsOpen is false.
    const std::string path = log_.Path();
    log_.Close();
    listeners_.Tell(&DiagnosticsListener::LoggingChanged, false);
    if (onLogError)
      onLogError("Écriture impossible dans le journal " + path +
                 " : l'enregistrement des données est arrêté. " + error.what());
  }
}

void DiagnosticDisplay::ToggleVisualisation() {
  // Run first in both directions, so the acceleration timer and the speed samples follow the
  // checked rows.
  RowSelectionChanged();
  if (state_.diagDisplayOn) {
    state_.diagDisplayOn = false;
    listeners_.Tell(&DiagnosticsListener::VisualisationChanged, false);
    state_.auxRequest = 0;
    engine_.StopAnswerTimeout();
    ShowPolledRows();
  } else {
    state_.diagDisplayOn = true;
    listeners_.Tell(&DiagnosticsListener::VisualisationChanged, true);
    // Turning the switch on runs a step at once, which sends the first request.
    DiagnosticStep();
  }
  // The samples are forgotten on both turns, so the next speed sample has no previous one to
  // compare with.
  ForgetSpeedSamples();
}

void DiagnosticDisplay::VisualisationStoppedByTheLink() {
  // Nothing is told while the switch is still on; only a link that cleared diagDisplayOn is
  // reported.
  if (state_.diagDisplayOn)
    return;
  listeners_.Tell(&DiagnosticsListener::VisualisationChanged, false);
  ShowPolledRows();
}

void DiagnosticDisplay::RowSelectionChanged() {
  const bool speedPolled = checked_[pid_row::kVehicleSpeed];
  // Unticking the speed row forgets the samples, so ticking it again starts without a previous
  // speed.
  if (!speedPolled)
    ForgetSpeedSamples();
  if (accTimer_ != nullptr)
    accTimer_->SetEnabled(speedPolled);
  ShowPolledRows();
}

void DiagnosticDisplay::ForgetSpeedSamples() {
  // -1 means no speed sample.
  live_.lastSpeed = -1;
  if (forgetSpeedSamples)
    forgetSpeedSamples();
}

void DiagnosticDisplay::OpenDiagLog() {
  const std::string path = NextDiagLogFile(ProgramFolder());
  // The name is told to listeners before the open, even when the open then fails.
  listeners_.Tell(&DiagnosticsListener::LogNamed, path);
  try {
    log_.Open(path);
    listeners_.Tell(&DiagnosticsListener::LoggingChanged, true);
  } catch (const FileError& error) {
    // Said at once rather than losing every line silently.
    listeners_.Tell(&DiagnosticsListener::LoggingChanged, false);
    services_.dialogs.ShowMessage(std::string(error.what()) +
                                  " Les données acquises ne sont pas enregistrées.");
  }
}

void DiagnosticDisplay::OpenDiagLogAt(const std::string& path) {
  listeners_.Tell(&DiagnosticsListener::LogNamed, path);
  // Unlike in OpenDiagLog, a FileError here reaches the caller, and LoggingChanged(true) is told
  // only after the open succeeded.
  log_.Open(path);
  listeners_.Tell(&DiagnosticsListener::LoggingChanged, true);
}

void DiagnosticDisplay::CloseDiagLog() {
  log_.Close();
  listeners_.Tell(&DiagnosticsListener::LoggingChanged, false);
}

}  // namespace kelvra::diagnostics
