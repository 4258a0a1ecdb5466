#include "power/curve_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "common/truncation.h"
#include "power/dashed_line.h"

namespace kelvra::power {
namespace {

constexpr form::Color kGridColor = 0x808080;
// Okabe and Ito's palette without its yellow, too pale on white: seven colours that readers with
// any common colour blindness still tell apart, in the order the curves come.
constexpr form::Color kPalette[CurveSet::kMaxCurves] = {0x0072B2, 0xD55E00, 0x009E73, 0xCC79A7,
                                                        0xE69F00, 0x56B4E9, 0x000000};
// Torque is dashed: a dash and a gap, in pixels along the curve.
constexpr double kDash = 6;
constexpr double kDashGap = 4;
// The legend's last row tells the two line styles apart.
constexpr int kKeyRow = 7;
// Far outside any image, and inside the range of an int: a wild curve value stays drawable.
constexpr double kPixelLimit = 1e6;
// The chart's 8-point text: a line's height and a digit's width, in pixels, with some room.
constexpr int kLabelHeight = 14;
constexpr int kDigitWidth = 7;
// Power and torque labels stay this far above the origin line, clear of "P(CV)" and "C(Nm)".
constexpr int kLowestLabelGap = 18;

int Pixel(double value) {
  if (!std::isfinite(value))
    return value < 0 ? static_cast<int>(-kPixelLimit) : static_cast<int>(kPixelLimit);
  return static_cast<int>(std::clamp(std::trunc(value), -kPixelLimit, kPixelLimit));
}

std::string Whole(double value) {
  return FormatInteger(TruncToInt64(value));
}

void SetPen(form::Canvas& canvas, form::Color color, int width,
            form::PenStyle style = form::PenStyle::Solid) {
  canvas.SetPen({color, width, style});
}

// Text in black on white, as every label of the chart.
void Text(form::Canvas& canvas, int x, int y, std::string_view text) {
  canvas.SetFontColor(form::kBlack);
  canvas.SetBrush({form::kWhite, form::BrushStyle::Solid});
  canvas.TextOut(x, y, text);
}

// A text too wide for its room keeps its start and ends in "…", on a whole character.
std::string ShortenToFit(const form::Canvas& canvas, const std::string& text, int width) {
  if (canvas.TextWidth(text) <= width)
    return text;
  std::vector<std::size_t> starts;  // where each UTF-8 character begins
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
      starts.push_back(i);
  }
  for (std::size_t keep = starts.size(); keep-- > 0;) {
    const std::string shortened = text.substr(0, starts[keep]) + "…";
    if (canvas.TextWidth(shortened) <= width)
      return shortened;
  }
  return "…";
}

// A legend stroke from x0 to x1 at y, solid or dashed.
void Stroke(form::Canvas& canvas, int x0, int x1, int y, bool dashed) {
  if (!dashed) {
    canvas.MoveTo(x0, y);
    canvas.LineTo(x1, y);
    return;
  }
  for (int x = x0; x < x1; x += static_cast<int>(kDash + kDashGap)) {
    canvas.MoveTo(x, y);
    canvas.LineTo(std::min(x1, x + static_cast<int>(kDash)), y);
  }
}

}  // namespace

CurveColors ColorsOf(int k) {
  const form::Color color = kPalette[std::clamp(k, 0, CurveSet::kMaxCurves - 1)];
  return {color, color};
}

double CurveChart::RoundStep(double span, int ticks) {
  if (!(span > 0) || ticks < 1)
    return 0;
  const double raw = span / ticks;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (m * magnitude >= raw * (1 - 1e-9))
      return m * magnitude;
  }
  return 10 * magnitude;
}

CurveChart::Scale CurveChart::RoundScale(double largest10) {
  const double wanted = largest10 * 0.1 * 1.05;
  const double step = RoundStep(wanted, 8);
  if (!(step > 0))
    return {};
  return {std::ceil(wanted / step - 1e-9) * step, step};
}

CurveChart::CurveChart(form::Image& curves, form::Image& axes, form::Image& legend)
    : curves(curves), axes(axes), legend(legend) {}

void CurveChart::ComputeScales(const CurveSet& set) {
  const float span = set.rfin - set.r0;
  const float height = static_cast<float>(curves.Height());
  xScale_ = span > 0 ? static_cast<float>(curves.Width()) / span : 0;
  // The scales end on round values above the largest ones: the peaks stay clear of the frame.
  powerAxis_ = RoundScale(Shown(Quantity::kPower, set.maxPower10));
  torqueAxis_ = RoundScale(Shown(Quantity::kTorque, set.maxTorque10));
  powerScale_ = powerAxis_.top > 0 ? height / static_cast<float>(powerAxis_.top * 10) : 0;
  torqueScale_ = torqueAxis_.top > 0 ? height / static_cast<float>(torqueAxis_.top * 10) : 0;
}

double CurveChart::Shown(Quantity quantity, double value10) const {
  return quantity == Quantity::kPower ? PowerFromCv(value10, units_.power)
                                      : TorqueFromNm(value10, units_.torque);
}

void CurveChart::DrawCurves(const CurveSet& set, const ChartOptions& options,
                            std::string_view legendText) {
  ComputeScales(set);
  options_ = options;
  if (xScale_ <= 0)
    return;
  form::Canvas& image = curves.GetCanvas();
  const int height = curves.Height();
  const int n = std::min(set.curveCount, CurveSet::kColumns);
  const auto first = static_cast<std::int64_t>(set.r0);

  if (n > 0) {
    // The same run twice is told apart by its number.
    std::string text(legendText);
    const auto begin = legendTexts_.begin();
    if (std::find(begin, begin + (n - 1), text) != begin + (n - 1))
      text += " (" + FormatInteger(n) + ")";
    legendTexts_[static_cast<std::size_t>(n - 1)] = text;
  }

  const auto draw = [&](Quantity quantity, float scale, int step) {
    for (int k = 0; k < n; ++k) {
      const CurveColors colors = ColorsOf(k);
      SetPen(image, quantity == Quantity::kPower ? colors.power : colors.torque, 2);
      // Each polyline starts at its own first point: no stroke joins it to a corner.
      bool started = false;
      DashedLine dashed(image, kDash, kDashGap);
      for (std::int64_t rpm = first; rpm <= set.rfin; rpm += step) {
        const double value =
            Shown(quantity, EvaluateCurve(set, k, static_cast<int>(rpm), quantity));
        const int x = Pixel(static_cast<float>(rpm - set.r0) * xScale_);
        const int y = Pixel(height - value * scale);
        if (quantity == Quantity::kTorque) {
          dashed.To(x, y);
        } else if (started) {
          image.LineTo(x, y);
        } else {
          image.MoveTo(x, y);
          started = true;
        }
      }
    }
  };
  if (options.power && powerScale_ > 0)
    draw(Quantity::kPower, powerScale_, 50);
  if (options.torque && torqueScale_ > 0)
    draw(Quantity::kTorque, torqueScale_, 10);
  image.SetPenWidth(1);
  DrawLegend(set);
}

void CurveChart::DrawRawPoints(const CurveSet& set, const PowerSampleTable& samples,
                               const ChartOptions& options) {
  ComputeScales(set);
  const int n = std::min(set.curveCount, CurveSet::kColumns);
  if (xScale_ <= 0 || n < 1)
    return;
  const double correction = set.corrections[static_cast<std::size_t>(n - 1)].factor;
  form::Canvas& image = curves.GetCanvas();
  const form::Color color = ColorsOf(n - 1).power;
  const int height = curves.Height();
  SetPen(image, color, 1);
  // The first and the last line of a run give no sample.
  for (std::size_t j = 1; j + 1 < samples.size(); ++j) {
    const PowerSample& sample = samples[j];
    const int x = Pixel(static_cast<float>(sample.rpm - set.r0) * xScale_);
    if (options.power && powerScale_ > 0) {
      const int y =
          Pixel(height - Shown(Quantity::kPower, sample.power10 * correction) * powerScale_);
      image.SetBrush({color, form::BrushStyle::Solid});
      image.Rectangle(x - 1, y - 1, x + 2, y + 2);
    }
    if (options.torque && torqueScale_ > 0) {
      const int y =
          Pixel(height - Shown(Quantity::kTorque, sample.torque10 * correction) * torqueScale_);
      image.SetBrush({form::kWhite, form::BrushStyle::Clear});
      image.Rectangle(x - 1, y - 1, x + 2, y + 2);
    }
  }
}

void CurveChart::DrawLegend(const CurveSet& set) {
  legend.Blank();
  const bool anyScale =
      (options_.power && powerScale_ > 0) || (options_.torque && torqueScale_ > 0);
  const int n = std::min(set.curveCount, CurveSet::kMaxCurves);
  if (xScale_ <= 0 || !anyScale || n < 1)
    return;
  form::Canvas& rows = legend.GetCanvas();
  const int rowHeight = legend.Height() / kLegendRows;
  form::Font font = rows.GetFont();
  font.size = kLegendFontSize;
  rows.SetFont(font);
  for (int k = 0; k < n; ++k) {
    const form::Color color = ColorsOf(k).power;
    SetPen(rows, color, 2);
    if (options_.power && powerScale_ > 0)
      Stroke(rows, 1, 28, rowHeight * k + 3, false);
    if (options_.torque && torqueScale_ > 0)
      Stroke(rows, 1, 28, rowHeight * k + 8, true);
    Text(rows, 30, rowHeight * k,
         ShortenToFit(rows, legendTexts_[static_cast<std::size_t>(k)], legend.Width() - 32));
  }
  // The curve the readout follows, framed when there is a choice.
  if (n > 1 && set.readoutCurve >= 0 && set.readoutCurve < n) {
    SetPen(rows, form::kBlack, 1, form::PenStyle::Dot);
    rows.SetBrush({form::kWhite, form::BrushStyle::Clear});
    rows.Rectangle(0, rowHeight * set.readoutCurve, legend.Width(),
                   rowHeight * (set.readoutCurve + 1) + 1);
  }
  // The key of the two line styles, in the last row.
  SetPen(rows, form::kBlack, 2);
  Stroke(rows, 1, 20, rowHeight * kKeyRow + 6, false);
  Text(rows, 23, rowHeight * kKeyRow, "puissance");
  Stroke(rows, 84, 104, rowHeight * kKeyRow + 6, true);
  Text(rows, 107, rowHeight * kKeyRow, "couple");
  rows.SetPenWidth(1);
}

void CurveChart::DrawAxes(const CurveSet& set, bool grid) {
  ComputeScales(set);
  axes.Blank();
  form::Canvas& image = axes.GetCanvas();
  const int width = axes.Width();
  const int height = axes.Height();
  const int base = height - 20;
  SetPen(image, form::kBlack, 1);

  const auto gridTo = [&](int x, int y) {
    if (!grid)
      return;
    SetPen(image, kGridColor, 1, form::PenStyle::Dot);
    image.LineTo(x, y);
    SetPen(image, form::kBlack, 1);
  };
  // A label is skipped when it would run into the one drawn before it or into the unit
  // captions below the scales; the top one is kept inside the image.
  const int lowest = base - kLowestLabelGap;
  const auto verticalScale = [&](const Scale& scale, float pixels, int tickFrom, int tickTo,
                                 int labelX) {
    int lastLabelY = height;
    const int ticks = static_cast<int>(std::lround(scale.top / scale.step));
    for (int i = 1; i <= ticks; ++i) {
      const double value = i * scale.step;
      const int y = Pixel(base - value * 10 * pixels);
      image.MoveTo(tickFrom, y);
      image.LineTo(tickTo, y);
      if (tickFrom < tickTo)
        gridTo(width - 30, y);
      const int labelY = std::max(0, y - 7);
      if (y > lowest || lastLabelY - labelY < kLabelHeight)
        continue;
      Text(image, labelX, labelY, FormatGeneral(value));
      lastLabelY = labelY;
    }
  };
  if (powerScale_ > 0)
    verticalScale(powerAxis_, powerScale_, 27, 30, 1);
  if (torqueScale_ > 0)
    verticalScale(torqueAxis_, torqueScale_, width - 27, width - 30, width - 27);
  if (xScale_ > 0) {
    // Ticks on round engine speeds inside the range; the range's own ends stay unmarked.
    const double step = RoundStep(set.rfin - set.r0, 10);
    int lastRight = -kLabelHeight;
    for (double rpm = std::ceil(set.r0 / step) * step; step > 0 && rpm <= set.rfin; rpm += step) {
      const int x = Pixel(static_cast<float>(rpm - set.r0) * xScale_ + 30);
      image.MoveTo(x, base);
      image.LineTo(x, height - 17);
      gridTo(x, 1);
      const std::string label = Whole(rpm);
      const int labelX = std::max(0, x - 12);
      if (labelX < lastRight + 4 || labelX + kDigitWidth * static_cast<int>(label.size()) > width)
        continue;
      Text(image, labelX, height - 15, label);
      lastRight = labelX + kDigitWidth * static_cast<int>(label.size());
    }
  }
  image.MoveTo(30, 0);
  image.LineTo(30, base);
  image.LineTo(width - 30, base);
  image.LineTo(width - 30, 0);
}

void CurveChart::Blank() {
  axes.Blank();
  curves.Blank();
  legend.Blank();
}

std::optional<std::string> CurveChart::ReadoutText(const CurveSet& set, int x) const {
  if (!set.readoutEnabled || xScale_ <= 0 || set.readoutCurve < 0 ||
      set.readoutCurve >= set.curveCount)
    return std::nullopt;
  const float rpm = static_cast<float>(x - 29) / xScale_ + set.r0;
  if (!(set.r0 < rpm && rpm < set.rfin))
    return std::nullopt;
  const int n = static_cast<int>(rpm);
  const auto whole = [&](Quantity quantity) {
    const double value = Shown(quantity, EvaluateCurve(set, set.readoutCurve, n, quantity));
    return Whole(std::clamp(std::trunc(value), -9e17, 9e17) / 10);
  };
  // "Nm" and "Cv" as the readout always wrote them.
  const std::string torqueUnit =
      units_.torque == TorqueUnit::kNm ? "Nm" : std::string(TorqueUnitLabel(units_.torque));
  const std::string powerUnit =
      units_.power == PowerUnit::kCv ? "Cv" : std::string(PowerUnitLabel(units_.power));
  return FormatInteger(n) + "tr/mn - " + whole(Quantity::kTorque) + torqueUnit + " - " +
         whole(Quantity::kPower) + powerUnit;
}

int CurveChart::LegendRow(int y) const {
  const int height = std::max(legend.Height(), 1);
  return std::clamp(static_cast<int>(static_cast<double>(y) / height * kLegendRows), 0,
                    kLegendRows - 1);
}

void CurveChart::SetLegendText(int row, std::string text) {
  if (row >= 0 && row < kLegendRows)
    legendTexts_[static_cast<std::size_t>(row)] = std::move(text);
}

void CurveChart::ForgetLegends() {
  legendTexts_ = {};
}

void ClearChart(CurveSet& set, CurveChart& chart, bool reset) {
  if (reset) {
    set.Clear();
    chart.ForgetLegends();
  }
  chart.Blank();
}

std::string LegendText(std::string_view statusPanel) {
  // Characters, not bytes: "Véhicule sélectionné : " is 23 characters.
  std::size_t index = 0;
  int characters = 0;
  const auto next = [&] {
    ++index;
    while (index < statusPanel.size() &&
           (static_cast<unsigned char>(statusPanel[index]) & 0xC0) == 0x80)
      ++index;
  };
  while (index < statusPanel.size() && characters < 22) {
    next();
    ++characters;
  }
  const std::size_t start = index;
  characters = 0;
  while (index < statusPanel.size() && characters < 200) {
    next();
    ++characters;
  }
  return std::string(statusPanel.substr(start, index - start));
}

std::string CurveLegendText(std::string_view statusPanel, bool fromVehicle,
                            std::string_view runFilePath) {
  std::string text = LegendText(statusPanel);
  if (fromVehicle)
    return text + " (courbe enregistrée)";
  const std::size_t slash = runFilePath.find_last_of("/\\");
  const std::string_view file =
      slash == std::string_view::npos ? runFilePath : runFilePath.substr(slash + 1);
  if (!file.empty())
    text += " - " + std::string(file);
  return text;
}

std::string FirstFormLegend(std::string legend) {
  return legend + " (ancien calcul des inerties)";
}

}  // namespace kelvra::power
