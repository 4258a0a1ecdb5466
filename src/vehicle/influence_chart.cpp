#include "vehicle/influence_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/number_text.h"
#include "common/truncation.h"

namespace kelvra::vehicle {

namespace {

constexpr double kPerKmhSquared = 0.2777777777777778 * 0.2777777777777778;

// 436 hundredths as "4,36", with the active decimal separator.
std::string Hundredths(std::int64_t value) {
  const std::int64_t magnitude = value < 0 ? -value : value;
  const std::int64_t cents = magnitude % 100;
  return (value < 0 ? "-" : "") + FormatInteger(magnitude / 100) + DecimalSeparator() +
         (cents < 10 ? "0" : "") + FormatInteger(cents);
}

}  // namespace

InfluenceCurve InfluenceCurveOf(InfluenceTerm term, const DerivedConstants& constants,
                                double wheelMassKg) {
  switch (term) {
    case InfluenceTerm::kAerodynamic:
      return {constants.aeroCoefficient, 3, "kW"};
    case InfluenceTerm::kRolling:
      return {constants.rollingCoefficient, 1, "kW"};
    case InfluenceTerm::kKinetic:
      break;
  }
  // The wheels spin as they roll: four uniform discs add ½ × 2 m_w v² to the car's energy.
  const double wheels = 2 * wheelMassKg * kPerKmhSquared;
  return {static_cast<float>((double{constants.inertiaCoefficient} + wheels) * 0.5), 2, "kJ"};
}

std::optional<InfluenceScale> InfluenceScaleFor(const InfluenceCurve& curve, double maxSpeedKmh,
                                                int plotWidth, int plotHeight) {
  const double width = plotWidth;
  const double fullScale = std::pow(maxSpeedKmh, curve.exponent) * double{curve.coefficient};
  if (width == 0 || fullScale == 0)
    return std::nullopt;
  return InfluenceScale{static_cast<float>(maxSpeedKmh / width),
                        static_cast<float>(plotHeight / fullScale)};
}

void DrawInfluence(const InfluenceCurve& curve, const InfluenceScale& scale, form::Image& plotImage,
                   form::Image& axisImage) {
  plotImage.Blank();
  axisImage.Blank();

  form::Canvas& plot = plotImage.GetCanvas();
  const int width = plotImage.Width();
  const int height = plotImage.Height();
  const double pixelsPerUnit = double{scale.pixelsPerUnit} * double{curve.coefficient};
  plot.MoveTo(0, height);
  for (int col = 0; col < width; ++col) {
    const double speed = col * double{scale.kmhPerPixel};
    plot.LineTo(col, TruncToInt(height - std::pow(speed, curve.exponent) * pixelsPerUnit));
  }

  form::Canvas& axis = axisImage.GetCanvas();
  const int axisWidth = axisImage.Width();
  const int axisHeight = axisImage.Height();
  axis.MoveTo(axisWidth - 1, 0);
  axis.LineTo(axisWidth - 1, axisHeight);
  for (int row = 0; row < axisHeight; row += 30) {
    axis.MoveTo(axisWidth - 4, row);
    axis.LineTo(axisWidth, row);
    // The term's value at that height, in kW or kJ, truncated to one decimal.
    const double value =
        static_cast<double>(TruncToInt64((axisHeight - row) / double{scale.pixelsPerUnit} * 0.01));
    // The top label starts at the top edge instead of above it.
    axis.TextOut(20, std::max(0, row - 6), FormatGeneral(value * 0.1));
  }
}

std::string InfluenceReadoutText(const InfluenceCurve& curve, const InfluenceScale& scale, int x,
                                 std::string_view unit) {
  const double speed = x * double{scale.kmhPerPixel};
  // kW or kJ to two decimals, truncated: whole kW would read 0 over most of a town's speeds.
  const std::int64_t hundredths =
      TruncToInt64(double{curve.coefficient} * std::pow(speed, curve.exponent) * 0.1);
  return "Vitesse : " + FormatInteger(TruncToInt64(speed)) +
         "km/h ; P/En : " + Hundredths(hundredths) + std::string(unit);
}

}  // namespace kelvra::vehicle
