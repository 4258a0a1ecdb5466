#include "power/correction_standard.h"

#include <gtest/gtest.h>

#include "common/errors.h"
#include "power/curve_set.h"
#include "power/units.h"

namespace kelvra::power {
namespace {

using S = CorrectionStandard;

// The factors worked by hand (K = T + 273, Pd = P − Pv, Rankine = 1,8·T + 491,67), each step
// written out; the last digits rounded.
//
// Cold and high: T = −5 °C, P = 850 hPa, Pv = 2 hPa → K = 268, Pd = 848, Rankine = 482,67.
//   990/848 = 1.167452830189, √(268/298) = 0.948329509749
//   SAE 1990: 1.18 × 1.167452830189 × 0.948329509749 − 0.18 = 1.306417... − 0.18 = 1.126413364727
//   SAE 2004: 1.176 × 1.167452830189 × 0.948329509749 − 0.176 = 1.125984844847
//   ISO 1585: 1.167452830189^1.2 × (268/298)^0.6 = 1.204168357358 × 0.938320312622
//             = 1.129895629526
//   DIN 70020: 1013/850 × √(268/293) = 1.191764705882 × 0.956386829645 = 1.139788068741
//   SAE J607: 1013.25/848 × √(482.67/519.67) = 1.194870283019 × 0.963743207419 = 1.151548119006
// Standard: T = 25 °C, P = 1000 hPa, Pv = 10 hPa → K = 298, Pd = 990, Rankine = 536,67: the SAE
// and ISO references themselves.
//   SAE 1990: 1.18 × 1 × 1 − 0.18 = 1; SAE 2004: 1.176 − 0.176 = 1; ISO 1585: 1^1.2 × 1^0.6 = 1
//   DIN 70020: 1013/1000 × √(298/293) = 1.013 × 1.008496329402 = 1.021606781684
//   SAE J607: 1013.25/990 × √(536.67/519.67) = 1.023484848485 × 1.016224910100 = 1.040090798141
// Hot and humid: T = 35 °C, P = 1005 hPa, Pv = 40 hPa → K = 308, Pd = 965, Rankine = 554,67.
//   990/965 = 1.025906735751, √(308/298) = 1.016640077402
//   SAE 1990: 1.18 × 1.025906735751 × 1.016640077402 − 0.18 = 1.050713925825
//   SAE 2004: 1.176 × 1.025906735751 × 1.016640077402 − 0.176 = 1.050542014212
//   ISO 1585: 1.025906735751^1.2 × (308/298)^0.6 = 1.031168071969 × 1.020001173597
//             = 1.051792643584
//   DIN 70020: 1013/1005 × √(308/293) = 1.007960199005 × 1.025277786382 = 1.033439201597
//   SAE J607: 1013.25/965 × √(554.67/519.67) = 1.05 × 1.033126533358 = 1.084782860026
struct FactorCase {
  Weather weather;
  S standard;
  double factor;
};

constexpr Weather kColdHigh{-5, 850, 2};
constexpr Weather kStandard{25, 1000, 10};
constexpr Weather kHotHumid{35, 1005, 40};

const FactorCase kFactors[] = {
    {kColdHigh, S::kNone, 1},
    {kColdHigh, S::kSae1990, 1.126413364727},
    {kColdHigh, S::kSae2004, 1.125984844847},
    {kColdHigh, S::kIso1585, 1.129895629526},
    {kColdHigh, S::kDin70020, 1.139788068741},
    {kColdHigh, S::kSaeJ607, 1.151548119006},
    {kStandard, S::kNone, 1},
    {kStandard, S::kSae1990, 1},
    {kStandard, S::kSae2004, 1},
    {kStandard, S::kIso1585, 1},
    {kStandard, S::kDin70020, 1.021606781684},
    {kStandard, S::kSaeJ607, 1.040090798141},
    {kHotHumid, S::kNone, 1},
    {kHotHumid, S::kSae1990, 1.050713925825},
    {kHotHumid, S::kSae2004, 1.050542014212},
    {kHotHumid, S::kIso1585, 1.051792643584},
    {kHotHumid, S::kDin70020, 1.033439201597},
    {kHotHumid, S::kSaeJ607, 1.084782860026},
};

TEST(CorrectionStandard, EachFactorIsTheHandWorkedOneAtThreeWeathers) {
  for (const FactorCase& c : kFactors) {
    SCOPED_TRACE(std::string(StandardName(c.standard)) + " at " +
                 std::to_string(c.weather.temperatureC) + " °C");
    EXPECT_NEAR(CorrectionFactor(c.standard, c.weather), c.factor, 1e-6);
    // A curve keeps the factor in single precision, as the SAE factor always was.
    EXPECT_NEAR(CurveCorrection::Of(c.standard, c.weather).factor, c.factor, 1e-6);
  }
}

TEST(CorrectionStandard, DinReadsAFewPercentAboveSaeAtOrdinaryWeather) {
  // 20 °C, 1013 hPa, 15 hPa of vapour: 1013/1013 × √(293/293) against
  // 1,18 × 990/998 × √(293/298) − 0,18 = 0,980680, 2 % apart.
  const Weather ordinary{20, 1013, 15};
  const double ratio =
      CorrectionFactor(S::kDin70020, ordinary) / CorrectionFactor(S::kSae1990, ordinary);
  EXPECT_NEAR(ratio, 1 / 0.980680, 1e-5);
}

TEST(CorrectionStandard, NamesAndLabelsGoBothWays) {
  for (S standard : kCorrectionStandards)
    EXPECT_EQ(StandardFromName(StandardName(standard)), standard);
  EXPECT_EQ(StandardFromName("sae"), std::nullopt);
  EXPECT_EQ(StandardFromName("DIN70020"), std::nullopt);
  EXPECT_EQ(StandardLabel(S::kIso1585), "CEE 80/1269 – ISO 1585");
  EXPECT_EQ(StandardLabel(S::kSaeJ607), "SAE J607 (STD)");
}

TEST(CorrectionStandard, LegendSaysTheStandardAndTheWeather) {
  EXPECT_EQ(CorrectionLegendSuffix(CurveCorrection::Of(S::kDin70020, {18, 1002, 12})),
            " – DIN 70020, 18 °C, 1002 hPa");
  EXPECT_EQ(CorrectionLegendSuffix(CurveCorrection::Of(S::kNone, {18, 1002, 12})), "");
  EXPECT_EQ(CorrectionDescription(CurveCorrection::Of(S::kSae2004, {21.5, 990, 12})),
            "SAE J1349 (2004), 21,5 °C, 990 hPa");
}

TEST(CorrectionStandard, AirWithoutDryPressureIsRefusedWhereTheStandardNeedsIt) {
  const Weather saturated{20, 50, 50};
  EXPECT_THROW(CorrectionFactor(S::kSae1990, saturated), DivisionByZeroError);
  EXPECT_THROW(CorrectionFactor(S::kIso1585, saturated), DivisionByZeroError);
  EXPECT_THROW(CorrectionFactor(S::kSaeJ607, saturated), DivisionByZeroError);
  EXPECT_THROW(CorrectionFactor(S::kDin70020, {20, 0, 0}), DivisionByZeroError);
  EXPECT_THROW(CorrectionFactor(S::kDin70020, {-273, 1000, 0}), DivisionByZeroError);
  EXPECT_EQ(CorrectionFactor(S::kNone, saturated), 1);
}

TEST(CorrectionStandard, StoredFormGivesBackTheCorrection) {
  const CurveCorrection din = CurveCorrection::Of(S::kDin70020, {18, 1002, 12});
  EXPECT_EQ(ToStored(din), (vehicle::StoredCorrection{"din70020", 18, 1002, 12}));
  EXPECT_EQ(FromStored(ToStored(din)), din);
  EXPECT_EQ(FromStored({"din2000", 18, 1002, 12}), std::nullopt);
  EXPECT_EQ(FromStored({"sae1990", 18, 12, 12}), std::nullopt);  // no dry air
}

// Two uncorrected curves and a corrected one: each is drawn and read with its own factor, and
// the scale is that of the corrected values.
TEST(CorrectionStandard, EachCurveKeepsItsOwnFactorAndApplyingToAllRescales) {
  CurveSet set;
  set.r0 = 1000;
  set.rfin = 5000;
  for (int k = 0; k < 3; ++k) {
    set.columns[k] = {140};
    set.curveCount = k + 1;
    if (k == 2)
      set.corrections[2] = CurveCorrection::Of(S::kDin70020, {20, 921, 10});
    RaiseMaxima(set, k);
  }
  const double din = set.corrections[2].factor;
  EXPECT_NEAR(din, 1013.0 / 921, 1e-6);
  EXPECT_DOUBLE_EQ(EvaluateCurve(set, 0, 3000, Quantity::kTorque), 1400);
  EXPECT_DOUBLE_EQ(EvaluateCurve(set, 2, 3000, Quantity::kTorque), 1400 * din);
  EXPECT_FLOAT_EQ(set.maxTorque10, static_cast<float>(1400 * din));
  EXPECT_NEAR(set.peaks.torque10, 1400 * din, 1e-9);

  ApplyCorrectionToAll(set, CurveCorrection{});
  for (int k = 0; k < 3; ++k)
    EXPECT_DOUBLE_EQ(EvaluateCurve(set, k, 3000, Quantity::kTorque), 1400);
  EXPECT_FLOAT_EQ(set.maxTorque10, 1400);
  EXPECT_NEAR(set.peaks.torque10, 1400, 1e-9);
  EXPECT_EQ(NewestStoredCurve(set)->correction, (vehicle::StoredCorrection{"none", 20, 990, 50}));
}

}  // namespace
}  // namespace kelvra::power
