#pragma once

#include <functional>
#include <optional>
#include <string>

#include "acquisition/run_recorder.h"
#include "form/services.h"
#include "form/text_controls.h"
#include "history/live_pull_points.h"
#include "history/pull_record.h"
#include "power/curve_chart.h"
#include "power/curve_computation.h"

namespace kelvra::screens {

// What the direct pull reads from the window, each at the moment it is needed.
struct DirectPullBinding {
  // The power tab's inputs: the engaged gear, the vehicle, the smoothing, the correction.
  std::function<power::PowerInputs()> inputs;
  // The pull as the history keeps it, without its peaks: date, vehicle, gear, thresholds, weather,
  // correction standard.
  std::function<history::PullRecord()> describe;
  // Adds the curve of the run file to the chart, as "Ajouter une courbe"; an empty path draws the
  // curves held again (the live points go).
  std::function<void(const std::string& runPath)> showCurve;
  std::function<power::ChartOptions()> chartOptions;
  // The acquisition tab's "Essai direct" box: every launch is a direct pull while it is checked.
  std::function<bool()> directMode;
  // The history's folder, read when a pull is kept.
  std::function<std::string()> historyFolder;
};

// "Essai direct": arms the recorder, draws the power and torque of the samples on the power chart
// while the pull goes on, and at its stop speed adds the fitted curve with its statistics. Every
// pull that reaches its stop speed is kept in the history, direct or not. A pull cut short adds no
// curve and says why.
class DirectPullScreen : public acquisition::RecorderListener {
 public:
  static constexpr const char* kOfflineMessage =
      "Liaison OBD hors ligne : connectez-vous avant l'essai direct.";
  static constexpr const char* kStoppedMessage =
      "Essai direct interrompu avant le régime d'arrêt : aucune courbe ajoutée.";
  static constexpr const char* kBufferFullMessage =
      "Tampon d'acquisition plein avant le régime d'arrêt : aucune courbe ajoutée.";

  DirectPullScreen(acquisition::RunRecorder& recorder, power::CurveChart& chart,
                   const power::CurveSet& curves, form::Dialogs& dialogs, form::Label& status,
                   DirectPullBinding binding);
  ~DirectPullScreen() override;
  DirectPullScreen(const DirectPullScreen&) = delete;
  DirectPullScreen& operator=(const DirectPullScreen&) = delete;

  void Start();  // btEssaiDirect

  void Armed() override;
  void RecordingStarted() override;
  void RecordingGoesOn(int rpm) override;
  void RecordingEnded(acquisition::RecordingEnd why) override;
  void ViewStopped() override;

  bool Direct() const { return direct_; }
  const history::LivePullPoints& Points() const { return points_; }
  // The last pull kept in the history, this session.
  const std::optional<history::PullRecord>& LastKept() const { return lastKept_; }

 private:
  // The pull reached its end: kept, and its curve shown when direct. Returns the run's path.
  std::optional<std::string> Keep();
  void DrawNewPoints(std::size_t added);
  void EndDirect(const char* why);

  acquisition::RunRecorder& recorder_;
  power::CurveChart& chart_;
  const power::CurveSet& curves_;
  form::Dialogs& dialogs_;
  form::Label& status_;
  DirectPullBinding binding_;
  bool direct_ = false;
  power::PowerInputs inputs_;  // read when the pull starts
  double correction_ = 1;
  history::LivePullPoints points_;
  power::CurveSet liveScale_;  // the curves held with room for the live points
  std::optional<history::PullRecord> lastKept_;
};

}  // namespace kelvra::screens
