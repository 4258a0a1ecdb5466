#include "power/engine_speed_rate.h"

#include <Eigen/Dense>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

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
// A reading whose answer waited in the line while the machine was busy is stamped late: its point
// lies below the curve. Near the run's end, where the curve has few readings to lean on, one such
// point bends the slope by several per cent. So the fit is made robust: the sample furthest from
// the curve, judged by its residual as if it had been left out and against the median deviation
// of all, is left out and the curve fitted again, until none is far.
//
// The weight of the penalty comes from the data by generalized cross-validation, never from the
// user's "Lissage" (which stays the torque fit's). Each fit is diagonalised once (G and P in one
// basis), so every candidate weight costs a sum over the basis, and the whole search stays a small
// part of a computation even for a 12000-reading run.

namespace {

constexpr int kMaxSegments = 100;
constexpr int kSamplesPerSegment = 3;
// GCV weighs the penalty for the best curve of engine speed; its slope, which is what the power
// uses, is best estimated with a stiffer curve (a derivative amplifies the roughness a curve
// keeps). On jittered runs of the simulated car, GCV's own weight let "Puissance max" reach +0.7 %,
// four times that weight stayed within ±0.5 %, and sixteen times began to flatten a turbo's boost.
constexpr double kDerivativeWeightFactor = 4;
// A sample whose residual lies beyond four robust standard deviations is left out. Evenly jittered
// stamps never reach that far; a reading stamped late by a busy machine does.
constexpr double kOutlierCut = 4;
// At most one sample in ten is left out: beyond, the run is not one pull.
constexpr std::size_t kSamplesPerOutlier = 10;
// Samples ahead of the curve weigh four times those behind it. On runs recorded next to two busy
// processes this brought "Puissance max" from up to +4 % back within ±0.5 %; on evenly jittered
// runs it moved it by less than 0.2 %, and rounded a turbo's boost a little more.
constexpr double kAheadWeight = 0.8;
constexpr int kAheadPasses = 4;
constexpr double kMinRobustScaleRpm = 1;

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

namespace {

// Where each sample falls on the knots, and its four basis values.
struct Design {
  int segments = 0;
  int size = 0;
  double start = 0;
  double span = 0;
  std::vector<Basis> located;
  std::vector<std::array<double, 4>> values;
};

struct Fit {
  bool ok = false;
  Eigen::VectorXd coefficients;  // of engine speed minus the mean
  std::vector<double> leverage;  // how much each sample pulls the curve onto itself, 0..1
};

// The penalized fit with one weight per sample, its penalty weight chosen by GCV.
Fit PenalizedFit(const Design& design, const std::vector<double>& centred,
                 const std::vector<double>& weights, const Eigen::MatrixXd& differences,
                 bool withLeverage) {
  const int size = design.size;
  // G = BᵀWB and r = BᵀWy, accumulated sample by sample: B has four entries per row.
  Eigen::MatrixXd gram = Eigen::MatrixXd::Zero(size, size);
  Eigen::VectorXd right = Eigen::VectorXd::Zero(size);
  double squares = 0;
  double count = 0;
  for (std::size_t i = 0; i < centred.size(); ++i) {
    const double w = weights[i];
    if (w <= 0)
      continue;
    const std::array<double, 4>& b = design.values[i];
    const int j = design.located[i].segment;
    squares += w * centred[i] * centred[i];
    count += w;
    for (int a = 0; a < 4; ++a) {
      right(j + a) += w * b[a] * centred[i];
      for (int c = 0; c < 4; ++c)
        gram(j + a, j + c) += w * b[a] * b[c];
    }
  }
  // Scaled to weigh like G, so that the weights searched below mean the same for every run.
  const Eigen::MatrixXd penalty = differences * (gram.trace() / differences.trace());

  // One basis W in which both are diagonal: with G + P = LLᵀ and L⁻¹GL⁻ᵀ = UΓUᵀ, W = L⁻ᵀU gives
  // WᵀGW = Γ and WᵀPW = I − Γ, every γ in 0..1.
  Fit fit;
  const Eigen::LLT<Eigen::MatrixXd> both(gram + penalty);
  if (both.info() != Eigen::Success)
    return fit;
  const auto lower = both.matrixL();
  Eigen::MatrixXd inner = lower.solve(gram);
  inner = lower.solve(inner.transpose().eval());
  inner = (inner + inner.transpose()).eval() * 0.5;
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(inner);
  if (eigen.info() != Eigen::Success)
    return fit;
  const Eigen::VectorXd gamma = eigen.eigenvalues().cwiseMax(0.0).cwiseMin(1.0);
  const Eigen::MatrixXd w = both.matrixU().solve(eigen.eigenvectors());
  const Eigen::VectorXd z = w.transpose() * right;

  // GCV(λ) = n·RSS / (n − trace of the hat matrix)², the coefficients weighted 1/(γ + λ(1−γ)).
  double bestScore = INFINITY;
  double bestLambda = 1;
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
    }
  }
  bestLambda *= kDerivativeWeightFactor;
  Eigen::VectorXd scaled(size);
  for (int k = 0; k < size; ++k) {
    const double weight = gamma(k) + bestLambda * (1 - gamma(k));
    scaled(k) = weight > 0 ? z(k) / weight : 0.0;
  }
  fit.coefficients = w * scaled;
  if (withLeverage) {
    // h_ii = w_i bᵢᵀ (G + λP)⁻¹ bᵢ, with the inverse W diag(1/(γ + λ(1−γ))) Wᵀ.
    Eigen::VectorXd inverseWeight(size);
    for (int k = 0; k < size; ++k) {
      const double weight = gamma(k) + bestLambda * (1 - gamma(k));
      inverseWeight(k) = weight > 0 ? 1 / weight : 0.0;
    }
    fit.leverage.resize(centred.size());
    for (std::size_t i = 0; i < centred.size(); ++i) {
      const std::array<double, 4>& b = design.values[i];
      const int j = design.located[i].segment;
      const Eigen::VectorXd projected =
          w.middleRows(j, 4).transpose() * Eigen::Map<const Eigen::Vector4d>(b.data());
      fit.leverage[i] =
          std::clamp(weights[i] * projected.cwiseAbs2().dot(inverseWeight), 0.0, 1 - 1e-9);
    }
  }
  fit.ok = true;
  return fit;
}

double Evaluate(const Design& design, const Eigen::VectorXd& coefficients, std::size_t i) {
  const std::array<double, 4>& b = design.values[i];
  const int j = design.located[i].segment;
  double sum = 0;
  for (int a = 0; a < 4; ++a)
    sum += coefficients(j + a) * b[a];
  return sum;
}

// The curve's slope at sample i, per unit of the design's x.
double SlopeAt(const Design& design, const Eigen::VectorXd& coefficients, std::size_t i) {
  double s[4];
  Slopes(design.located[i].x, s);
  const int j = design.located[i].segment;
  double slope = 0;
  for (int a = 0; a < 4; ++a)
    slope += coefficients(j + a) * s[a];
  return slope;
}

// The sample whose residual, as if it had been left out of the fit, lies furthest beyond
// kOutlierCut robust standard deviations of all the samples kept; none when every one is within.
std::optional<std::size_t> WorstOutlier(const std::vector<double>& residuals,
                                        const std::vector<double>& weights) {
  std::vector<double> sizes;
  for (std::size_t i = 0; i < residuals.size(); ++i) {
    if (weights[i] > 0)
      sizes.push_back(std::fabs(residuals[i]));
  }
  if (sizes.empty())
    return std::nullopt;
  std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
  // Whole engine speeds cannot be judged finer than their step.
  const double scale = std::max(kMinRobustScaleRpm, 1.4826 * sizes[sizes.size() / 2]);
  std::optional<std::size_t> worst;
  double worstSize = kOutlierCut * scale;
  for (std::size_t i = 0; i < residuals.size(); ++i) {
    if (weights[i] > 0 && std::fabs(residuals[i]) > worstSize) {
      worstSize = std::fabs(residuals[i]);
      worst = i;
    }
  }
  return worst;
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
  Design design;
  // Stamps a few milliseconds out of order are scatter like any other: the curve spans them all.
  const auto [low, high] = std::minmax_element(times.begin(), times.begin() + n);
  design.start = *low;
  design.span = *high - *low;
  design.segments = std::clamp(static_cast<int>(n) / kSamplesPerSegment, 1, kMaxSegments);
  design.size = design.segments + 3;
  design.located.resize(n);
  design.values.resize(n);
  double mean = 0;
  for (std::size_t i = 0; i < n; ++i) {
    design.located[i] = Locate((times[i] - design.start) / design.span, design.segments);
    Values(design.located[i].x, design.values[i].data());
    mean += rpms[i];
  }
  mean /= static_cast<double>(n);
  std::vector<double> centred(n);
  for (std::size_t i = 0; i < n; ++i)
    centred[i] = rpms[i] - mean;

  // DᵀD with D the third differences of the coefficients.
  Eigen::MatrixXd differences = Eigen::MatrixXd::Zero(design.size, design.size);
  const double d[4] = {-1, 3, -3, 1};
  for (int row = 0; row + 3 < design.size; ++row) {
    for (int a = 0; a < 4; ++a) {
      for (int c = 0; c < 4; ++c)
        differences(row + a, row + c) += d[a] * d[c];
    }
  }

  std::vector<double> weights(n, 1.0);
  Fit fit = PenalizedFit(design, centred, weights, differences, true);
  // Residuals as if each sample had been left out: near the run's ends the curve follows a late
  // point closely, and only its leverage shows how far off it is. One sample out at a time, the
  // worst first: a late point also drags its neighbours off the curve, which must not cost them
  // their place.
  const std::size_t maxOutliers = std::max<std::size_t>(1, n / kSamplesPerOutlier);
  std::vector<double> residuals(n);
  for (std::size_t removed = 0; fit.ok && removed < maxOutliers; ++removed) {
    for (std::size_t i = 0; i < n; ++i)
      residuals[i] = (centred[i] - Evaluate(design, fit.coefficients, i)) / (1 - fit.leverage[i]);
    const std::optional<std::size_t> worst = WorstOutlier(residuals, weights);
    if (!worst)
      break;
    weights[*worst] = 0;
    Fit next = PenalizedFit(design, centred, weights, differences, true);
    if (!next.ok)
      break;
    fit = std::move(next);
  }
  // A stamp is late, never early: a late reading lies behind the curve (below it while the engine
  // speed rises). A burst of them, while the machine is busy, pulls the curve back and bends its
  // slope where they begin and end. So the samples ahead of the curve weigh more than those
  // behind it (an expectile rather than the mean), the curve fitted again a few times.
  {
    const std::vector<double> kept = weights;
    for (int pass = 0; fit.ok && pass < kAheadPasses; ++pass) {
      for (std::size_t i = 0; i < n; ++i) {
        const double r = centred[i] - Evaluate(design, fit.coefficients, i);
        const double slope = SlopeAt(design, fit.coefficients, i);
        weights[i] = kept[i] * (r * slope > 0 ? kAheadWeight : 1 - kAheadWeight);
      }
      Fit next = PenalizedFit(design, centred, weights, differences, false);
      if (!next.ok)
        break;
      fit = std::move(next);
    }
  }
  if (!fit.ok)
    return result;

  result.rates.assign(n, 0.0);
  const double perSecond = design.segments / design.span;
  for (std::size_t i = 0; i < n; ++i)
    result.rates[i] = SlopeAt(design, fit.coefficients, i) * perSecond;
  result.ok = true;
  return result;
}

}  // namespace kelvra::power
