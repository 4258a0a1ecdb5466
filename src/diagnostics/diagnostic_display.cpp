#include "diagnostics/diagnostic_display.h"

#include <utility>

#include "common/errors.h"
#include "common/program_folder.h"
#include "diagnostics/value_text.h"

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
  const int decoded = std::exchange(live_.decodedIndex, -1);
  if (decoded >= 0 && decoded < kPidCount)
    answered_[decoded] = true;
  // Requests go out only while the visualisation is on: an answer that stopped it (the end of a
  // timed test) still shows and logs its value.
  const std::optional<std::string> oneOff =
      state_.diagDisplayOn && takeOneOffRequest ? takeOneOffRequest() : std::nullopt;
  if (oneOff) {
    engine_.SendCommand(*oneOff + "\r");
    engine_.ExpectAnswer();
  } else if (state_.diagDisplayOn) {
    const int next = NextPolledRow(checked_, pollCursor_);
    if (next >= 0) {
      engine_.SendCommand(std::string(PidTable()[next].code) + "\r");
      // A lost answer is asked for again instead of freezing the rotation.
      engine_.ExpectAnswer();
      pollCursor_ = next;
    }
  }
  Refresh();
  if (decoded < 0)
    return;
  WriteLogLine(decoded);
  listeners_.Tell(&DiagnosticsListener::ValueDecoded,
                  DecodedValueOf(decoded, live_.values[decoded]));
  if (onDecoded)
    onDecoded(decoded);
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
    const std::string path = log_.Path();
    log_.Close();
    listeners_.Tell(&DiagnosticsListener::LoggingChanged, false);
    if (onLogError)
      onLogError("Écriture impossible dans le journal " + path +
                 " : l'enregistrement des données est arrêté. " + error.what());
  }
}

void DiagnosticDisplay::ToggleVisualisation() {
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
    DiagnosticStep();
  }
  ForgetSpeedSamples();
}

void DiagnosticDisplay::VisualisationStoppedByTheLink() {
  if (state_.diagDisplayOn)
    return;
  listeners_.Tell(&DiagnosticsListener::VisualisationChanged, false);
  ShowPolledRows();
}

void DiagnosticDisplay::RowSelectionChanged() {
  const bool speedPolled = checked_[pid_row::kVehicleSpeed];
  if (!speedPolled)
    ForgetSpeedSamples();
  if (accTimer_ != nullptr)
    accTimer_->SetEnabled(speedPolled);
  ShowPolledRows();
}

void DiagnosticDisplay::ForgetSpeedSamples() {
  live_.lastSpeed = -1;
  if (forgetSpeedSamples)
    forgetSpeedSamples();
}

void DiagnosticDisplay::OpenDiagLog() {
  const std::string path = NextDiagLogFile(ProgramFolder());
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
  log_.Open(path);
  listeners_.Tell(&DiagnosticsListener::LoggingChanged, true);
}

void DiagnosticDisplay::CloseDiagLog() {
  log_.Close();
  listeners_.Tell(&DiagnosticsListener::LoggingChanged, false);
}

}  // namespace kelvra::diagnostics
