#pragma once

#include <optional>
#include <string_view>

#include "acquisition/recorder_controls.h"
#include "acquisition/run_buffer.h"
#include "common/date_time.h"
#include "form/services.h"
#include "link/answer_sinks.h"
#include "link/link_engine.h"

namespace kelvra::acquisition {

// The seconds of a sample from the elapsed time since the start threshold (a date-time
// difference), to the millisecond. Hours count too, so the times of a run longer than an hour keep
// rising instead of starting again from 0.
float SampleTime(DateTime elapsed);
// The same from seconds on the monotonic clock.
float SampleSeconds(double elapsed);

// The engine-speed view and the run recorder: "Visualiser régime", "Lancer acquisition",
// "Stopper", and every engine speed the answer handling obtains while the view runs (gauge, trace,
// start and stop thresholds, live plot, storage in the run buffer).
class RunRecorder : public link::EngineSpeedSink, public link::LinkListener {
 public:
  // The state trace's line for a view or an acquisition asked for while the link is offline.
  static constexpr const char* kOfflineMessage = "Liaison OBD hors ligne";

  RunRecorder(link::LinkEngine& engine, RecorderControls controls, const form::Clock& clock);
  ~RunRecorder() override;
  RunRecorder(const RunRecorder&) = delete;
  RunRecorder& operator=(const RunRecorder&) = delete;

  void StartSpeedView();     // btRrpm
  void LaunchAcquisition();  // btWrpm
  void StopAcquisition();    // btSrpm
  void OnEngineSpeed(int rpm) override;
  void DrawRunPlot();
  // A closed port ("Déconnecter", a line that hung up) ends an acquisition as "Stopper" does: the
  // samples stay, and the next "Lancer acquisition" starts from a clean state.
  void LinkPortClosed() override;

  const RunBuffer& Buffer() const { return buffer_; }
  const RecorderControls& Controls() const { return controls_; }

 private:
  void ShowOnGauge(int rpm);
  // Whether an engine speed read at `at` (monotonic seconds) can follow the readings before it;
  // one no engine reaches in the time between them (0xFFFF read as 16383 tr/mn among readings
  // near 3000) is not, unless several in a row agree with each other: the engine is there.
  bool Reachable(int rpm, double at);
  // Offline: traces why nothing starts and says so.
  bool RefusedOffline();
  // The recording ends at its stop threshold or a full buffer; the view goes on.
  void EndRecording();
  // A threshold edit read as engine speed; one that is not a number stops the acquisition and
  // throws an Error saying so.
  double Threshold(const form::Edit& edit, std::string_view caption);
  void Store(int rpm);
  // When the engine speed being handled was read: the arrival of its answer's bytes, or now for a
  // value that came over no line.
  double ReadingTime() const;

  link::LinkEngine& engine_;
  link::SharedState& state_;
  RecorderControls controls_;
  const form::Clock& clock_;
  RunBuffer buffer_;
  double runStartSeconds_ = 0;  // ReadingTime() of the value that crossed the start threshold
  struct Reading {
    int rpm = 0;
    double at = 0;
  };
  std::optional<Reading> lastReading_;  // the last engine speed taken since the view started
  std::optional<Reading> outlier_;      // the last one left out, and how many agreed with it
  int agreeingOutliers_ = 0;
};

}  // namespace kelvra::acquisition
