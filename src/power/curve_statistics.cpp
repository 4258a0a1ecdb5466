/*
 * Turns a CurveSet's peaks and the newest curve's power into the texts of the statistics group.
 * CurveStatisticsTexts first computes every ratio through Divide, which throws DivisionByZeroError
 * with a message naming the cause, so a failure leaves no partial texts; only after that does it
 * format. The figures combine set.peaks, as RaiseMaxima leaves them over all curves, with
 * NewestPower's sampling of the newest curve alone. Whole and MaxPowerText hold formatting shared
 * by several texts.
 */
#include "power/curve_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/errors.h"
#include "common/number_text.h"
#include "common/truncation.h"

namespace kelvra::power {
namespace {

// Tenths of cv to kW: 1/13.6.
constexpr double kKwPerTenthCv = 0.07352941176470588;

// Whole numbers in decimal; one beyond 64 bits (a displacement typed as 1E-20) in the general
// format rather than a wrapped integer.
std::string Whole(double value) {
  // Truncates toward zero: 12.9 gives "12" and -12.9 gives "-12". The 9e18 bound stays below the
  // int64 limit of about 9.22e18, so TruncToInt64 gets a value it can hold.
  const double whole = std::trunc(value);
  if (std::fabs(whole) < 9e18)
    return FormatInteger(TruncToInt64(whole));
  return FormatGeneral(whole);
}

constexpr const char* kNoDisplacementMessage =
    "Cylindrée (cm^3) : 0 ne convient pas : la puissance et le couple spécifiques se "
    "rapportent à la cylindrée. Tapez la cylindrée du moteur (par exemple 1600), puis "
    "sélectionnez le véhicule à nouveau.";
constexpr const char* kFlatCurveMessage =
    "La courbe n'a ni couple ni puissance au-dessus de 0 : le régime du relevé ne monte pas "
    "(régime constant, ou relevé d'un autre rapport). Choisissez le relevé d'un essai à pleine "
    "charge où le régime monte.";

// Every division of the statistics goes through here, and the message tells the user which input
// made the divisor zero.
double Divide(double dividend, double divisor, const char* message) {
  if (divisor == 0)
    throw DivisionByZeroError(message);
  return dividend / divisor;
}

}  // namespace

std::string MaxPowerText(double power10, int rpm, PowerUnit unit) {
  const std::string speed = " - " + FormatInteger(rpm) + "tr/mn";
  // The cv figures keep the kW they always showed beside them (1/13,6).
  if (unit == PowerUnit::kCv)
    return Whole(power10 * 0.1) + "cv (" + Whole(power10 * kKwPerTenthCv) + "kW)" + speed;
  const std::string kw = Whole(PowerFromCv(power10 * 0.1, PowerUnit::kKw)) + "kW";
  if (unit == PowerUnit::kKw)
    return kw + speed;
  // Other units show their own figure first, with kW in brackets.
  return Whole(PowerFromCv(power10 * 0.1, unit)) + std::string(PowerUnitLabel(unit)) + " (" + kw +
         ")" + speed;
}

NewestCurvePower NewestPower(const CurveSet& set) {
  NewestCurvePower result;
  // With no curve, newest is -1 and EvaluateCurve returns 0 at each step. peak10 then stays 0, and
  // the later division by it throws the flat-curve message.
  const int newest = set.curveCount - 1;
  // The loop includes rfin: r0 1000 and rfin 1050 sample 1000, 1010 … 1050, which is six steps.
  // After Clear (r0 32000, rfin 0) there are no steps.
  for (std::int64_t rpm = static_cast<std::int64_t>(set.r0); rpm <= set.rfin; rpm += 10) {
    const double power = EvaluateCurve(set, newest, static_cast<int>(rpm), Quantity::kPower);
    result.peak10 = std::max(result.peak10, power);
    result.sum10 += power;
    ++result.steps;
  }
  return result;
}

StatisticsTexts CurveStatisticsTexts(const CurveSet& set, double displacement, const Units& units) {
  const CurvePeaks& p = set.peaks;
  const double litres = displacement * 0.001;
  // Worked: power peak at 6000, torque peak at 4000, 130.0 N·m at the power peak and a peak of
  // 150.0 N·m. 6000 × 100 / 4000 = 150, × 1300 = 195000, / 1500 = 130, truncated, then × 0.01
  // gives 1.3.
  const double elasticity =
      std::trunc(Divide(Divide(p.rpmAtMaxPower * 100.0, p.rpmAtMaxTorque, kFlatCurveMessage) *
                            p.torqueAtMaxPower10,
                        p.torque10, kFlatCurveMessage)) *
      0.01;
  const double ratioAtPower = Divide(100 * p.torqueAtMaxPower10, p.torque10, kFlatCurveMessage);
  // Truncated to tenths of bar: torque10 1500 at 1600 cm³ gives 1500 × 1.256 / 16 = 117.75, then
  // 117, then 11.7.
  const double meanPressure =
      std::trunc(Divide(p.torque10 * 1.256, displacement * 0.01, kNoDisplacementMessage)) * 0.1;
  const double powerPerLitre = Divide(0.1 * p.power10, litres, kNoDisplacementMessage);
  const double kwPerLitre = Divide(kKwPerTenthCv * p.power10, litres, kNoDisplacementMessage);
  const double torquePerLitre = Divide(0.1 * p.torque10, litres, kNoDisplacementMessage);

  const NewestCurvePower newest = NewestPower(set);
  const double peak = newest.peak10;
  const double sum = newest.sum10;
  const int steps = newest.steps;
  // This is the newest curve's mean power over its peak, sum / peak / steps. The inner division
  // runs first, so a zero peak throws before the step count is checked.
  const float ratio =
      static_cast<float>(Divide(Divide(sum, peak, kFlatCurveMessage), steps, kFlatCurveMessage));

  // Every Divide has passed by this point; what follows only formats.
  StatisticsTexts t;
  t.maxPower = MaxPowerText(p.power10, p.rpmAtMaxPower, units.power);
  const bool nm = units.torque == TorqueUnit::kNm;
  // "Nm" as the statistics always wrote it.
  const std::string torqueUnit = nm ? "Nm" : std::string(TorqueUnitLabel(units.torque));
  t.maxTorque = Whole(TorqueFromNm(p.torque10 * 0.1, units.torque)) + torqueUnit + " - " +
                FormatInteger(p.rpmAtMaxTorque) + "tr/mn";
  t.elasticity = FormatGeneral(elasticity);
  t.torqueAtPowerRatio = Whole(ratioAtPower) + "%";
  t.meanPressure = FormatGeneral(meanPressure) + "bar";
  // Mirrors MaxPowerText per litre: cv with kW beside it, kW alone, or another unit with kW in
  // brackets.
  if (units.power == PowerUnit::kCv) {
    t.specificPower = Whole(powerPerLitre) + "cv/L (" + Whole(kwPerLitre) + "kW/L)";
  } else {
    const std::string kw = Whole(PowerFromCv(powerPerLitre, PowerUnit::kKw)) + "kW/L";
    t.specificPower = units.power == PowerUnit::kKw
                          ? kw
                          : Whole(PowerFromCv(powerPerLitre, units.power)) +
                                std::string(PowerUnitLabel(units.power)) + "/L (" + kw + ")";
  }
  t.specificTorque = Whole(TorqueFromNm(torquePerLitre, units.torque)) + torqueUnit + "/L";
  t.fillFactor = Whole(ratio * 100.0) + "%";
  // Worked: ratio 0.8 with a peak of 1000 tenths gives 800, truncated and × 0.1, which is "80cv".
  // fillFactor shows the same ratio as "80%".
  t.meanEffectivePower =
      units.power == PowerUnit::kCv
          ? FormatGeneral(std::trunc(ratio * peak) * 0.1) + "cv"
          : FormatGeneral(std::trunc(PowerFromCv(ratio * peak, units.power)) * 0.1) +
                std::string(PowerUnitLabel(units.power));
  return t;
}

}  // namespace kelvra::power
