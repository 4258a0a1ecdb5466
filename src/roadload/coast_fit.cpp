/*
 * Fits a coast-down run to the model m·dv/dt = −(F0 + F1·v + F2·v²). Four unknowns are fitted: the
 * three forces and the starting speed. Speeds are simulated between reading times with Runge-Kutta
 * steps. Levenberg-Marquardt then minimises the squared speed residuals, using a
 * central-difference Jacobian. The uncertainties come from the covariance, and a run whose
 * residuals are too large is refused.
 */
#include "roadload/coast_fit.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>

#include "common/number_text.h"

namespace kelvra::roadload {

namespace {

// 100 km/h is 27.78 m/s.
constexpr double kKmhPerMs = 3.6;
// The integration step of the model between two readings: the speed changes by less than
// 0,06 km/h over it, and the classic Runge-Kutta rule's error is far below the readings' rounding.
constexpr double kMaxStepSeconds = 0.1;
constexpr int kParameters = 4;
constexpr int kMaxIterations = 200;

// The parameters are scaled to the same order of size so that the normal equations are well
// conditioned: F0/100 N, F1/10 N·s/m, F2 N·s²/m², v0/10 m/s.
constexpr double kScale[kParameters] = {100, 10, 1, 10};

struct Model {
  double f0 = 0, f1 = 0, f2 = 0, v0 = 0;  // SI
  double mass = 1;

  // Example: f0 = 150 N, f1 = 0, f2 = 0.4, v = 20 m/s and mass = 1500 kg give (150 + 160) / 1500 =
  // 0.207 m/s².
  double Deceleration(double v) const { return (f0 + f1 * v + f2 * v * v) / mass; }

  // Advances v by dt with the classic fourth-order Runge-Kutta rule. The car stops at rest.
  double Advance(double v, double dt) const {
    const double k1 = -Deceleration(v);
    const double k2 = -Deceleration(v + k1 * dt / 2);
    const double k3 = -Deceleration(v + k2 * dt / 2);
    const double k4 = -Deceleration(v + k3 * dt);
    // Once v is 0, Deceleration(0) = f0/mass is still positive, so every later step clamps back to
    // 0.
    return std::max(0.0, v + dt * (k1 + 2 * k2 + 2 * k3 + k4) / 6);
  }

  // The model's speeds (m/s) at the readings' times.
  Eigen::VectorXd Speeds(std::span<const CoastSample> samples) const {
    Eigen::VectorXd speeds(static_cast<Eigen::Index>(samples.size()));
    double v = v0;
    // The first speed is the fitted v0, not the first reading, which is why v0 is a parameter.
    speeds[0] = v;
    for (std::size_t i = 1; i < samples.size(); ++i) {
      const double span = samples[i].seconds - samples[i - 1].seconds;
      // Example: a span of 0.25 s takes ceil(2.5) = 3 steps of 0.083 s. A span of zero still takes
      // one step of zero length and leaves v unchanged.
      const int steps = std::max(1, static_cast<int>(std::ceil(span / kMaxStepSeconds)));
      for (int s = 0; s < steps; ++s)
        v = Advance(v, span / steps);
      speeds[static_cast<Eigen::Index>(i)] = v;
    }
    return speeds;
  }
};

Model ModelOf(const Eigen::Vector4d& x, double mass) {
  // x holds scaled values: x[0] = 1.5 means F0 = 150 N.
  return {x[0] * kScale[0], x[1] * kScale[1], x[2] * kScale[2], x[3] * kScale[3], mass};
}

Eigen::VectorXd Residuals(const Eigen::Vector4d& x, double mass,
                          std::span<const CoastSample> samples, const Eigen::VectorXd& measured) {
  // A residual is positive where the model runs faster than the reading.
  return ModelOf(x, mass).Speeds(samples) - measured;
}

Eigen::MatrixXd Jacobian(const Eigen::Vector4d& x, double mass,
                         std::span<const CoastSample> samples, const Eigen::VectorXd& measured) {
  Eigen::MatrixXd jacobian(measured.size(), kParameters);
  for (int k = 0; k < kParameters; ++k) {
    // The step is relative to the parameter's size, but never below 1e-6. Each column costs two
    // full simulations.
    const double h = 1e-6 * std::max(1.0, std::abs(x[k]));
    Eigen::Vector4d up = x, down = x;
    up[k] += h;
    down[k] -= h;
    jacobian.col(k) =
        (Residuals(up, mass, samples, measured) - Residuals(down, mass, samples, measured)) /
        (2 * h);
  }
  return jacobian;
}

// A first guess from the mean decelerations of the run's first and last thirds: F2 from their
// difference, F0 from the rest; F1 starts at zero.
Eigen::Vector4d FirstGuess(std::span<const CoastSample> samples, double mass) {
  const std::size_t n = samples.size();
  const auto meanDeceleration = [&](std::size_t from, std::size_t to) {
    const CoastSample& a = samples[from];
    const CoastSample& b = samples[to];
    const double va = a.kmh / kKmhPerMs, vb = b.kmh / kKmhPerMs;
    return std::pair{(va + vb) / 2, (va - vb) / (b.seconds - a.seconds)};
  };
  // Example: with n = 9, the spans are samples 0 to 3 and 6 to 8. With n = 2, both spans are
  // samples 0 to 1.
  const auto [vHigh, aHigh] = meanDeceleration(0, std::max<std::size_t>(1, n / 3));
  const auto [vLow, aLow] = meanDeceleration(std::min(n - 2, 2 * n / 3), n - 1);
  // With F1 = 0, subtracting the two means gives aHigh − aLow = F2·(vHigh² − vLow²)/m. The spans
  // must differ by more than 1 m/s; otherwise 0.4 is used.
  double f2 = vHigh > vLow + 1 ? mass * (aHigh - aLow) / (vHigh * vHigh - vLow * vLow) : 0.4;
  f2 = std::clamp(f2, 0.01, 5.0);
  double f0 = mass * aLow - f2 * vLow * vLow;
  // F0 lies between 1 N and 5 % of the weight, for example 735 N at 1500 kg.
  f0 = std::clamp(f0, 1.0, 0.05 * mass * 9.8);
  return {f0 / kScale[0], 0, f2 / kScale[2], samples.front().kmh / kKmhPerMs / kScale[3]};
}

}  // namespace

RoadLoadFit FitCoastDown(std::span<const CoastSample> samples, double effectiveMassKg) {
  CheckCoastRun(samples);
  // The negated comparison also rejects NaN.
  if (!(effectiveMassKg > 0) || !std::isfinite(effectiveMassKg))
    throw CoastRefused("La masse du véhicule doit être positive pour ajuster la décélération.");
  const auto n = static_cast<Eigen::Index>(samples.size());
  Eigen::VectorXd measured(n);
  for (Eigen::Index i = 0; i < n; ++i)
    measured[i] = samples[static_cast<std::size_t>(i)].kmh / kKmhPerMs;

  // Levenberg-Marquardt with Marquardt's scaling of the damping by the normal matrix's diagonal.
  Eigen::Vector4d x = FirstGuess(samples, effectiveMassKg);
  Eigen::VectorXd residuals = Residuals(x, effectiveMassKg, samples, measured);
  double cost = residuals.squaredNorm();
  // lambda persists across iterations: it grows tenfold per refused step and shrinks tenfold per
  // accepted one, between 1e-12 and 1e12.
  double lambda = 1e-3;
  for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
    const Eigen::MatrixXd jacobian = Jacobian(x, effectiveMassKg, samples, measured);
    const Eigen::Matrix4d normal = jacobian.transpose() * jacobian;
    const Eigen::Vector4d gradient = jacobian.transpose() * residuals;
    bool improved = false;
    double previousCost = cost;
    while (lambda < 1e12) {
      Eigen::Matrix4d damped = normal;
      damped.diagonal() += lambda * normal.diagonal();
      const Eigen::Vector4d step = damped.ldlt().solve(-gradient);
      const Eigen::Vector4d trial = x + step;
      const Eigen::VectorXd trialResiduals = Residuals(trial, effectiveMassKg, samples, measured);
      const double trialCost = trialResiduals.squaredNorm();
      // A trial whose cost is not finite is refused like a worse one.
      if (std::isfinite(trialCost) && trialCost < cost) {
        x = trial;
        residuals = trialResiduals;
        cost = trialCost;
        lambda = std::max(lambda / 10, 1e-12);
        improved = true;
        break;
      }
      lambda *= 10;
    }
    // The loop stops when no damping improves the cost, or when the relative gain is at most
    // 1e-12.
    if (!improved || previousCost - cost <= 1e-12 * previousCost)
      break;
  }

  const Eigen::MatrixXd jacobian = Jacobian(x, effectiveMassKg, samples, measured);
  const Eigen::Matrix4d normal = jacobian.transpose() * jacobian;
  // Residual variance over n − 4 degrees of freedom. With four readings or fewer it is 0, and so
  // are all the uncertainties.
  const double variance = n > kParameters ? cost / static_cast<double>(n - kParameters) : 0;
  // The pseudo-inverse still gives a result when the normal matrix is singular.
  const Eigen::Matrix4d covariance = normal.completeOrthogonalDecomposition().pseudoInverse();
  const Model model = ModelOf(x, effectiveMassKg);
  const auto sigma = [&](int k) {
    // Multiplying by kScale converts the scaled standard deviation back to SI units.
    return std::sqrt(std::max(0.0, variance * covariance(k, k))) * kScale[k];
  };

  RoadLoadFit fit;
  fit.f0N = {model.f0, sigma(0)};
  fit.f1NsPerM = {model.f1, sigma(1)};
  fit.f2Ns2PerM2 = {model.f2, sigma(2)};
  fit.startKmh = model.v0 * kKmhPerMs;
  fit.samples = samples.size();
  fit.rmsResidualKmh = std::sqrt(cost / static_cast<double>(n)) * kKmhPerMs;
  Eigen::Index worst = 0;
  fit.maxResidualKmh = residuals.cwiseAbs().maxCoeff(&worst) * kKmhPerMs;
  // The refusal names the reading with the largest residual and its time.
  if (fit.rmsResidualKmh > kMaxRmsResidualKmh || fit.maxResidualKmh > kMaxResidualKmh) {
    const CoastSample& at = samples[static_cast<std::size_t>(worst)];
    throw CoastRefused(
        "Les vitesses s'écartent de la roue libre (jusqu'à " +
        FormatGeneral(std::round(fit.maxResidualKmh * 10) / 10) + " km/h vers " +
        FormatGeneral(std::round(at.seconds * 10) / 10) +
        " s) : le conducteur a freiné ou passé un rapport. Refaites la décélération au point "
        "mort, sans toucher aux pédales.");
  }
  return fit;
}

RoadLoadFit AverageOppositeRuns(const RoadLoadFit& out, const RoadLoadFit& back) {
  const auto mean = [](const Estimate& a, const Estimate& b) {
    // Example: the uncertainty of a mean of two independent values, 10 and 10, is √200 / 2 = 7.07.
    return Estimate{(a.value + b.value) / 2,
                    std::sqrt(a.uncertainty * a.uncertainty + b.uncertainty * b.uncertainty) / 2};
  };
  RoadLoadFit fit;
  fit.f0N = mean(out.f0N, back.f0N);
  fit.f1NsPerM = mean(out.f1NsPerM, back.f1NsPerM);
  fit.f2Ns2PerM2 = mean(out.f2Ns2PerM2, back.f2Ns2PerM2);
  fit.startKmh = (out.startKmh + back.startKmh) / 2;
  // The worse residual of the two runs is kept, not their mean.
  fit.rmsResidualKmh = std::max(out.rmsResidualKmh, back.rmsResidualKmh);
  fit.maxResidualKmh = std::max(out.maxResidualKmh, back.maxResidualKmh);
  fit.samples = out.samples + back.samples;
  return fit;
}

double CoastSpeedKmh(const RoadLoadFit& fit, double effectiveMassKg, double secondsAfterStart) {
  const Model model{fit.f0N.value, fit.f1NsPerM.value, fit.f2Ns2PerM2.value,
                    fit.startKmh / kKmhPerMs, effectiveMassKg};
  // Two samples whose speeds are ignored. The floor of 1e-9 s keeps the span positive, so a time
  // at or before zero gives the start speed.
  const CoastSample samples[2] = {{0, 0}, {std::max(secondsAfterStart, 1e-9), 0}};
  return model.Speeds(samples)[1] * kKmhPerMs;
}

}  // namespace kelvra::roadload
