#include "power/engine_speed_rate.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>

namespace kelvra::power {

// Why a penalized spline, and why this one.
//
// A reading's time stamp is off by the adapter's answer time and the event loop's delay, tens of
// milliseconds that vary from one reading to the next. Dividing by one such interval is biased:
// the mean of 1/Δt is larger than 1/(mean Δt), so the power comes out high, and more readings do
// not cure it. Fitting engine speed as one smooth function of time over the whole run turns the
// stamp errors into ordinary scatter around the curve, which the fit averages away; the slope of
// the curve is then the rate.
//
// The curve is a cubic B-spline on equally spaced knots (about one per three readings, at most
// 100 segments) with a penalty on the third differences of its coefficients (a P-spline). The
// knots follow local features, such as a turbo's boost arriving, that one polynomial over a long
// pull cannot follow without swinging elsewhere. A third-order penalty leaves a quadratic
// unpenalized: at the run's ends the curve keeps a straight rate instead of a flat one, which a
// second-order penalty would impose and which bends the rate where the peak power often lies.
//
// The weight of the penalty comes from the data by generalized cross-validation, never from the
// user's "Lissage" (which stays the torque fit's). The fit is diagonalised once (G and P in one
// basis), so every candidate weight costs a sum over the basis, and the whole search stays a small
// fraction of a computation even for a 12000-reading run.

namespace {

constexpr int kMaxSegments = 100;
constexpr int kSamplesPerSegment = 3;
// GCV weighs the penalty for the best curve of engine speed; its slope, which is what the power
// uses, is best estimated with a stiffer curve (a derivative amplifies the roughness a curve
// keeps). On jittered runs of the simulated car, GCV's own weight let "Puissance max" reach +0.7 %,
// four times that weight stayed within ±0.5 %, and sixteen times began to flatten a turbo's boost.
constexpr double kDerivativeWeightFactor = 4;

struct Basis {
  int segment = 0;
  double x = 0;  // position within the segment, 0..1
};

Basis Locate(double u, int segments) {
  const double scaled = u * segments;
  const int segment = std::clamp(static_cast<int>(std::floor(scaled)), 0, segments - 1);
  return {segment, scaled - segment};
}

// The four cubic B-splines that are not zero in a segment, at x in 0..1.
void Values(double x, double out[4]) {
  const double y = 1 - x;
  out[0] = y * y * y / 6;
  out[1] = (3 * x * x * x - 6 * x * x + 4) / 6;
  out[2] = (-3 * x * x * x + 3 * x * x + 3 * x + 1) / 6;
  out[3] = x * x * x / 6;
}

// Their slopes with respect to x.
void Slopes(double x, double out[4]) {
  const double y = 1 - x;
  out[0] = -y * y / 2;
  out[1] = (3 * x * x - 4 * x) / 2;
  out[2] = (-3 * x * x + 2 * x + 1) / 2;
  out[3] = x * x / 2;
}

}  // namespace

SmoothRate SmoothRates(std::span<const double> times, std::span<const double> rpms) {
  const std::size_t n = std::min(times.size(), rpms.size());
  SmoothRate result;
  std::size_t different = n > 0 ? 1 : 0;
  for (std::size_t i = 1; i < n; ++i)
    different += times[i] != times[i - 1] ? 1 : 0;
  if (n < kMinLinesForSmoothRate || different < kMinTimesForSmoothRate)
    return result;
  // Stamps a few milliseconds out of order are scatter like any other: the curve spans them all.
  const auto [low, high] = std::minmax_element(times.begin(), times.begin() + n);
  const double start = *low;
  const double span = *high - start;
  const int segments = std::clamp(static_cast<int>(n) / kSamplesPerSegment, 1, kMaxSegments);
  const int size = segments + 3;
  result.basisSize = size;

  double mean = 0;
  for (std::size_t i = 0; i < n; ++i)
    mean += rpms[i];
  mean /= static_cast<double>(n);

  // G = BᵀB and r = Bᵀ(y − mean), accumulated sample by sample: B has four entries per row.
  Eigen::MatrixXd gram = Eigen::MatrixXd::Zero(size, size);
  Eigen::VectorXd right = Eigen::VectorXd::Zero(size);
  double squares = 0;
  std::vector<Basis> located(n);
  for (std::size_t i = 0; i < n; ++i) {
    located[i] = Locate((times[i] - start) / span, segments);
    double b[4];
    Values(located[i].x, b);
    const int j = located[i].segment;
    const double y = rpms[i] - mean;
    squares += y * y;
    for (int a = 0; a < 4; ++a) {
      right(j + a) += b[a] * y;
      for (int c = 0; c < 4; ++c)
        gram(j + a, j + c) += b[a] * b[c];
    }
  }

  // P = DᵀD with D the third differences, scaled to weigh like G so that the weights searched
  // below mean the same whatever the run's length.
  Eigen::MatrixXd penalty = Eigen::MatrixXd::Zero(size, size);
  const double d[4] = {-1, 3, -3, 1};
  for (int row = 0; row + 3 < size; ++row) {
    for (int a = 0; a < 4; ++a) {
      for (int c = 0; c < 4; ++c)
        penalty(row + a, row + c) += d[a] * d[c];
    }
  }
  penalty *= gram.trace() / penalty.trace();

  // One basis W in which both are diagonal: with G + P = LLᵀ and L⁻¹GL⁻ᵀ = UΓUᵀ, W = L⁻ᵀU gives
  // WᵀGW = Γ and WᵀPW = I − Γ, every γ in 0..1.
  const Eigen::LLT<Eigen::MatrixXd> both(gram + penalty);
  if (both.info() != Eigen::Success)
    return result;
  const auto lower = both.matrixL();
  Eigen::MatrixXd inner = lower.solve(gram);
  inner = lower.solve(inner.transpose().eval());
  inner = (inner + inner.transpose()).eval() * 0.5;
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(inner);
  if (eigen.info() != Eigen::Success)
    return result;
  const Eigen::VectorXd gamma = eigen.eigenvalues().cwiseMax(0.0).cwiseMin(1.0);
  const Eigen::MatrixXd w = both.matrixU().solve(eigen.eigenvectors());
  const Eigen::VectorXd z = w.transpose() * right;

  // GCV(λ) = n·RSS / (n − trace of the hat matrix)², with the coefficients' weights 1/(γ + λ(1−γ)).
  const double count = static_cast<double>(n);
  double bestScore = INFINITY;
  double bestLambda = 1;
  double bestTrace = 0;
  for (int step = -120; step <= 120; ++step) {
    const double lambda = std::pow(10.0, step * 0.1);
    double fitted = 0;
    double energy = 0;
    double trace = 0;
    for (int k = 0; k < size; ++k) {
      const double g = gamma(k);
      const double weight = g + lambda * (1 - g);
      if (!(weight > 0))
        continue;
      const double zk = z(k);
      fitted += zk * zk / weight;
      energy += g * zk * zk / (weight * weight);
      trace += g / weight;
    }
    const double rss = std::max(0.0, squares - 2 * fitted + energy);
    const double freedom = count - trace;
    if (!(freedom > 0.5))
      continue;
    const double score = count * rss / (freedom * freedom);
    if (score < bestScore) {
      bestScore = score;
      bestLambda = lambda;
      bestTrace = trace;
    }
  }
  result.effectiveParameters = bestTrace;
  bestLambda *= kDerivativeWeightFactor;

  Eigen::VectorXd scaled(size);
  for (int k = 0; k < size; ++k) {
    const double weight = gamma(k) + bestLambda * (1 - gamma(k));
    scaled(k) = weight > 0 ? z(k) / weight : 0.0;
  }
  const Eigen::VectorXd coefficients = w * scaled;
  result.rates.assign(n, 0.0);
  const double perSecond = segments / span;
  for (std::size_t i = 0; i < n; ++i) {
    double s[4];
    Slopes(located[i].x, s);
    const int j = located[i].segment;
    double slope = 0;
    for (int a = 0; a < 4; ++a)
      slope += coefficients(j + a) * s[a];
    result.rates[i] = slope * perSecond;
  }
  result.ok = true;
  return result;
}

}  // namespace kelvra::power
