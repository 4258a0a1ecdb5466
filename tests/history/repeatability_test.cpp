// How well pulls agree, and their mean curve.
#include "history/repeatability.h"

#include <gtest/gtest.h>

namespace kelvra::history {
namespace {

// Builds a pull with only its two peaks set; every pull shares the vehicle "Clio" in gear 3 unless
// a case overrides one, so only the cases that change them count as mixed.
PullRecord Peaks(double cv, double nm, std::string vehicle = "Clio", int gear = 3) {
  PullRecord record;
  record.vehicle = std::move(vehicle);
  record.gear = gear;
  record.peakPowerCv = cv;
  record.peakTorqueNm = nm;
  return record;
}

TEST(Repeatability, MeanAndSpreadOfThePeaksInUnitsAndPercent) {
  const auto figures =
      ComputeRepeatability({Peaks(110, 150), Peaks(111, 152), Peaks(112, 151), Peaks(0, 0)});
  ASSERT_TRUE(figures);
  EXPECT_EQ(figures->pulls, 3);  // the pull without a curve is left out
  EXPECT_DOUBLE_EQ(figures->meanPowerCv, 111);
  EXPECT_DOUBLE_EQ(figures->powerSpreadCv, 2);
  EXPECT_NEAR(figures->powerSpreadPercent, 200.0 / 111, 1e-12);
  EXPECT_DOUBLE_EQ(figures->meanTorqueNm, 151);
  EXPECT_DOUBLE_EQ(figures->torqueSpreadNm, 2);
  EXPECT_TRUE(figures->oneVehicleAndGear);
  EXPECT_FALSE(figures->TooWide());
  EXPECT_EQ(RepeatabilityLines(*figures).size(), 3u);
}

TEST(Repeatability, ASpreadAboveThreePercentOrMixedPullsArePointedOut) {
  struct Case {
    std::vector<PullRecord> pulls;
    bool tooWide;
    bool mixed;
  };
  // The percentage is taken against the mean. For 100 and 103.1 it is 3.1 / 101.55 ≈ 3.05 %, which
  // is too wide. For 102.9 it is 2.9 / 101.45 ≈ 2.86 %, which passes. Torques 150 and 160 give 10
  // / 155 ≈ 6.5 %.
  const std::vector<Case> cases{
      {{Peaks(100, 150), Peaks(103.1, 150)}, true, false},
      {{Peaks(100, 150), Peaks(102.9, 150)}, false, false},
      {{Peaks(100, 150), Peaks(100, 160)}, true, false},
      {{Peaks(100, 150), Peaks(100, 150, "Golf")}, false, true},
      {{Peaks(100, 150), Peaks(100, 150, "Clio", 4)}, false, true},
  };
  for (const Case& c : cases) {
    const auto figures = ComputeRepeatability(c.pulls);
    ASSERT_TRUE(figures);
    EXPECT_EQ(figures->TooWide(), c.tooWide) << c.pulls[1].peakPowerCv;
    EXPECT_EQ(!figures->oneVehicleAndGear, c.mixed);
    const std::vector<std::string> lines = RepeatabilityLines(*figures);
    EXPECT_EQ(lines.back().starts_with("Écart supérieur à 3 %"), c.tooWide);
  }
  // A single pull has no spread, so no figures come back.
  EXPECT_FALSE(ComputeRepeatability({Peaks(100, 150)}));
}

TEST(Repeatability, TheMeanCurveAveragesThePolynomialsOverTheCommonRange) {
  vehicle::StoredCurve a{{1, 2, 3}, 1500, 6000};  // highest power first
  vehicle::StoredCurve b{{4, 5}, 2000, 6500};     // one degree less
  // The shorter b is padded at the high-power end to {0, 4, 5}, giving {(1+0)/2, (2+4)/2, (3+5)/2}
  // = {0.5, 3, 4}. The range runs from the later start to the earlier end.
  const auto mean = MeanCurve({a, b});
  ASSERT_TRUE(mean);
  EXPECT_EQ(mean->coefficients, (std::vector<double>{0.5, 3, 4}));
  EXPECT_EQ(mean->startRpm, 2000);
  EXPECT_EQ(mean->endRpm, 6000);
  // Ranges 1500–6000 and 6000–7000 meet only at 6000, and that gives no mean curve.
  EXPECT_FALSE(MeanCurve({a, vehicle::StoredCurve{{1}, 6000, 7000}}));
  EXPECT_FALSE(MeanCurve({}));
}

}  // namespace
}  // namespace kelvra::history
