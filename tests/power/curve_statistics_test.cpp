#include "power/curve_statistics.h"

#include <gtest/gtest.h>

#include "common/errors.h"

namespace kelvra::power {
namespace {

// A flat torque of 100 N·m over 1000..2000 tr/mn, with peaks stored as a pull leaves them.
CurveSet FlatTorque() {
  CurveSet set;
  set.columns[0] = {100};
  set.curveCount = 1;
  set.r0 = 1000;
  set.rfin = 2000;
  set.peaks = {1234, 2000, 5600, 4000, 1800};
  return set;
}

TEST(CurveStatisticsTest, MaxPowerInCvAndKw) {
  EXPECT_EQ(MaxPowerText(1234, 5600), "123cv (90kW) - 5600tr/mn");
  EXPECT_EQ(MaxPowerText(1239.9, 6000), "123cv (91kW) - 6000tr/mn");
}

// On the flat torque the mean power is 3/4 of the peak.
TEST(CurveStatisticsTest, EveryLabelTruncated) {
  const CurveSet set = FlatTorque();
  const StatisticsTexts t = CurveStatisticsTexts(set, 1998);
  EXPECT_EQ(t.maxPower, "123cv (90kW) - 5600tr/mn");
  EXPECT_EQ(t.maxTorque, "200Nm - 4000tr/mn");
  EXPECT_EQ(t.elasticity, "1,26");
  EXPECT_EQ(t.torqueAtPowerRatio, "90%");
  EXPECT_EQ(t.meanPressure, "12,5bar");
  EXPECT_EQ(t.specificPower, "61cv/L (45kW/L)");
  EXPECT_EQ(t.specificTorque, "100Nm/L");
  EXPECT_EQ(t.fillFactor, "75%");
  EXPECT_EQ(t.meanEffectivePower, "21,3cv");
  // The newest curve's correction scales its mean power, not the stored peaks.
  CurveSet corrected = set;
  corrected.corrections[0].factor = 1.1;
  EXPECT_EQ(CurveStatisticsTexts(corrected, 1998).meanEffectivePower, "23,5cv");
}

// A displacement typed as 1E-20: figures beyond 64 bits are written as they are, not wrapped
// into a negative integer.
TEST(CurveStatisticsTest, FiguresBeyondIntegersAreNotWrapped) {
  const CurveSet set = FlatTorque();
  const StatisticsTexts t = CurveStatisticsTexts(set, 1e-20);
  EXPECT_EQ(t.specificPower, "1,234E25cv/L (9,07352941176471E24kW/L)");
  EXPECT_EQ(t.specificTorque, "2E25Nm/L");
}

TEST(CurveStatisticsTest, ZeroDivisorsThrowBeforeAnyText) {
  EXPECT_THROW(CurveStatisticsTexts(CurveSet{}, 1998), DivisionByZeroError);
  EXPECT_THROW(CurveStatisticsTexts(FlatTorque(), 0), DivisionByZeroError);
}

}  // namespace
}  // namespace kelvra::power
