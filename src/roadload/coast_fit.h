#pragma once

#include <span>

#include "roadload/coast_run.h"

namespace kelvra::roadload {

// A fitted value and its standard uncertainty (one sigma), in the value's unit.
struct Estimate {
  double value = 0;
  double uncertainty = 0;
};

// The road load of a car coasting in neutral, F(v) = F0 + F1·v + F2·v², in SI units inside:
// F0 in N, F1 in N per m/s, F2 in N per (m/s)². The files and the window show km/h.
struct RoadLoadFit {
  Estimate f0N;
  Estimate f1NsPerM;
  Estimate f2Ns2PerM2;
  double startKmh = 0;        // the fitted speed at the first reading
  double rmsResidualKmh = 0;  // how far the readings lie from the fitted curve
  double maxResidualKmh = 0;
  std::size_t samples = 0;
};

// The refusal bounds of the residual: a run whose readings stray further from the best coasting
// curve than a 1 km/h reading's rounding and its stamp's scatter allow was braked or shifted.
inline constexpr double kMaxRmsResidualKmh = 0.8;
inline constexpr double kMaxResidualKmh = 2.5;

// Fits m_eff·dv/dt = −(F0 + F1·v + F2·v²) to the readings by integrating the model from a free
// start speed (least squares on the speeds, Levenberg-Marquardt), never by differentiating the
// readings. effectiveMassKg counts the car, its load and its wheels' rotating inertia. Throws
// CoastRefused as CheckCoastRun does, and when the residual says the driver braked or shifted.
RoadLoadFit FitCoastDown(std::span<const CoastSample> samples, double effectiveMassKg);

// Two runs in opposite directions, each fitted alone, averaged: the slope cancels and a steady
// wind leaves only a small term in F0. The uncertainties combine as those of a mean.
RoadLoadFit AverageOppositeRuns(const RoadLoadFit& out, const RoadLoadFit& back);

// The speed the fitted model predicts at a time after the first reading (km/h); what the fit
// compares with the readings.
double CoastSpeedKmh(const RoadLoadFit& fit, double effectiveMassKg, double secondsAfterStart);

}  // namespace kelvra::roadload
