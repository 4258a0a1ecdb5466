#include "power/engine_speed_rate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "power/run_text_loader.h"

namespace kelvra::power {
namespace {

// A pull whose rate is known: 2000 tr/mn rising at 900 tr/mn per s, falling off by 40 per s².
double TrueRpm(double t) {
  return 2000 + 900 * t - 20 * t * t;
}
double TrueRate(double t) {
  return 900 - 40 * t;
}

// The mean signed error of the rates of lines 1..n-2 against the truth, % of the true rate.
double MeanRateError(const PowerSampleTable& table, const std::vector<double>& trueTimes) {
  double sum = 0;
  for (std::size_t i = 1; i + 1 < table.size(); ++i)
    sum += table[i].rpmRate / TrueRate(trueTimes[i]) - 1;
  return 100 * sum / static_cast<double>(table.size() - 2);
}

// Readings every 50 ms for 12 s, whole engine speeds, each stamped up to ±30 ms off, written to
// the millisecond as the recorder does: the central difference divides by jittered intervals and
// comes out high on average; the smooth rate does not.
TEST(EngineSpeedRateTest, JitteredStampsBiasTheCentralDifferenceButNotTheSmoothRate) {
  for (unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-0.030, 0.030);
    std::vector<std::string> lines;
    std::vector<double> trueTimes;
    for (int i = 0; i <= 240; ++i) {
      const double t = i * 0.05;
      const double stamp = std::round(std::max(0.0, t + jitter(random)) * 1000) / 1000;
      trueTimes.push_back(t);
      lines.push_back(std::to_string(stamp) + ";" + std::to_string(std::trunc(TrueRpm(t))));
    }
    PowerSampleTable smooth;
    EXPECT_EQ(LoadRunText(lines, smooth, RateMethod::kSmooth), "");
    PowerSampleTable central;
    LoadRunText(lines, central, RateMethod::kCentral);
    EXPECT_NEAR(MeanRateError(smooth, trueTimes), 0, 0.3) << "seed " << seed;
    EXPECT_GT(MeanRateError(central, trueTimes), 3) << "seed " << seed;
  }
}

TEST(EngineSpeedRateTest, CleanStampsGiveTheTrueRateAtEveryLine) {
  std::vector<double> times;
  std::vector<double> rpms;
  for (int i = 0; i <= 100; ++i) {
    times.push_back(i * 0.1);
    rpms.push_back(TrueRpm(i * 0.1));
  }
  const SmoothRate rate = SmoothRates(times, rpms);
  ASSERT_TRUE(rate.ok);
  // Even at the run's ends, where the peak power often lies.
  for (std::size_t i = 0; i < times.size(); ++i)
    EXPECT_NEAR(rate.rates[i], TrueRate(times[i]), 0.5) << "at " << times[i] << " s";
}

TEST(EngineSpeedRateTest, TooFewDifferentTimesGiveNoCurve) {
  EXPECT_FALSE(SmoothRates(std::vector<double>(20, 1.0), std::vector<double>(20, 3000)).ok);
  const std::vector<double> six{0, 0.1, 0.2, 0.3, 0.4, 0.5};
  EXPECT_FALSE(SmoothRates(six, six).ok);
}

}  // namespace
}  // namespace kelvra::power
