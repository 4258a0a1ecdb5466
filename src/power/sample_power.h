#pragma once

#include "power/power_sample.h"
#include "vehicle/derived_constants.h"

namespace kelvra::power {

// How the wheels and the engine's own inertia enter a sample's power.
enum class RotatingTerms {
  // As physics has them: each wheel a uniform disc after the transmission, like the road; the
  // engine and gearbox spun up before any loss.
  kFullWeight,
  // The first form of the computation, kept for comparing with curves stored by earlier versions:
  // the rotating term scaled by the loss fraction, the tyre's circumference taken for its radius.
  // It reads low, the more so the shorter the gear.
  kFirstForm,
};

// The vehicle as the road-load model sees it: the derived constants of the selected vehicle and
// the three fields read at each computation.
struct RoadLoad {
  vehicle::DerivedConstants constants;
  float tyreCircumference = 0;  // m
  float wheelMass = 0;          // kg, one wheel
  float rotatingInertia = 0;    // kg·m², engine and transmission
  RotatingTerms rotating = RotatingTerms::kFullWeight;
};

// kW to metric horsepower.
inline constexpr double kCvPerKw = 1.3596193065941535;

// Engine power in cv of one sample, in a gear giving speedPer1000 km/h at 1000 tr/mn: the power
// at the wheels (drag, rolling, the vehicle's inertia and its four wheels' spin, 2 m_w a v for
// uniform discs) divided by (1 - loss), plus what spins up the engine and gearbox, I ω dω/dt.
// A loss of 100 % throws DivisionByZeroError, and so does a zero tyre circumference in the first
// form.
float SamplePower(const PowerSample& sample, float speedPer1000, const RoadLoad& load);

// The integral torque in 0.1 N·m of an integral power in 0.1 cv: power × 7021 / engine speed, the
// constant the curves are read back with. An engine speed of 0 throws DivisionByZeroError.
float SampleTorque10(float power10, float rpm);

}  // namespace kelvra::power
