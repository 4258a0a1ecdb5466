#include "power/curve_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "common/truncation.h"

namespace kelvra::power {
namespace {

constexpr form::Color kGridColor = 0x808080;
// The seventh curve: the lightening rule would leave one colour byte, so a dark pair stands apart
// from the six lighter ones.
constexpr CurveColors kSeventhColors{0x000080, 0x800000};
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

form::Color Rgb(int red, int green, int blue) {
  return static_cast<form::Color>((red << 16) | (green << 8) | blue);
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

// A text too wide for its room loses characters from its middle, marked by "…": the vehicle's
// name keeps its start and the run file its end, which tell the rows apart.
std::string ShortenToFit(const form::Canvas& canvas, const std::string& text, int width) {
  if (canvas.TextWidth(text) <= width)
    return text;
  std::vector<std::string> characters;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t next = i + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
      ++next;
    characters.push_back(text.substr(i, next - i));
    i = next;
  }
  std::size_t keep = characters.size();
  std::string shortened;
  do {
    --keep;
    const std::size_t head = (keep + 1) / 2;
    shortened.clear();
    for (std::size_t i = 0; i < head; ++i)
      shortened += characters[i];
    shortened += "…";
    for (std::size_t i = characters.size() - (keep - head); i < characters.size(); ++i)
      shortened += characters[i];
  } while (keep > 0 && canvas.TextWidth(shortened) > width);
  return shortened;
}

}  // namespace

CurveColors ColorsOf(int k) {
  if (k >= 6 || k < 0)
    return kSeventhColors;
  const int h = 40 * (k + 1);
  return {Rgb(h, h, 255), Rgb(255, h, h)};
}

CurveChart::CurveChart(form::Image& curves, form::Image& axes, form::Image& legend)
    : curves(curves), axes(axes), legend(legend) {}

void CurveChart::ComputeScales(const CurveSet& set) {
  const float span = set.rfin - set.r0;
  const float height = static_cast<float>(curves.Height());
  xScale_ = span > 0 ? static_cast<float>(curves.Width()) / span : 0;
  powerScale_ = set.maxPower10 > 0 ? height / set.maxPower10 : 0;
  torqueScale_ = set.maxTorque10 > 0 ? height / set.maxTorque10 : 0;
}

void CurveChart::DrawCurves(const CurveSet& set, const ChartOptions& options,
                            std::string_view legendText, double correction) {
  ComputeScales(set);
  if (xScale_ <= 0)
    return;
  form::Canvas& image = curves.GetCanvas();
  form::Canvas& rows = legend.GetCanvas();
  const int height = curves.Height();
  const int rowHeight = legend.Height() / kLegendRows;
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

  const auto draw = [&](Quantity quantity, float scale, int step, int strokeOffset) {
    for (int k = 0; k < n; ++k) {
      const CurveColors colors = ColorsOf(k);
      const form::Color color = quantity == Quantity::kPower ? colors.power : colors.torque;
      SetPen(image, color, 2);
      // Each polyline starts at its own first point: no stroke joins it to a corner.
      bool started = false;
      for (std::int64_t rpm = first; rpm <= set.rfin; rpm += step) {
        const double value = EvaluateCurve(set, k, static_cast<int>(rpm), quantity, correction);
        const int x = Pixel(static_cast<float>(rpm - set.r0) * xScale_);
        const int y = Pixel(height - value * scale);
        if (started) {
          image.LineTo(x, y);
        } else {
          image.MoveTo(x, y);
          started = true;
        }
      }
      SetPen(rows, color, 2);
      rows.MoveTo(1, rowHeight * k + strokeOffset);
      rows.LineTo(28, rowHeight * k + strokeOffset);
    }
  };
  if (options.power && powerScale_ > 0)
    draw(Quantity::kPower, powerScale_, 50, 4);
  if (options.torque && torqueScale_ > 0)
    draw(Quantity::kTorque, torqueScale_, 10, 9);
  // Every row keeps its own text, so that two curves of one vehicle stay apart after a redraw.
  if ((options.power && powerScale_ > 0) || (options.torque && torqueScale_ > 0)) {
    form::Font font = rows.GetFont();
    font.size = kLegendFontSize;
    rows.SetFont(font);
    for (int k = 0; k < n; ++k) {
      Text(rows, 30, rowHeight * k,
           ShortenToFit(rows, legendTexts_[static_cast<std::size_t>(k)], legend.Width() - 32));
    }
  }
  image.SetPenWidth(1);
  rows.SetPenWidth(1);
}

void CurveChart::DrawAxes(const CurveSet& set, double peak10, bool grid) {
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
  const auto verticalScale = [&](double step, float scale, int tickFrom, int tickTo, int labelX) {
    int lastLabelY = height;
    for (int i = 1; i <= 10; ++i) {
      const int y = Pixel(base - i * step * 0.1 * scale);
      image.MoveTo(tickFrom, y);
      image.LineTo(tickTo, y);
      if (tickFrom < tickTo)
        gridTo(width - 30, y);
      const int labelY = std::max(0, y - 7);
      if (y > lowest || lastLabelY - labelY < kLabelHeight)
        continue;
      Text(image, labelX, labelY, Whole(i * step * 0.01));
      lastLabelY = labelY;
    }
  };
  if (powerScale_ > 0)
    verticalScale(peak10, powerScale_, 27, 30, 1);
  if (torqueScale_ > 0)
    verticalScale(set.maxTorque10, torqueScale_, width - 27, width - 30, width - 27);
  if (xScale_ > 0) {
    const auto span = static_cast<std::int64_t>(set.rfin - set.r0);
    int lastRight = -kLabelHeight;
    for (int j = 0; j <= 9; ++j) {
      const std::int64_t pos = j * span / 10;
      const int x = Pixel(static_cast<float>(pos) * xScale_ + 30);
      image.MoveTo(x, base);
      image.LineTo(x, height - 17);
      gridTo(x, 1);
      const std::string label = Whole(static_cast<double>(pos) + set.r0);
      const int labelX = std::max(0, Pixel(static_cast<float>(pos) * xScale_ + 18));
      if (labelX < lastRight + 4)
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

std::optional<std::string> CurveChart::ReadoutText(const CurveSet& set, int x,
                                                   double correction) const {
  if (!set.readoutEnabled || xScale_ <= 0 || set.readoutCurve < 0 ||
      set.readoutCurve >= set.curveCount)
    return std::nullopt;
  const float rpm = static_cast<float>(x - 29) / xScale_ + set.r0;
  if (!(set.r0 < rpm && rpm < set.rfin))
    return std::nullopt;
  const int n = static_cast<int>(rpm);
  const auto whole = [&](Quantity quantity) {
    const double value = EvaluateCurve(set, set.readoutCurve, n, quantity, correction);
    return Whole(std::clamp(std::trunc(value), -9e17, 9e17) / 10);
  };
  return FormatInteger(n) + "tr/mn - " + whole(Quantity::kTorque) + "Nm - " +
         whole(Quantity::kPower) + "Cv";
}

int CurveChart::LegendRow(int y) const {
  const int height = std::max(legend.Height(), 1);
  return std::clamp(static_cast<int>(static_cast<double>(y) / height * kLegendRows), 0,
                    kLegendRows - 1);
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
