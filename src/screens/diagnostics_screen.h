#pragma once

#include "diagnostics/live_diagnostics.h"
#include "diagnostics/live_settings.h"
#include "form/control.h"
#include "screens/diagnostics_controls.h"

namespace kelvra::screens {

// Reads the radio buttons and edits of the group "Performances" (edits truncated toward zero);
// throws ConversionError for an edit that is not a number.
diagnostics::PerformanceTest ReadPerformanceTest(const PerformanceControls& controls);

// The tab "Diagnostique" on the live diagnostics: its buttons, switches and row list ask them,
// its edits and the vehicle editor's fields are their settings, and what they decode and compute
// shows in its labels. edGPatm shows the atmospheric pressure they keep.
class DiagnosticsScreen : public diagnostics::DiagnosticsListener, public form::ControlObserver {
 public:
  DiagnosticsScreen(diagnostics::LiveDiagnostics& live, DisplayControls display,
                    LiveModeControls modes, PerformanceControls performance,
                    VehicleRtControls vehicle);
  ~DiagnosticsScreen() override;
  DiagnosticsScreen(const DiagnosticsScreen&) = delete;
  DiagnosticsScreen& operator=(const DiagnosticsScreen&) = delete;

  // DiagnosticsListener.
  void ValuesShown(const diagnostics::ShownValues& values) override;
  void PolledRowsChanged(const diagnostics::RowSelection& polled) override;
  void VisualisationChanged(bool on) override;
  void CheckedRowsChanged(const diagnostics::RowSelection& checked) override;
  void ModeLockChanged(const diagnostics::ModeLock& lock) override;
  void ModeChanged(diagnostics::LiveMode mode, bool running) override;
  void LivePowerChanged(const std::optional<diagnostics::LivePowerFigures>& figures) override;
  void ConsumptionChanged(const diagnostics::ConsumptionFigures& figures) override;
  void PerformanceFinished(const diagnostics::PerformanceResult& result) override;
  void AccelerationChanged(float metresPerS2) override;
  void MaxAccelerationChanged(std::optional<float> metresPerS2) override;
  void LogNamed(const std::string& path) override;
  void LoggingChanged(bool on) override;

  // ControlObserver: ticks put in the row list by code count as the rows to poll too.
  void ControlChanged(form::Control& control, form::Aspect aspect) override;

  const DisplayControls display;
  const LiveModeControls modes;
  const PerformanceControls performance;
  const VehicleRtControls vehicle;

 private:
  void BindControls();
  void BindSettings();
  diagnostics::RowSelection TickedRows() const;
  form::Button& ModeButton(diagnostics::LiveMode mode) const;

  diagnostics::LiveDiagnostics& live_;
};

}  // namespace kelvra::screens
