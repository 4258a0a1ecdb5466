#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics/atmospheric_pressure.h"
#include "diagnostics/diagnostic_display.h"
#include "diagnostics/diagnostics_events.h"
#include "diagnostics/diagnostics_state.h"
#include "diagnostics/live_chart_feed.h"
#include "diagnostics/live_modes.h"
#include "diagnostics/live_settings.h"
#include "diagnostics/performance_timing.h"
#include "form/timer.h"
#include "link/answer_handler.h"
#include "link/link_listener.h"

namespace kelvra::diagnostics {

// The live diagnostics as one piece: the display and its log, the live modes, the performance
// timing, the acceleration readout and the live chart feed, attached to the answer handling for
// as long as they live. They read their settings through `settings` and tell what they decode
// and compute to their listeners. While the visualisation is on, every answer comes here: it is
// decoded into the value slots, feeds the chart and the live mode that runs, and is followed by
// the next request.
class LiveDiagnostics : public link::DiagnosticsSink, public link::LinkListener {
 public:
  // `accTimer` ticks the acceleration readout while the speed is polled; a program without it
  // (kelvra-cli) shows no acceleration.
  LiveDiagnostics(link::LinkEngine& engine, link::AnswerHandler& handler, form::Timer& accTimer,
                  form::Services& services);
  LiveDiagnostics(link::LinkEngine& engine, link::AnswerHandler& handler, form::Services& services);
  ~LiveDiagnostics() override;
  LiveDiagnostics(const LiveDiagnostics&) = delete;
  LiveDiagnostics& operator=(const LiveDiagnostics&) = delete;

  void AddListener(DiagnosticsListener* listener) { listeners_.Add(listener); }
  void RemoveListener(DiagnosticsListener* listener) { listeners_.Remove(listener); }

  // TForm3's chart, once that window exists; `show` shows the window ("Afficher").
  void AttachChart(LiveChartSeries chart, std::function<void()> show);
  void DetachChart();

  // What the user asks of the tab.
  void ToggleVisualisation() { display.ToggleVisualisation(); }
  // The rows ticked, by the user: the speed's samples and the acceleration's timer follow.
  void RowsTicked(const RowSelection& rows);
  // The log switch: a new logdiagN.log on, the log closed off.
  void SwitchLog(bool on);
  // Starting a mode or the chart again reports a bad setting again.
  void ToggleLivePower();
  void ToggleConsumption();
  void TogglePerformance();
  void ShowLiveChart();
  void ResetLiveChart() { modes.ResetLiveChart(); }
  void ReadBarometer() { modes.RequestBarometer(); }
  void ResetMaxAcceleration() { acceleration.ResetMax(state); }

  // DiagnosticsSink: the answer handling's calls.
  void DiagnosticsAnswer(const std::string& line, link::Token token) override;
  void DiagnosticsRetry() override { DiagnosticStep(); }
  // LinkListener: a closed port took the link offline and switched the visualisation off.
  void LinkPortClosed() override { display.VisualisationStoppedByTheLink(); }
  // A link (re)established: the car's barometric reading is asked again.
  void LinkOnline() override {
    pressure.ForgetCar();
    display.LinkOnline();
  }

  // The next request, the display and the log line, then a bad setting met on the way.
  void DiagnosticStep();

  // Read at each use; the screen that shows the tab puts its readers here.
  LiveSettings settings;
  form::Timer* const accTimer;

  DiagnosticsState state;
  DiagnosticDisplay display;
  PerformanceTiming timing;
  AccelerationReadout acceleration;
  LiveModes modes;
  std::optional<LiveChartFeed> chart;
  // edGPatm's source: the car's barometric reading, else the vehicle's pressure.
  AtmosphericPressure pressure;

 private:
  LiveDiagnostics(link::LinkEngine& engine, link::AnswerHandler& handler, form::Timer* accTimer,
                  form::Services& services);
  void Wire();
  // The chart and the live mode that runs, from the row just decoded.
  void FeedLiveModes(int row);
  // The answer to a request of several rows: each row it carries decoded, a refusal turns packing
  // off.
  void PackedAnswer(const std::vector<int>& asked, const std::string& line, link::Token token);
  // A bad setting met inside the answer handling is kept and raised once the next request is out,
  // so that the user is told through the error display and the polling goes on.
  void NoteProblem(const std::string& message);

  DiagnosticsListeners listeners_;
  link::LinkEngine& engine_;
  link::AnswerHandler& handler_;
  link::SharedState& link_;
  form::Services& services_;
  std::optional<std::string> problem_;
  std::string lastProblem_;
};

}  // namespace kelvra::diagnostics
