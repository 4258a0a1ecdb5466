#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLineSeries>
#include <QLocale>
#include <QScatterSeries>
#include <QTimer>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "form/chart.h"
#include "form/series_envelope.h"
#include "qt/bindings.h"
#include "qt/display_list_painter.h"

namespace kelvra::qt {

namespace {

struct Span {
  double low = 0;
  double high = 0;
  bool any = false;
  void Take(double v) {
    if (!std::isfinite(v))
      return;
    low = any ? std::min(low, v) : v;
    high = any ? std::max(high, v) : v;
    any = true;
  }
};

void ApplyAxis(QValueAxis* axis, const form::ChartAxis& settings, const Span& data,
               const QString& title) {
  axis->setVisible(settings.visible);
  axis->setTitleText(title);
  double low = settings.minimum;
  double high = settings.maximum;
  if (settings.automatic) {
    low = data.any ? data.low : 0;
    high = data.any ? data.high : 1;
  }
  if (!(high > low))
    high = low + 1;
  // Whole-number labels need a step of one at least, or a flat engine speed reads "750 750 751".
  if (settings.automatic && settings.decimals == 0 && high - low < axis->tickCount() - 1)
    high = low + axis->tickCount() - 1;
  axis->setRange(low, high);
  axis->setGridLineVisible(settings.grid);
  axis->setLabelFormat(settings.decimals >= 0 ? QStringLiteral("%.%1f").arg(settings.decimals)
                                              : QString());
  if (!settings.automatic && settings.increment > 0) {
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(low);
    axis->setTickInterval(settings.increment);
  } else {
    axis->setTickType(QValueAxis::TicksFixed);
    if (settings.automatic)
      axis->applyNiceNumbers();
  }
}

// Shows the control's chart, at most once per pass of the event loop however many points the logic
// adds meanwhile. While the series only grow, the new points are taken in where they are and the
// rest stays: a point costs the same whether the chart holds a thousand or a hundred thousand. Any
// other change builds the chart again.
class ChartBinding : public ControlBinding {
 public:
  ChartBinding(form::Chart& chart, QWidget* parent)
      : ControlBinding(chart, new QChartView(parent)),
        chart_(chart),
        view_(static_cast<QChartView*>(Widget())) {
    // The view comes with a chart of its own; replacing it would orphan that one.
    view_->setRenderHint(QPainter::Antialiasing, false);
    view_->chart()->setMargins(QMargins(2, 2, 2, 2));
    view_->chart()->legend()->setAlignment(Qt::AlignRight);
    // The user zooms with a rectangle; a double click on the chart undoes it (ResetZoom).
    view_->setRubberBand(QChartView::RectangleRubberBand);
    ForwardMouse(view_->viewport(), chart);
  }

 protected:
  void Update(form::Aspect aspect) override {
    if (aspect != form::Aspect::Chart || pending_)
      return;
    pending_ = true;
    QTimer::singleShot(0, Context(), [this] { Refresh(); });
  }

 private:
  // What the chart shows of one series of the control.
  struct Shown {
    const form::ChartSeries* source = nullptr;
    QXYSeries* series = nullptr;
    std::size_t taken = 0;          // points of the source already shown
    form::ChartPoint last;          // the last of them, to tell growth from a new set of points
    form::SeriesEnvelope envelope;  // line series only
  };

  // Everything but the points: a change here builds the chart again.
  struct Layout {
    std::string title;
    bool legend = false;
    form::ChartAxis left, right, bottom;
    struct Series {
      std::string title;
      form::Color color;
      form::SeriesStyle style;
      bool visible;
      int width;
      form::PenStyle pen;
      form::AxisSide axis;
      bool operator==(const Series&) const = default;
    };
    std::vector<Series> series;
    bool english = false;  // the language its texts are shown in
    bool operator==(const Layout&) const = default;
  };

  Layout CurrentLayout() const {
    Layout layout{chart_.Title(),     chart_.LegendVisible(), chart_.LeftAxis(),
                  chart_.RightAxis(), chart_.BottomAxis(),    {}};
    for (int i = 0; i < chart_.SeriesCount(); ++i) {
      const form::ChartSeries& s = chart_.Series(i);
      layout.series.push_back({s.Title(), s.GetColor(), s.Style(), s.Visible(), s.LineWidth(),
                               s.LineStyle(), s.Axis()});
    }
    layout.english = chart_.Owner().services().wording.English();
    return layout;
  }

  // True when every shown series still holds what it showed, followed by new points or none.
  bool OnlyGrew() const {
    for (const Shown& shown : shown_) {
      const auto& points = shown.source->Points();
      if (points.size() < shown.taken ||
          (shown.taken > 0 && !(points[shown.taken - 1] == shown.last)))
        return false;
    }
    return true;
  }

  void Refresh() {
    pending_ = false;
    Layout layout = CurrentLayout();
    if (built_ && layout == layout_ && OnlyGrew()) {
      TakeNewPoints();
    } else {
      layout_ = std::move(layout);
      Rebuild();
    }
  }

  void TakeNewPoints() {
    bool any = false;
    for (Shown& shown : shown_)
      any = Take(shown) || any;
    if (any)
      ApplyAxes();
  }

  // Shows the source's points not shown yet; false when there were none.
  bool Take(Shown& shown) {
    const auto& points = shown.source->Points();
    if (points.size() == shown.taken)
      return false;
    Span& ys = shown.source->Axis() == form::AxisSide::Right ? rightYs_ : leftYs_;
    const bool envelope = shown.source->Style() != form::SeriesStyle::Points;
    QList<QPointF> added;
    for (std::size_t i = shown.taken; i < points.size(); ++i) {
      const form::ChartPoint& p = points[i];
      xs_.Take(p.x);
      ys.Take(p.y);
      if (envelope)
        shown.envelope.Add(p);
      else
        added.append(QPointF(p.x, p.y));
    }
    shown.taken = points.size();
    shown.last = points.back();
    if (envelope) {
      QList<QPointF> drawn;
      const std::vector<form::ChartPoint> kept = shown.envelope.Points();
      drawn.reserve(static_cast<qsizetype>(kept.size()));
      for (const form::ChartPoint& p : kept)
        drawn.append(QPointF(p.x, p.y));
      shown.series->replace(drawn);
    } else {
      shown.series->append(added);
    }
    return true;
  }

  void ApplyAxes() {
    ApplyAxis(bottom_, chart_.BottomAxis(), xs_, ShownText(chart_, chart_.BottomAxis().title));
    ApplyAxis(left_, chart_.LeftAxis(), leftYs_, ShownText(chart_, chart_.LeftAxis().title));
    if (right_ != nullptr)
      ApplyAxis(right_, chart_.RightAxis(), rightYs_, ShownText(chart_, chart_.RightAxis().title));
  }

  void Rebuild() {
    built_ = true;
    QChart* chart = view_->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
      chart->removeAxis(axis);
      delete axis;
    }
    shown_.clear();
    xs_ = leftYs_ = rightYs_ = Span{};
    chart->setTitle(ShownText(chart_, chart_.Title()));
    chart->legend()->setVisible(chart_.LegendVisible());
    // Axis labels with the separator every other number of the window uses, and no grouping.
    QLocale numbers = DecimalSeparator() == ',' ? QLocale(QLocale::French) : QLocale::c();
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    chart->setLocale(numbers);
    chart->setLocalizeNumbers(true);

    bottom_ = new QValueAxis;
    left_ = new QValueAxis;
    right_ = nullptr;
    chart->addAxis(bottom_, Qt::AlignBottom);
    chart->addAxis(left_, Qt::AlignLeft);
    for (int i = 0; i < chart_.SeriesCount(); ++i) {
      const form::ChartSeries& source = chart_.Series(i);
      if (!source.Visible())
        continue;
      QXYSeries* series = source.Style() == form::SeriesStyle::Points
                              ? static_cast<QXYSeries*>(new QScatterSeries)
                              : static_cast<QXYSeries*>(new QLineSeries);
      series->setName(ShownText(chart_, source.Title()));
      QPen pen(ToQColor(source.GetColor()));
      pen.setWidth(source.LineWidth());
      pen.setStyle(ToQPenStyle(source.LineStyle()));
      series->setPen(pen);
      series->setColor(ToQColor(source.GetColor()));
      if (auto* scatter = qobject_cast<QScatterSeries*>(series))
        scatter->setMarkerSize(5);
      chart->addSeries(series);
      series->attachAxis(bottom_);
      if (source.Axis() == form::AxisSide::Right) {
        if (right_ == nullptr) {
          right_ = new QValueAxis;
          chart->addAxis(right_, Qt::AlignRight);
        }
        series->attachAxis(right_);
      } else {
        series->attachAxis(left_);
      }
      shown_.emplace_back();
      shown_.back().source = &source;
      shown_.back().series = series;
      Take(shown_.back());
    }
    ApplyAxes();
    chart->zoomReset();
  }

  form::Chart& chart_;
  QChartView* view_;
  bool pending_ = false;
  bool built_ = false;
  Layout layout_;
  std::deque<Shown> shown_;
  QValueAxis* bottom_ = nullptr;
  QValueAxis* left_ = nullptr;
  QValueAxis* right_ = nullptr;
  Span xs_, leftYs_, rightYs_;
};

}  // namespace

std::unique_ptr<ControlBinding> BindChart(form::Chart& control, QWidget* parent) {
  return std::make_unique<ChartBinding>(control, parent);
}

}  // namespace kelvra::qt
