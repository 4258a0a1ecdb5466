/*
 * Keeps a chart's settings, axes and series for the view to read. Each setter stores only a new
 * value and then notifies with Aspect::Chart. Series report through their chart's SeriesChanged,
 * and ResetZoom bumps a counter that the view compares.
 */
#include "form/chart.h"

#include <algorithm>

namespace kelvra::form {

namespace {

// Stores value in field; false when field held it already, so that nothing is redrawn for it.
template <class T, class V>
bool Assign(T& field, const V& value) {
  if (field == value)
    return false;
  field = value;
  return true;
}

}  // namespace

ChartSeries::ChartSeries(Chart& chart, std::string_view title, Color color, SeriesStyle style)
    : chart_(chart), title_(title), color_(color), style_(style) {}

void ChartSeries::SetTitle(std::string_view title) {
  if (Assign(title_, title))
    chart_.SeriesChanged();
}

void ChartSeries::SetColor(Color color) {
  if (Assign(color_, color))
    chart_.SeriesChanged();
}

void ChartSeries::SetVisible(bool visible) {
  if (Assign(visible_, visible))
    chart_.SeriesChanged();
}

void ChartSeries::SetLineWidth(int width) {
  if (Assign(lineWidth_, width))
    chart_.SeriesChanged();
}

void ChartSeries::SetLineStyle(PenStyle style) {
  if (Assign(lineStyle_, style))
    chart_.SeriesChanged();
}

void ChartSeries::SetAxis(AxisSide axis) {
  if (Assign(axis_, axis))
    chart_.SeriesChanged();
}

// Adding always notifies, once per point, even when the point is a duplicate.
void ChartSeries::Add(double x, double y) {
  points_.push_back({x, y});
  chart_.SeriesChanged();
}

void ChartSeries::Clear() {
  // Clearing an empty series notifies nothing.
  if (points_.empty())
    return;
  points_.clear();
  chart_.SeriesChanged();
}

std::optional<double> ChartSeries::MaxY() const {
  if (points_.empty())
    return std::nullopt;
  return std::max_element(points_.begin(), points_.end(),
                          [](const ChartPoint& a, const ChartPoint& b) { return a.y < b.y; })
      ->y;
}

Chart::Chart(Window& owner, std::string name, Container* parent)
    : Control(owner, std::move(name), ControlKind::Chart, parent) {}

void Chart::SetTitle(std::string_view title) {
  Change(title_, title, Aspect::Chart);
}

void Chart::SetLegendVisible(bool visible) {
  Change(legendVisible_, visible, Aspect::Chart);
}

ChartSeries& Chart::AddSeries(std::string_view title, Color color, SeriesStyle style) {
  // Each series sits behind a unique_ptr, so the returned reference stays valid when more series
  // are added, until RemoveAllSeries.
  series_.push_back(std::make_unique<ChartSeries>(*this, title, color, style));
  Notify(Aspect::Chart);
  return *series_.back();
}

void Chart::RemoveAllSeries() {
  // Destroys every series, so references obtained from AddSeries or Series stop referring to live
  // objects.
  series_.clear();
  Notify(Aspect::Chart);
}

void Chart::SetLeftAxis(const ChartAxis& axis) {
  Change(left_, axis, Aspect::Chart);
}

void Chart::SetRightAxis(const ChartAxis& axis) {
  Change(right_, axis, Aspect::Chart);
}

void Chart::SetBottomAxis(const ChartAxis& axis) {
  Change(bottom_, axis, Aspect::Chart);
}

void Chart::ResetZoom() {
  // The count changes on each call, so the view detects a reset by comparing it with the value it
  // last saw.
  ++zoomResets_;
  Notify(Aspect::Chart);
}

}  // namespace kelvra::form
