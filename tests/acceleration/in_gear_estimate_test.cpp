/*
 * Tests PlanInGearTime, which checks the typed start speed, end speed and gear against the gear
 * speeds and engine-speed rows and returns either a plan or a message, and InGearTime, which turns
 * a plan plus a diagram's per-gear acceleration table into a time text ending in "s".
 * ThirdGearAt30 builds inputs with gears of 10 to 50 km/h per 1000 tr/mn, a sixth at 0, and rows
 * from 1000 to 6000 tr/mn. The timing tests use the constant-torque fixture, so the expected time
 * is the speed gap over a constant acceleration.
 */
#include "acceleration/in_gear_estimate.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/number_text.h"
#include "diagram_fixture.h"

namespace kelvra::acceleration {
namespace {

EstimateInputs ThirdGearAt30(const std::string& from, const std::string& to,
                             const std::string& gear = "3") {
  EstimateInputs in;
  in.startSpeed = from;
  in.endSpeed = to;
  in.gear = gear;
  in.gearSpeedTexts = {"10", "20", "30", "40", "50", "0"};
  // Six rows, from 1000 to 6000 tr/mn, give third gear (30 per 1000) a range of 30 to 180 km/h.
  for (int rpm = 1000; rpm <= 6000; rpm += 1000)
    in.engineSpeeds.push_back(std::to_string(rpm));
  return in;
}

TEST(InGearEstimate, SpeedsMustLieInTheGearsRangeAndIncrease) {
  struct Case {
    const char* from;
    const char* to;
    const char* message;
  };
  const Case cases[] = {
      {"80", "120", ""},
      {"30", "180", ""},
      {"20", "120", kInvalidSpeedsMessage},  // below 1000 tr/mn in third
      {"80", "181", kInvalidSpeedsMessage},  // above 6000 tr/mn
      {"120", "80", kInvalidSpeedsMessage},
      {"80", "80", kInvalidSpeedsMessage},
      {"x", "120", kInvalidSpeedsMessage},  // 0 km/h
      {"80", "x", kInvalidSpeedsMessage},   // 1000 km/h
  };
  // The refusal names the speeds the third gear covers on 1000 to 6000 tr/mn.
  const std::string range = std::string(kInvalidSpeedsMessage) + " : de 30 à 180 km/h en 3è";
  for (const Case& c : cases) {
    const EstimatePlan plan = PlanInGearTime(ThirdGearAt30(c.from, c.to));
    // An empty message in a case means accepted. Every refused case must give the whole range
    // text, not the bare kInvalidSpeedsMessage.
    EXPECT_EQ(plan.message, *c.message == 0 ? std::string() : range) << c.from << " " << c.to;
  }
  const EstimatePlan plan = PlanInGearTime(ThirdGearAt30("80", "120"));
  // The plan's gear is zero-based: the typed "3" gives 2, whose gear speed is 30.
  EXPECT_EQ(plan.gear, 2);
  EXPECT_EQ(plan.speedPer1000, 30);
}

TEST(InGearEstimate, GearMustBeOneOfTheDefinedGears) {
  // Refused are "6", whose gear speed here is 0, "7", which lies past the six gear texts, and
  // texts that are not a gear number.
  for (const char* gear : {"6", "7", "x", "0", "-1"})
    EXPECT_EQ(PlanInGearTime(ThirdGearAt30("80", "120", gear)).message, kInvalidGearMessage)
        << gear;
  // The first gear (10 to 60 km/h) and the fifth (50 to 300 km/h) are accepted at their low ends.
  EXPECT_EQ(PlanInGearTime(ThirdGearAt30("10", "20", "1")).message, "");
  EXPECT_EQ(PlanInGearTime(ThirdGearAt30("50", "100", "5")).message, "");
  EstimateInputs empty = ThirdGearAt30("80", "120");
  empty.engineSpeeds.clear();
  // With no engine-speed rows there is no range to check against, and the plan gives kNoDataLine.
  EXPECT_EQ(PlanInGearTime(empty).message, kNoDataLine);
}

TEST(InGearEstimate, ConstantAccelerationTakesTheSpeedGapOverTheAcceleration) {
  const DiagramInputs in = test::ConstantTorque("150", "30");
  AccelerationDiagram diagram;
  diagram.Compute(in);
  const double a = test::ConstantTorqueAcceleration(150, 30, in.constants.vehicleMass);
  // Column 2 is third gear. Under constant torque its acceleration must match the analytic value
  // before any time is checked.
  ASSERT_NEAR(diagram.GearAccelTable()[10][2], a, 1e-4);
  for (auto [from, to] : {std::pair{"80", "120"}, {"40", "170"}, {"100", "101"}}) {
    // Fields in order: start speed, end speed, gear, gear speed texts, engine speeds.
    const EstimatePlan plan = PlanInGearTime({from, to, "3", in.gearSpeedTexts, in.rows.speeds});
    ASSERT_EQ(plan.message, "");
    const std::string text = InGearTime(plan, in.rows.speeds, diagram.GearAccelTable());
    ASSERT_TRUE(text.ends_with("s")) << text;
    // Drops the trailing "s" and reads the rest as a French-format number.
    const double shown = ParseReal(text.substr(0, text.size() - 1));
    const double exact = (plan.endKmh - plan.startKmh) / (3.6 * a);
    // The shown time is the exact one cut down to tenths. For example, 9,87 s is expected as 9,8
    // s, within 0.1 of it.
    EXPECT_NEAR(shown, std::floor(exact * 10) / 10, 0.1 + 1e-9) << text;
    // Never above the exact time by more than rounding slack.
    EXPECT_LE(shown, exact + 0.01) << text;
  }
}

TEST(InGearEstimate, AccelerationThatNeverGetsThereStopsAtSixtySeconds) {
  // A torque of 0,5 gives an acceleration too small to go from 80 to 170 km/h within the limit, so
  // the result is capped at "60s".
  DiagramInputs in = test::ConstantTorque("0,5", "30");
  AccelerationDiagram diagram;
  diagram.Compute(in);
  const EstimatePlan plan = PlanInGearTime({"80", "170", "3", in.gearSpeedTexts, in.rows.speeds});
  EXPECT_EQ(InGearTime(plan, in.rows.speeds, diagram.GearAccelTable()), "60s");
}

}  // namespace
}  // namespace kelvra::acceleration
