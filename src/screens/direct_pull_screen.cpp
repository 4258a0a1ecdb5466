/*
 * Runs the "Essai direct" pull as a recorder listener. Start launches the acquisition. Armed reads
 * the inputs and the correction once. RecordingStarted builds a live scale from the curves held,
 * and each RecordingGoesOn draws only the points just computed, redrawing the axes when a point
 * widens that scale. When the pull ends at its stop speed, or is stopped by hand with no stop
 * speed set, the run is kept in the history whether direct or not, and a direct pull then shows
 * its curve. The direct_ flag gates the drawing and reporting callbacks.
 */
#include "screens/direct_pull_screen.h"

#include <algorithm>
#include <cmath>

#include "acquisition/run_file.h"
#include "common/errors.h"
#include "common/number_text.h"
#include "history/history_store.h"
#include "history/pull_curve.h"

namespace kelvra::screens {

namespace {
// Room above the largest live value, so that the axes are not drawn anew at every point.
constexpr float kHeadroom = 1.25f;
}  // namespace

DirectPullScreen::DirectPullScreen(acquisition::RunRecorder& recorder, power::CurveChart& chart,
                                   const power::CurveSet& curves, form::Dialogs& dialogs,
                                   form::Label& status, DirectPullBinding binding)
    : recorder_(recorder),
      chart_(chart),
      curves_(curves),
      dialogs_(dialogs),
      status_(status),
      binding_(std::move(binding)) {
  // Removed again in the destructor, so the recorder must still exist when this screen is
  // destroyed.
  recorder_.AddListener(this);
}

DirectPullScreen::~DirectPullScreen() {
  recorder_.RemoveListener(this);
}

void DirectPullScreen::Start() {
  // Offline: only the message, and direct_ stays false.
  if (!recorder_.Online()) {
    dialogs_.ShowMessage(kOfflineMessage);
    return;
  }
  // Set before the launch so that an Armed callback reaching this screen during the launch already
  // sees the pull as direct; cleared when the recorder did not arm.
  direct_ = true;
  recorder_.LaunchAcquisition();
  if (!recorder_.Armed())
    direct_ = false;
}

void DirectPullScreen::Armed() {
  // A launch made elsewhere also becomes direct while the box is checked; directMode may be left
  // unbound.
  if (!direct_ && binding_.directMode && binding_.directMode())
    direct_ = true;
  if (!direct_)
    return;
  points_.Reset();
  // Read once at arming, so the whole pull is drawn with the gear, vehicle and correction in force
  // then.
  inputs_ = binding_.inputs();
  correction_ = power::Correction(inputs_);
  status_.SetCaption("Essai direct : en attente du régime de départ");
}

void DirectPullScreen::RecordingStarted() {
  if (!direct_)
    return;
  // The live scale starts from the curves held, widened as the points come.
  liveScale_ = curves_;
  // One column more for the live pull, capped at kColumns. With no curve held, curveCount goes
  // from 0 to 1 and the correction lands at index 0; with every column used, the last column's
  // correction is replaced.
  liveScale_.curveCount = std::min(curves_.curveCount + 1, power::CurveSet::kColumns);
  // The points are drawn with the correction the curve will have.
  liveScale_.corrections[static_cast<std::size_t>(liveScale_.curveCount - 1)] =
      power::CurveCorrection::Of(inputs_.correction, inputs_.weather);
  // With nothing held, r0 starts high and the other bounds at 0, so the first point sets every
  // bound.
  if (curves_.curveCount < 1) {
    liveScale_.r0 = 32000;
    liveScale_.rfin = 0;
    liveScale_.maxPower10 = 0;
    liveScale_.maxTorque10 = 0;
  }
  // The stop speed is where the pull goes: the range reaches it at once.
  if (binding_.describe) {
    const double stop = binding_.describe().stopRpm;
    // A stop speed of 0 (none) or one past the stored range leaves rfin alone.
    if (stop > 0 && stop < power::kMaxStoredRpm)
      liveScale_.rfin = std::max(liveScale_.rfin, static_cast<float>(stop));
  }
  status_.SetCaption("Essai direct : enregistrement");
}

void DirectPullScreen::RecordingGoesOn(int /*rpm*/) {
  if (!direct_)
    return;
  // Update returns how many new points it computed from the recorder's buffer; none means nothing
  // is drawn.
  const std::size_t added = points_.Update(recorder_.Buffer(), inputs_);
  if (added > 0)
    DrawNewPoints(added);
}

void DirectPullScreen::DrawNewPoints(std::size_t added) {
  const power::PowerSampleTable& points = points_.Points();
  // Index of the first new point: with 40 points of which 3 were added, first is 37.
  const std::size_t first = points.size() - added;
  bool grew = false;
  // Whole hundreds of tr/mn to either side, as the chart's range is.
  for (std::size_t i = first; i < points.size(); ++i) {
    const power::PowerSample& p = points[i];
    // Bounds on multiples of 500: rpm 2730 gives low 2500 and high ceil(6.46)·500 = 3500, so rfin
    // lands at least 500 above the point.
    const float low = std::floor(p.rpm / 500) * 500;
    const float high = std::ceil(p.rpm / 500 + 1) * 500;
    if (low < liveScale_.r0) {
      liveScale_.r0 = low;
      grew = true;
    }
    if (p.rpm > liveScale_.rfin) {
      liveScale_.rfin = high;
      grew = true;
    }
    const float power = static_cast<float>(p.power10 * correction_);
    const float torque = static_cast<float>(p.torque10 * correction_);
    // Compared corrected, stored with 25% room: a power of 1000 sets the maximum to 1250, and the
    // axes stay until a value passes 1250.
    if (power > liveScale_.maxPower10) {
      liveScale_.maxPower10 = power * kHeadroom;
      grew = true;
    }
    if (torque > liveScale_.maxTorque10) {
      liveScale_.maxTorque10 = torque * kHeadroom;
      grew = true;
    }
  }
  const power::ChartOptions options = binding_.chartOptions();
  // The chart draws a table's samples but its first and last; each point is framed so.
  power::PowerSampleTable table;
  // When the scale grew, the chart is blanked and every point is redrawn on the new axes;
  // otherwise only the new points are drawn.
  const std::size_t from = grew ? 0 : first;
  table.reserve(points.size() - from + 2);
  table.push_back({});
  table.insert(table.end(), points.begin() + static_cast<std::ptrdiff_t>(from), points.end());
  table.push_back({});
  if (grew) {
    chart_.Blank();
    chart_.DrawAxes(liveScale_, options.grid);
  }
  chart_.DrawRawPoints(liveScale_, table, options);
  const power::PowerSample& last = points.back();
  // power10 divided by 10 for the caption: 1234 with correction 1.02 gives 125.87, shown as 125
  // cv.
  status_.SetCaption("Essai direct : " + FormatInteger(static_cast<int>(last.rpm)) + " tr/mn - " +
                     FormatInteger(static_cast<int>(last.power10 * correction_ / 10)) + " cv");
}

std::optional<std::string> DirectPullScreen::Keep() {
  const acquisition::RunBuffer& buffer = recorder_.Buffer();
  // Fewer than three samples keep nothing and give no path.
  if (buffer.count < 3)
    return std::nullopt;
  const std::vector<std::string> lines = acquisition::RunLines(buffer, 0, buffer.LastTime());
  history::PullRecord record = binding_.describe();
  record.samples = static_cast<int>(lines.size());
  history::HistoryStore store(binding_.historyFolder());
  // Add returns the record whose id names the run file used next.
  record = store.Add(record, lines);
  const std::string path = store.RunPath(record.id);
  // Computed from the stored file with the inputs read now, not those read at arming; when it
  // fails, the record stays without peaks.
  const history::PullCurve curve = history::ComputePullCurve(path, binding_.inputs());
  if (curve.ok) {
    history::SetPeaks(record, curve);
    store.SetPeaks(record);
  }
  // Set for every kept pull, direct or not.
  lastKept_ = record;
  return path;
}

void DirectPullScreen::RecordingEnded(acquisition::RecordingEnd why) {
  using acquisition::RecordingEnd;
  // A manual stop counts as the pull's end only when no stop speed was set and samples exist.
  const bool manualEnd = why == RecordingEnd::Stopped && binding_.describe &&
                         binding_.describe().stopRpm == 0 && recorder_.Buffer().count > 0;
  if (why == RecordingEnd::StopSpeed || manualEnd) {
    // The flag is cleared before keeping; its copy decides whether the curve is shown and the
    // status changed.
    const bool direct = direct_;
    direct_ = false;
    const std::optional<std::string> path = Keep();
    if (direct) {
      // No path (nothing kept) passes "", which redraws the curves held and removes the live
      // points.
      binding_.showCurve(path.value_or(""));
      status_.SetCaption(lastKept_ ? "Essai direct : essai " + FormatInteger(lastKept_->id) +
                                         " ajouté à l'historique"
                                   : "Essai direct terminé");
    }
    return;
  }
  // Any other end is reported only if the pull was direct, with the buffer-full message for
  // BufferFull.
  EndDirect(why == RecordingEnd::BufferFull ? kBufferFullMessage : kStoppedMessage);
}

void DirectPullScreen::ViewStopped() {
  // Armed but never started: the link went, or "Stopper" came first.
  EndDirect(kStoppedMessage);
}

void DirectPullScreen::EndDirect(const char* why) {
  // Returns early when not direct, so an end is reported once and pulls launched elsewhere are not
  // reported.
  if (!direct_)
    return;
  direct_ = false;
  status_.SetCaption(why);
  binding_.showCurve("");
  dialogs_.ShowMessage(why);
}

}  // namespace kelvra::screens
