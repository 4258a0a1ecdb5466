#pragma once

#include <functional>
#include <optional>
#include <string>

#include "diagnostics/atmospheric_pressure.h"
#include "diagnostics/diagnostic_display.h"
#include "diagnostics/diagnostics_controls.h"
#include "diagnostics/diagnostics_state.h"
#include "diagnostics/live_chart_feed.h"
#include "diagnostics/live_modes.h"
#include "diagnostics/performance_timing.h"
#include "form/timer.h"
#include "link/answer_handler.h"
#include "link/link_listener.h"

namespace kelvra::diagnostics {

// The live diagnostics as one piece: the display and its log, the live modes, the performance
// timing, the acceleration readout and the live chart feed, wired to their controls and attached
// to the answer handling for as long as they live. While the visualisation is on, every answer
// comes here: it is decoded into the value slots, feeds the chart and the live mode that runs,
// and is followed by the next request.
class LiveDiagnostics : public link::DiagnosticsSink, public link::LinkListener {
 public:
  LiveDiagnostics(link::LinkEngine& engine, link::AnswerHandler& handler, DisplayControls display,
                  LiveModeControls modes, PerformanceControls performance,
                  VehicleRtControls vehicle, form::Timer& accTimer, form::Services& services);
  ~LiveDiagnostics() override;
  LiveDiagnostics(const LiveDiagnostics&) = delete;
  LiveDiagnostics& operator=(const LiveDiagnostics&) = delete;

  // TForm3's chart, once that window exists; `show` shows the window ("Afficher").
  void AttachChart(LiveChartControls chart, std::function<void()> show);
  void DetachChart();

  // DiagnosticsSink: the answer handling's calls.
  void DiagnosticsAnswer(const std::string& line, link::Token token) override;
  void DiagnosticsRetry() override { DiagnosticStep(); }
  // LinkListener: a closed port took the link offline and switched the visualisation off.
  void LinkPortClosed() override { display.VisualisationStoppedByTheLink(); }
  // A link (re)established: the car's barometric reading is asked again.
  void LinkOnline() override { pressure.ForgetCar(); }

  // The next request, the display and the log line, then a bad setting met on the way.
  void DiagnosticStep();

  const DisplayControls displayControls;
  const LiveModeControls modeControls;
  const PerformanceControls performanceControls;
  const VehicleRtControls vehicleControls;
  form::Timer& accTimer;

  DiagnosticsState state;
  DiagnosticDisplay display;
  PerformanceTiming timing;
  AccelerationReadout acceleration;
  LiveModes modes;
  std::optional<LiveChartFeed> chart;
  // edGPatm's source: the car's barometric reading, else the vehicle's pressure.
  AtmosphericPressure pressure{modeControls.atmosphere};

 private:
  void Wire();
  // The chart and the live mode that runs, from the row just decoded.
  void FeedLiveModes(int row);
  // A bad setting met inside the answer handling is kept and raised once the next request is out,
  // so that the user is told through the error display and the polling goes on.
  void NoteProblem(const std::string& message);

  link::LinkEngine& engine_;
  link::AnswerHandler& handler_;
  link::SharedState& link_;
  form::Services& services_;
  std::optional<std::string> problem_;
  std::string lastProblem_;
};

}  // namespace kelvra::diagnostics
