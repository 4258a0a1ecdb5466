#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "form/image.h"
#include "vehicle/derived_constants.h"

namespace kelvra::vehicle {

// One term of the road-load model: aerodynamic drag (K1 v³), rolling resistance (K2 v) or kinetic
// energy ((K3 + Ki1)/2 v², the four wheels' spin counted with the vehicle's mass: Ki1 =
// 2 m_w (1/3.6)² for uniform discs).
enum class InfluenceTerm { kAerodynamic, kRolling, kKinetic };

// The term as a power of the speed in km/h: coefficient × v^exponent, in W or J.
struct InfluenceCurve {
  float coefficient;
  int exponent;
  const char* unit;  // what the axis shows: "kW" or "kJ"
};
// wheelMassKg (one wheel) counts for the kinetic energy only.
InfluenceCurve InfluenceCurveOf(InfluenceTerm term, const DerivedConstants& constants,
                                double wheelMassKg);

struct InfluenceScale {
  float kmhPerPixel;
  float pixelsPerUnit;  // pixels per W or per J
};
// The scale that spans 0 .. maxSpeedKmh over the plot's width and the term's value there over its
// height; nothing when that divides by zero (no width, a speed or a coefficient of 0).
std::optional<InfluenceScale> InfluenceScaleFor(const InfluenceCurve& curve, double maxSpeedKmh,
                                                int plotWidth, int plotHeight);

// Replaces the plot's curve and the axis' ticks and values (kW or kJ, one decimal, truncated).
void DrawInfluence(const InfluenceCurve& curve, const InfluenceScale& scale, form::Image& plot,
                   form::Image& axis);

// "Vitesse : 38km/h ; P/En : 0,44kW": the speed at column x and the term's value there, to two
// decimals, truncated, followed by the unit shown.
std::string InfluenceReadoutText(const InfluenceCurve& curve, const InfluenceScale& scale, int x,
                                 std::string_view unit);

}  // namespace kelvra::vehicle
