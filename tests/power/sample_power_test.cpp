#include "power/sample_power.h"

#include <gtest/gtest.h>

#include "common/errors.h"

namespace kelvra::power {
namespace {

RoadLoad Load(float loss) {
  RoadLoad load;
  load.constants.aeroCoefficient = 0.01f;
  load.constants.rollingCoefficient = 50;
  load.constants.inertiaCoefficient = 100;
  load.constants.transmissionLoss = loss;
  load.tyreCircumference = 2;
  load.wheelMass = 10;
  load.rotatingInertia = 0.5f;
  return load;
}

// 30 km/h gaining 10 km/h per s: 31,77 kW of road load (drag, rolling, the car's inertia), 463 W
// spinning up the four wheels (2 × 10 kg × 2,78 m/s² × 8,33 m/s) and 16449 W spinning up the
// engine (0,5 kg·m² × 314,16 rad/s × 104,72 rad/s²).
TEST(SamplePowerTest, WheelsAfterTheLossesAndTheEngineBeforeThem) {
  const PowerSample sample{0, 3000, 1000, 0, 0};
  EXPECT_NEAR(SamplePower(sample, 10, Load(0)), (31770 + 462.963 + 16449.34) * kCvPerKw * 1e-3,
              1e-4);
  // The road and the wheels go through the transmission, the engine's own inertia does not.
  EXPECT_NEAR(SamplePower(sample, 10, Load(0.2f)),
              ((31770 + 462.963) / 0.8 + 16449.34) * kCvPerKw * 1e-3, 1e-4);
  // The wheels' radius does not enter: a disc's inertia and its turning speed cancel it.
  RoadLoad otherTyres = Load(0.2f);
  otherTyres.tyreCircumference = 0;
  EXPECT_EQ(SamplePower(sample, 10, otherTyres), SamplePower(sample, 10, Load(0.2f)));
}

// The first form: the road term divided by (1 - loss), the rotating one multiplied by the loss,
// the wheels through the circumference where the radius belongs.
TEST(SamplePowerTest, FirstFormAsEarlierVersionsComputedIt) {
  const PowerSample sample{0, 3000, 1000, 0, 0};
  RoadLoad load = Load(0.2f);
  load.rotating = RotatingTerms::kFirstForm;
  // Road 53,9939 cv plus rotating 4,5556 cv (wheels 304 W, engine 16449 W, times 0,2).
  EXPECT_NEAR(SamplePower(sample, 10, load), 58.549505, 1e-4);
  load.tyreCircumference = 0;
  EXPECT_THROW(SamplePower(sample, 10, load), DivisionByZeroError);
}

TEST(SamplePowerTest, TorqueReadsBackThroughTheCurveConstant) {
  EXPECT_EQ(SampleTorque10(1000, 7021), 1000);
  EXPECT_EQ(SampleTorque10(1234, 3000), 2887);  // 2887,9... truncated
  EXPECT_THROW(SampleTorque10(100, 0), DivisionByZeroError);
  EXPECT_THROW(SamplePower({0, 3000, 1000, 0, 0}, 10, Load(1)), DivisionByZeroError);
}

}  // namespace
}  // namespace kelvra::power
