/*
 * Feeds FitCoastDown runs that it must refuse and checks that each throws CoastRefused with a
 * French message naming the fault. Most bad runs are the default car's simulated coast with one
 * change made to it. The last two tests cover ReadCoastRun, which turns "time;speed" text lines
 * into samples. Those tests check that it names the line it cannot read and that it takes both
 * decimal commas and decimal points.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "coast_runs.h"
#include "roadload/coast_fit.h"

namespace kelvra::roadload {
namespace {

using Samples = std::vector<CoastSample>;

// The default car's outward coast with the default settings: 125 km/h down to 15 km/h, a reading
// every 0.1 s.
Samples Coast() {
  return testing::SimulatedCoast(simulator::DefaultCar(), false);
}

struct Refusal {
  const char* name;
  std::function<Samples()> run;
  const char* message;
};

TEST(CoastRefusal, EachBadRunIsRefusedWithItsMessage) {
  // Each case pairs a maker of a bad run with a fragment its refusal message must contain.
  const Refusal refusals[] = {
      {"too short", [] { return testing::SimulatedCoast(simulator::DefaultCar(), false, 50); },
       "Décélération trop courte : "},
      {"braking in the middle",
       [] {
         Samples samples = Coast();
         // Four seconds of braking at 2 m/s² half way: the car loses 29 km/h more.
         const double from = samples[samples.size() / 2].seconds;
         for (CoastSample& s : samples)
           s.kmh = std::max(0.0, s.kmh - 7.2 * std::clamp(s.seconds - from, 0.0, 4.0));
         return samples;
       },
       "le conducteur a freiné ou passé un rapport"},
      {"speed rising",
       [] {
         Samples samples = Coast();
         // From the middle on, every reading jumps up by 10 km/h.
         for (std::size_t i = samples.size() / 2; i < samples.size(); ++i)
           samples[i].kmh += 10;
         return samples;
       },
       "la vitesse remonte"},
      {"one sample",
       [] {
         return Samples{{0, 120}};
       },
       "Un seul relevé de vitesse"},
      {"times not increasing",
       [] {
         Samples samples = Coast();
         // Index 20 is the 21st reading, and the message counts lines from one: "Ligne 21".
         samples[20].seconds = samples[19].seconds;
         return samples;
       },
       "Ligne 21 : le temps"},
      {"speed not decreasing",
       [] {
         return Samples{{0, 80}, {1, 80}, {2, 80}};
       },
       "La vitesse ne décroît pas"},
  };
  for (const Refusal& refusal : refusals) {
    try {
      // The same effective mass is passed for every case; only the run varies.
      FitCoastDown(refusal.run(), 1238);
      // Reached only if the fit returned instead of throwing.
      ADD_FAILURE() << refusal.name << ": accepted";
    } catch (const CoastRefused& error) {
      EXPECT_NE(std::string(error.what()).find(refusal.message), std::string::npos)
          << refusal.name << ": " << error.what();
    }
  }
}

TEST(CoastRefusal, ALineThatIsNotTimeAndSpeedIsNamed) {
  try {
    ReadCoastRun({"0;120", "0,1;119", "0,2 119"}, std::vector<std::size_t>{1, 2, 4});
    ADD_FAILURE() << "accepted";
  } catch (const CoastRefused& error) {
    EXPECT_NE(std::string(error.what()).find("Ligne 4 : « 0,2 119 »"), std::string::npos)
        << error.what();
  }
}

TEST(CoastRefusal, RunTextWithDecimalCommasReadsAsSamples) {
  // "10,5" and "100.25" are both read as decimals.
  const auto samples = ReadCoastRun({"0;125", "10,5;97", "60;40", "100.25;21"});
  ASSERT_EQ(samples.size(), 4u);
  EXPECT_DOUBLE_EQ(samples[1].seconds, 10.5);
  EXPECT_DOUBLE_EQ(samples[3].seconds, 100.25);
  EXPECT_DOUBLE_EQ(samples[3].kmh, 21);
}

}  // namespace
}  // namespace kelvra::roadload
