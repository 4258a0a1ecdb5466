/*
 * Keeps closed runs plus one open run of up to runLength_ points, each run reduced to its lowest
 * and highest point with their arrival indices. When the drawn count of closed runs reaches
 * capacity, Halve merges neighbouring runs and doubles runLength_. Points emits each run's
 * extremes in arrival order.
 */
#include "form/series_envelope.h"

#include <algorithm>

namespace kelvra::form {

SeriesEnvelope::SeriesEnvelope(std::size_t capacity)
    : maxRuns_(std::max<std::size_t>(capacity, 4)) {}

// On ties a keeps its extreme, so the earlier point wins when a precedes b.
SeriesEnvelope::Run SeriesEnvelope::Merge(const Run& a, const Run& b) {
  Run merged = a;
  if (b.low.point.y < merged.low.point.y)
    merged.low = b.low;
  if (b.high.point.y > merged.high.point.y)
    merged.high = b.high;
  return merged;
}

void SeriesEnvelope::Add(const ChartPoint& point) {
  const Extreme extreme{point, added_++};
  // The first point of a run is both its low and its high.
  open_ = openCount_ == 0 ? Run{extreme, extreme} : Merge(open_, Run{extreme, extreme});
  if (++openCount_ == runLength_)
    Close();
}

void SeriesEnvelope::Close() {
  runs_.push_back(open_);
  openCount_ = 0;
  // A run of one point shows one point, a longer run two: keep the drawn count within capacity.
  const std::size_t shown = runLength_ == 1 ? runs_.size() : 2 * runs_.size();
  if (shown >= maxRuns_)
    Halve();
}

void SeriesEnvelope::Halve() {
  std::vector<Run> merged;
  merged.reserve(runs_.size() / 2 + 1);
  for (std::size_t i = 0; i + 1 < runs_.size(); i += 2)
    merged.push_back(Merge(runs_[i], runs_[i + 1]));
  // An odd run left over becomes the open one, half filled.
  if (runs_.size() % 2 == 1) {
    open_ = runs_.back();
    openCount_ = runLength_;
  }
  runs_ = std::move(merged);
  runLength_ *= 2;
}

void SeriesEnvelope::Clear() {
  runs_.clear();
  runLength_ = 1;
  openCount_ = 0;
  added_ = 0;
}

std::vector<ChartPoint> SeriesEnvelope::Points() const {
  std::vector<ChartPoint> points;
  points.reserve(2 * runs_.size() + 2);
  auto show = [&points](const Run& run) {
    // A run whose low and high are the same point yields a single point.
    const Extreme& first = run.low.index <= run.high.index ? run.low : run.high;
    const Extreme& second = run.low.index <= run.high.index ? run.high : run.low;
    points.push_back(first.point);
    if (second.index != first.index)
      points.push_back(second.point);
  };
  for (const Run& run : runs_)
    show(run);
  if (openCount_ > 0)
    show(open_);
  return points;
}

}  // namespace kelvra::form
