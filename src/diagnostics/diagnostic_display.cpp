#include "diagnostics/diagnostic_display.h"

#include <utility>

#include "common/errors.h"
#include "common/program_folder.h"
#include "diagnostics/value_text.h"

namespace kelvra::diagnostics {

DiagnosticDisplay::DiagnosticDisplay(link::LinkEngine& engine, DiagnosticsState& live,
                                     const DisplayControls& controls, form::Timer& accTimer,
                                     form::Services& services)
    : engine_(engine),
      state_(engine.State()),
      live_(live),
      controls_(controls),
      accTimer_(accTimer),
      services_(services) {}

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
    RowSelection selected{};
    for (int row = 0; row < kPidCount && row < controls_.pidList.Count(); ++row)
      selected[row] = controls_.pidList.Checked(row);
    const int next = NextPolledRow(selected, pollCursor_);
    if (next >= 0) {
      engine_.SendCommand(std::string(PidTable()[next].code) + "\r");
      // A lost answer is asked for again instead of freezing the rotation.
      engine_.ExpectAnswer();
      pollCursor_ = next;
    }
  }
  Refresh();
  if (controls_.logBox.Checked() && decoded >= 0)
    WriteLogLine(decoded);
  if (onDecoded && decoded >= 0)
    onDecoded(decoded);
}

void DiagnosticDisplay::Refresh() {
  const auto& table = PidTable();
  for (int row = 0; row < kPidCount; ++row) {
    const std::optional<float> value =
        answered_[row] ? std::optional<float>(live_.values[row]) : std::nullopt;
    controls_.displays[row]->SetCaption(
        DisplayLine(table[row].label, value, DisplayDecimals(table[row].rule)));
  }
  ShowPolledRows();
}

void DiagnosticDisplay::ShowPolledRows() {
  // A value whose row is not being asked for is the last one seen, not a live one: greyed.
  const form::CheckListBox& rows = controls_.pidList;
  for (int row = 0; row < kPidCount; ++row) {
    const bool polled = state_.diagDisplayOn && row < rows.Count() && rows.Checked(row);
    controls_.displays[row]->SetEnabled(polled);
  }
}

void DiagnosticDisplay::WriteLogLine(int row) {
  if (!log_.IsOpen())
    return;
  try {
    log_.Write(services_.clock.Now(), PidTable()[row].code, ValueText(live_.values[row]));
  } catch (const FileError& error) {
    const std::string path = log_.Path();
    log_.Close();
    controls_.logBox.SetChecked(false);
    if (onLogError)
      onLogError("Écriture impossible dans le journal " + path +
                 " : l'enregistrement des données est arrêté. " + error.what());
  }
}

void DiagnosticDisplay::ToggleVisualisation() {
  RowSelectionChanged();
  if (state_.diagDisplayOn) {
    state_.diagDisplayOn = false;
    controls_.visualise.SetCaption("Activer visualisation");
    state_.auxRequest = 0;
    engine_.StopAnswerTimeout();
    ShowPolledRows();
  } else {
    state_.diagDisplayOn = true;
    controls_.visualise.SetCaption("Désactiver");
    DiagnosticStep();
  }
  ForgetSpeedSamples();
}

void DiagnosticDisplay::VisualisationStoppedByTheLink() {
  if (state_.diagDisplayOn)
    return;
  controls_.visualise.SetCaption("Activer visualisation");
  ShowPolledRows();
}

void DiagnosticDisplay::RowSelectionChanged() {
  const bool speedPolled = controls_.pidList.Count() > pid_row::kVehicleSpeed &&
                           controls_.pidList.Checked(pid_row::kVehicleSpeed);
  if (!speedPolled)
    ForgetSpeedSamples();
  accTimer_.SetEnabled(speedPolled);
  ShowPolledRows();
}

void DiagnosticDisplay::ForgetSpeedSamples() {
  live_.lastSpeed = -1;
  if (forgetSpeedSamples)
    forgetSpeedSamples();
}

void DiagnosticDisplay::OpenDiagLog() {
  const std::string path = NextDiagLogFile(ProgramFolder());
  controls_.logName.SetText(path);
  try {
    log_.Open(controls_.logName.Text());
  } catch (const FileError& error) {
    // Said at once rather than losing every line silently.
    controls_.logBox.SetChecked(false);
    services_.dialogs.ShowMessage(std::string(error.what()) +
                                  " Les données acquises ne sont pas enregistrées.");
  }
}

void DiagnosticDisplay::OpenDiagLogAt(const std::string& path) {
  controls_.logName.SetText(path);
  log_.Open(path);
  controls_.logBox.SetChecked(true);
}

void DiagnosticDisplay::CloseDiagLog() {
  log_.Close();
}

}  // namespace kelvra::diagnostics
