#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "acquisition/run_buffer.h"
#include "common/date_time.h"
#include "common/listener_list.h"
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

// An engine-speed threshold as the user gave it, read at the moment it counts: its value in tr/mn,
// or none when what was typed is no number (the recorder then stops and quotes `typed`).
struct RpmEntry {
  std::optional<double> rpm;
  std::string typed;

  static RpmEntry Read(std::string typed);
};

// What the recorder reads from the user, each at the moment it is needed, so that a correction
// counts at once and a bad value is said when it is used.
struct RecorderSettings {
  // "A partir de (0=immédiat)": the recording starts above it; read at each engine speed while
  // armed.
  std::function<RpmEntry()> startRpm;
  // "Jusqu'à (0=arrêt manuel)": the recording ends above it, never at 0; read at each engine speed
  // while recording.
  std::function<RpmEntry()> stopRpm;
  // km/h at 1000 tr/mn in the engaged gear, read when the view starts, for the engine speed derived
  // from the vehicle speed; none leaves the last one. May throw the conversion error of its text.
  std::function<std::optional<float>()> speedPer1000Kmh;
  // Sample times from the date-time of each complete response rather than the monotonic arrival of
  // its bytes (a hidden test switch).
  std::function<bool()> dateTimeSampleTimes;
  // "Décélération en roue libre": the view and the run take the vehicle speed alone (km/h in place
  // of the engine speed), the run starts at the first reading after the launch and ends at
  // kCoastEndKmh or "Stopper"; the thresholds do not count. Read when the view starts.
  std::function<bool()> coastDown;
};

// Where a coast-down's run ends: below it the rolling resistance of a slow car is all there is.
inline constexpr int kCoastEndKmh = 15;

// Why a recording ended.
enum class RecordingEnd {
  StopSpeed,   // the stop threshold was passed; the view goes on
  BufferFull,  // the run buffer is full; the view goes on
  Stopped,     // "Stopper", a closed port or a threshold that is no number: the view stops too
};

// What the recorder hands out, in plain values. Every call is made on the thread of the link.
class RecorderListener {
 public:
  virtual ~RecorderListener() = default;
  // The engine-speed view started: what will be drawn no longer matches a selection made before.
  virtual void ViewStarted() {}
  // "Lancer acquisition": the recorder waits for the start threshold.
  virtual void Armed() {}
  // An engine speed in tr/mn was taken (a reading no engine reaches is not).
  virtual void EngineSpeedTaken(int /*rpm*/) {}
  // The start threshold was crossed; the run buffer was emptied at the launch.
  virtual void RecordingStarted() {}
  // While recording, an engine speed is about to join the run: the run so far is in Buffer().
  virtual void RecordingGoesOn(int /*rpm*/) {}
  // The recording ended; the run is complete in Buffer().
  virtual void RecordingEnded(RecordingEnd /*why*/) {}
  // The view stopped: nothing is polled for the recorder any more.
  virtual void ViewStopped() {}
};

// The engine-speed view and the run recorder: "Visualiser régime", "Lancer acquisition",
// "Stopper", and every engine speed the answer handling obtains while the view runs (trace,
// start and stop thresholds, storage in the run buffer), told to its listeners.
class RunRecorder : public link::EngineSpeedSink, public link::LinkListener {
 public:
  // The state trace's line for a view or an acquisition asked for while the link is offline.
  static constexpr const char* kOfflineMessage = "Liaison OBD hors ligne";
  // The thresholds as the window names them, in the message for one that is no number.
  static constexpr std::string_view kStartThresholdName = "A partir de (0=immédiat)";
  static constexpr std::string_view kStopThresholdName = "Jusqu'à (0=arrêt manuel)";

  RunRecorder(link::LinkEngine& engine, RecorderSettings settings, const form::Clock& clock);
  ~RunRecorder() override;
  RunRecorder(const RunRecorder&) = delete;
  RunRecorder& operator=(const RunRecorder&) = delete;

  void AddListener(RecorderListener* listener);
  void RemoveListener(RecorderListener* listener);

  void StartSpeedView();     // btRrpm
  void LaunchAcquisition();  // btWrpm
  void StopAcquisition();    // btSrpm
  void OnEngineSpeed(int rpm) override;
  // A closed port ("Déconnecter", a line that hung up) ends an acquisition as "Stopper" does: the
  // samples stay, and the next "Lancer acquisition" starts from a clean state.
  void LinkPortClosed() override;

  const RunBuffer& Buffer() const { return buffer_; }
  bool Viewing() const { return state_.speedViewActive; }
  bool Armed() const { return state_.armed; }
  bool Recording() const { return state_.recording; }
  bool Online() const { return state_.online; }
  // The view or run takes the vehicle speed for a coast-down.
  bool CoastingDown() const { return coastDown_; }

 private:
  // Whether an engine speed read at `at` (monotonic seconds) can follow the readings before it;
  // one no engine reaches in the time between them (0xFFFF read as 16383 tr/mn among readings
  // near 3000) is not, unless several in a row agree with each other: the engine is there.
  bool Reachable(int rpm, double at);
  // Offline: traces why nothing starts and says so.
  bool RefusedOffline();
  // The recording ends at its stop threshold or a full buffer; the view goes on.
  void EndRecording();
  // A threshold read as engine speed; one that is not a number stops the acquisition and throws an
  // Error saying so.
  double Threshold(const std::function<RpmEntry()>& read, std::string_view name);
  void Store(int rpm);
  // The coast-down setting, and the speed per 1000 tr/mn that goes with it.
  void ReadMode();
  // A vehicle speed of a coast-down: the run starts at the first one and ends at kCoastEndKmh.
  void TakeCoastSpeed(int kmh);
  // When the engine speed being handled was read: the arrival of its answer's bytes, or now for a
  // value that came over no line.
  double ReadingTime() const;

  link::LinkEngine& engine_;
  link::SharedState& state_;
  RecorderSettings settings_;
  const form::Clock& clock_;
  ListenerList<RecorderListener> listeners_;
  RunBuffer buffer_;
  double runStartSeconds_ = 0;  // ReadingTime() of the value that crossed the start threshold
  struct Reading {
    int rpm = 0;
    double at = 0;
  };
  std::optional<Reading> lastReading_;  // the last engine speed taken since the view started
  std::optional<Reading> outlier_;      // the last one left out, and how many agreed with it
  int agreeingOutliers_ = 0;
  bool coastDown_ = false;
};

}  // namespace kelvra::acquisition
