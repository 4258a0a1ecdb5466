/*
 * Checks that power, torque and speed conversions match the named units both ways, that a
 * comma-separated word list picks the display units, and that curve statistics texts in any unit
 * convert back to the cv and N·m figures. FlatTorque gives a one-curve set with fixed peaks, and
 * Leading reads the number that opens a statistics text so that it can go back through CvFromPower
 * or NmFromTorque.
 */
#include "power/units.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "power/curve_statistics.h"

namespace kelvra::power {
namespace {

// 1 cv = 735,5 W, 1 hp = 745,7 W, 1 lb·ft = 0,3048 m × 4,4482216152605 N, 1 mph = 1,609344 km/h.
TEST(Units, ConversionsUseTheNamedUnits) {
  EXPECT_NEAR(PowerFromCv(100, PowerUnit::kKw), 73.55, 1e-12);
  EXPECT_NEAR(PowerFromCv(100, PowerUnit::kHp), 73550 / 745.7, 1e-12);
  // Cv is the unit the figures are kept in, so the conversion is exact.
  EXPECT_EQ(PowerFromCv(100, PowerUnit::kCv), 100);
  EXPECT_NEAR(TorqueFromNm(100, TorqueUnit::kLbFt), 100 / (0.3048 * 4.4482216152605), 1e-9);
  EXPECT_NEAR(SpeedFromKmh(160.9344, SpeedUnit::kMph), 100, 1e-12);
  // Converting into each unit and back must return the starting value.
  for (PowerUnit unit : {PowerUnit::kCv, PowerUnit::kKw, PowerUnit::kHp})
    EXPECT_NEAR(CvFromPower(PowerFromCv(123.4, unit), unit), 123.4, 1e-12);
  EXPECT_NEAR(NmFromTorque(TorqueFromNm(210, TorqueUnit::kLbFt), TorqueUnit::kLbFt), 210, 1e-12);
  EXPECT_NEAR(KmhFromSpeed(SpeedFromKmh(130, SpeedUnit::kMph), SpeedUnit::kMph), 130, 1e-12);
}

TEST(Units, CommandLineWordsChooseEachQuantityOnce) {
  EXPECT_EQ(ParseUnits("hp,lbft,mph"), (Units{PowerUnit::kHp, TorqueUnit::kLbFt, SpeedUnit::kMph}));
  // A quantity not named keeps its default, N·m or km/h, and the words may come in any order.
  EXPECT_EQ(ParseUnits("kw"), (Units{PowerUnit::kKw, TorqueUnit::kNm, SpeedUnit::kKmh}));
  EXPECT_EQ(ParseUnits("mph,cv"), (Units{PowerUnit::kCv, TorqueUnit::kNm, SpeedUnit::kMph}));
  // Refused: empty text, an unknown word, two power units, an empty item, upper case and a
  // trailing comma.
  for (const char* bad : {"", "ch", "hp,kw", "hp,,nm", "HP", "nm,"})
    EXPECT_EQ(ParseUnits(bad), std::nullopt) << bad;
}

// The texts built from this set are expected to name 6000 tr/mn for maximum power and 4000 tr/mn
// for maximum torque.
CurveSet FlatTorque() {
  CurveSet set;
  set.columns[0] = {200};
  set.curveCount = 1;
  set.r0 = 1000;
  set.rfin = 6000;
  set.peaks = {1680, 2000, 6000, 4000, 2000};
  return set;
}

// The leading number of a statistics text ("166hp (123kW) - 6000tr/mn" gives 166).
double Leading(const std::string& text) {
  std::string number;
  for (char c : text) {
    // Reading stops at the first character that is neither a digit nor a comma, so "147lb·ft -
    // 4000tr/mn" gives "147", and the comma becomes a point for strtod.
    if ((c < '0' || c > '9') && c != ',')
      break;
    number += c == ',' ? '.' : c;
  }
  return std::strtod(number.c_str(), nullptr);
}

// Every figure shown in each unit, converted back, is the one shown in cv and N·m (within the
// whole unit the texts are truncated to).
TEST(Units, StatisticsInEachUnitConvertBackToTheSameFigures) {
  const CurveSet set = FlatTorque();
  const StatisticsTexts plain = CurveStatisticsTexts(set, 1998);
  EXPECT_EQ(plain.maxPower, "168cv (123kW) - 6000tr/mn");
  for (PowerUnit power : {PowerUnit::kCv, PowerUnit::kKw, PowerUnit::kHp}) {
    for (TorqueUnit torque : {TorqueUnit::kNm, TorqueUnit::kLbFt}) {
      const Units units{power, torque, SpeedUnit::kKmh};
      const StatisticsTexts t = CurveStatisticsTexts(set, 1998, units);
      const std::string powerLabel(PowerUnitLabel(power));
      SCOPED_TRACE(t.maxPower + " / " + t.maxTorque);
      // The tolerance is one whole displayed unit expressed in cv, because the texts truncate to
      // whole units.
      EXPECT_NEAR(CvFromPower(Leading(t.maxPower), power), Leading(plain.maxPower),
                  CvFromPower(1, power));
      EXPECT_NE(t.maxPower.find(powerLabel), std::string::npos);
      EXPECT_NE(t.maxPower.find(" - 6000tr/mn"), std::string::npos);
      EXPECT_NEAR(NmFromTorque(Leading(t.maxTorque), torque), Leading(plain.maxTorque),
                  NmFromTorque(1, torque));
      EXPECT_NE(t.maxTorque.find(" - 4000tr/mn"), std::string::npos);
      EXPECT_NEAR(CvFromPower(Leading(t.specificPower), power), Leading(plain.specificPower),
                  CvFromPower(1, power));
      EXPECT_NEAR(NmFromTorque(Leading(t.specificTorque), torque), Leading(plain.specificTorque),
                  NmFromTorque(1, torque));
      // This figure is held to a tenth of a unit, which is tighter than the other checks.
      EXPECT_NEAR(CvFromPower(Leading(t.meanEffectivePower), power),
                  Leading(plain.meanEffectivePower), CvFromPower(0.1, power));
      // The figures without a unit do not move.
      EXPECT_EQ(t.elasticity, plain.elasticity);
      EXPECT_EQ(t.meanPressure, plain.meanPressure);
      EXPECT_EQ(t.fillFactor, plain.fillFactor);
    }
  }
  // 2000 in the torque column, read back in lb·ft and truncated, is shown as 147.
  EXPECT_EQ(CurveStatisticsTexts(set, 1998, {PowerUnit::kHp, TorqueUnit::kLbFt, SpeedUnit::kKmh})
                .maxTorque,
            "147lb·ft - 4000tr/mn");
}

}  // namespace
}  // namespace kelvra::power
