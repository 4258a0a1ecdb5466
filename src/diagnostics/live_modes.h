#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/errors.h"
#include "diagnostics/diagnostic_display.h"
#include "diagnostics/diagnostics_events.h"
#include "diagnostics/diagnostics_state.h"
#include "diagnostics/live_chart_feed.h"
#include "diagnostics/live_settings.h"
#include "diagnostics/performance_timing.h"
#include "form/services.h"
#include "link/link_engine.h"
#include "power/curve_set.h"

namespace kelvra::diagnostics {

// The live modes "powa" (torque and power), "conso" (consumption) and "perfs" (performance
// timing), one at a time: starting one selects its rows, locks the row list and the other modes
// and switches the visualisation on. Also the barometric reading and the live chart.
class LiveModes {
 public:
  LiveModes(link::LinkEngine& engine, DiagnosticsState& live, DiagnosticDisplay& display,
            PerformanceTiming& timing, const LiveSettings& settings, form::Services& services,
            const DiagnosticsListeners& listeners);

  void SetLiveModeLock(bool on, LiveMode owner);
  void ToggleLivePower();    // Button15
  void ToggleConsumption();  // Button16
  void TogglePerformance();  // Button18

  // Inside the answer handling, while the visualisation is on. LivePowerStep only once a curve
  // exists.
  void LivePowerStep();
  void ConsumptionStep();
  void BoostAlert();
  void PerformanceSample(int speedKmh);

  void RequestBarometer();  // Button33 "Auto"
  void ShowLiveChart();     // Button31 "Afficher"
  void ResetLiveChart();    // Button32 "RAZ"

  // The power tab's curves: live power evaluates curve 0 once one exists.
  void SetCurves(const power::CurveSet* curves) { curves_ = curves; }
  // TForm3's feed, once the window exists.
  void SetChart(LiveChartFeed* chart) { chart_ = chart; }
  // The power tab has computed a curve: the live power has something to evaluate.
  bool CurveAvailable() const { return curves_ != nullptr && curves_->curveAvailable; }

  // Shows TForm3.
  std::function<void()> showChartWindow;
  // A setting that is not a number: the estimate is skipped, the polling goes on, the user is
  // told.
  std::function<void(const std::string& message)> onBadInput;

 private:
  void ToggleMode(LiveMode mode, const std::vector<int>& rows);
  void ClearLivePower();
  // Ticks or unticks rows of the list, which the listeners show.
  void CheckRows(const std::vector<int>& rows, bool checked);
  void ReportBadInput(const ConversionError& error);

  link::LinkEngine& engine_;
  link::SharedState& state_;
  DiagnosticsState& live_;
  DiagnosticDisplay& display_;
  PerformanceTiming& timing_;
  const LiveSettings& settings_;
  form::Services& services_;
  const DiagnosticsListeners& listeners_;
  const power::CurveSet* curves_ = nullptr;
  LiveChartFeed* chart_ = nullptr;
  // The rows the user had ticked when the running mode started.
  std::vector<int> userRows_;
};

}  // namespace kelvra::diagnostics
