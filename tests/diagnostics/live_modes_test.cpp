/*
 * Checks the live modes of the diagnostics screen through DiagnosticsRig. Starting power,
 * consumption or performance ticks that mode's rows and locks the row list, the visualisation
 * button and the other modes; stopping gives back the user's ticks. Answers fed to the rig then
 * drive the consumption figures, live torque and power from a fitted curve, the atmospheric
 * pressure and the boost chart, while Requests shows what was sent. The pure functions for litres
 * per hour and chart seconds are checked on worked numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/number_text.h"
#include "diagnostics/consumption.h"
#include "diagnostics/live_chart_feed.h"
#include "diagnostics_rig.h"
#include "power/curve_set.h"

namespace kelvra::testing {
namespace {

using diagnostics::DiagnosticsStation;

// One vehicle setup per instance: the three flags pick the fuel, the air flow sensor and the load
// radio, button picks the mode to start, and rows are the rows that mode must tick.
struct ModeCase {
  const char* name;
  bool diesel;
  bool airFlow;
  bool clv;
  int button;  // 15 power, 16 consumption, 18 performance
  diagnostics::LiveMode mode;
  std::vector<int> rows;
};

class LiveModeRows : public ::testing::TestWithParam<ModeCase> {};

TEST_P(LiveModeRows, StartChecksItsRowsAndLocksThemStopGivesBackTheUsersTicks) {
  const ModeCase& c = GetParam();
  DiagnosticsRig rig;
  rig.diag.vehicle.diesel.SetChecked(c.diesel);
  // A false flag checks the other radio button of its pair by name instead of unchecking the first
  // one.
  if (!c.diesel)
    rig.diag.window.Get<form::RadioButton>("rbRTess").SetChecked(true);
  if (c.airFlow) {
    rig.diag.vehicle.airFlow.SetChecked(true);
  } else {
    rig.diag.window.Get<form::RadioButton>("rbRTnoMAF").SetChecked(true);
  }
  if (c.clv) {
    rig.diag.vehicle.loadIsClv.SetChecked(true);
  } else {
    rig.diag.window.Get<form::RadioButton>("rbRTATP").SetChecked(true);
  }
  rig.ToggleRows({1, 5});  // the user's own rows, set aside while the mode runs
  // Any code other than 15 or 16 falls through to the performance toggle.
  form::Button& own = c.button == 15   ? rig.modes.power
                      : c.button == 16 ? rig.modes.consumption
                                       : rig.perf.toggle;
  const std::string idle = own.Caption();
  rig.Click(own);

  // The mode's rows replace the user's 1 and 5 entirely instead of being added to them.
  EXPECT_EQ(rig.CheckedRows(), c.rows);
  EXPECT_EQ(rig.live.liveMode, c.mode);
  EXPECT_EQ(own.Caption(), "Stopper");
  EXPECT_TRUE(rig.state.diagDisplayOn);
  EXPECT_FALSE(rig.visualise.Enabled());
  EXPECT_FALSE(rig.pidList.ItemEnabled(0));
  // Only the running mode's button stays enabled, so no other mode can be clicked while it runs.
  for (form::Button* other : {&rig.modes.power, &rig.modes.consumption, &rig.perf.toggle})
    EXPECT_EQ(other->Enabled(), other == &own) << other->Name();
  // Starting sends the first polled row straight away; the others follow one per answer.
  EXPECT_EQ(rig.Requests().size(), 1u);

  rig.Click(own);
  // Stopping restores the ticks that were set aside, not the mode's rows.
  EXPECT_EQ(rig.CheckedRows(), (std::vector<int>{1, 5}));
  EXPECT_EQ(rig.live.liveMode, diagnostics::LiveMode::None);
  EXPECT_EQ(own.Caption(), idle);
  EXPECT_FALSE(rig.state.diagDisplayOn);
  EXPECT_TRUE(rig.visualise.Enabled());
  EXPECT_TRUE(rig.pidList.ItemEnabled(0));
  for (form::Button* button : {&rig.modes.power, &rig.modes.consumption, &rig.perf.toggle})
    EXPECT_TRUE(button->Enabled());
}

// Each case is named from its name field, so a failure shows which setup broke.
INSTANTIATE_TEST_SUITE_P(
    Modes, LiveModeRows,
    ::testing::Values(
        ModeCase{"DieselConso",
                 true,
                 true,
                 true,
                 16,
                 diagnostics::LiveMode::Consumption,
                 {2, 9, 12, 13}},
        ModeCase{"PetrolAirFlowConso",
                 false,
                 true,
                 true,
                 16,
                 diagnostics::LiveMode::Consumption,
                 {2, 9, 12}},
        ModeCase{"PetrolNoAirFlowConso",
                 false,
                 false,
                 true,
                 16,
                 diagnostics::LiveMode::Consumption,
                 {2, 7, 8, 9, 11}},
        ModeCase{"PowaClv", false, true, true, 15, diagnostics::LiveMode::Power, {0, 8}},
        ModeCase{"PowaAtp", false, true, false, 15, diagnostics::LiveMode::Power, {8, 13}},
        ModeCase{"Perfs", false, true, true, 18, diagnostics::LiveMode::Performance, {9}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Consumption, PetrolWithAirFlowExample) {
  diagnostics::ConsumptionParameters p;
  diagnostics::ConsumptionReadings r;
  r.airFlowGramsPerS = 10;
  const float c = diagnostics::LitresPerHour(p, r);
  // With default parameters, 10 g/s of air gives about 2.915 l/h; at 50 km/h that is 2.915 / 50 ×
  // 100 = 5.83 l/100 km, shown to a tenth as 5,8, and at standstill the dash.
  EXPECT_NEAR(c, 2.91518, 5e-6);
  EXPECT_EQ(diagnostics::LitresPer100Text(c, 50), "5,8");
  EXPECT_EQ(diagnostics::LitresPer100Text(c, 0), "—");
  // Diesel: the throttle scales it; without air flow sensor: speed-density.
  p.engine = diagnostics::EngineKind::Diesel;
  r.throttlePercent = 50;
  // The expected diesel value is written out as the same product, with the 50 % throttle entering
  // as the factor 0.5.
  EXPECT_NEAR(diagnostics::LitresPerHour(p, r), 150 * (10 / 29.0) / 16 * 0.5 * 3600 * 0.2 / 900,
              1e-5);
  p.engine = diagnostics::EngineKind::PetrolWithoutAirFlow;
  // The readings are replaced whole in aggregate order, so this line depends on the order of the
  // ConsumptionReadings fields.
  r = {0, 99, 3000, 25, 0, 0};
  const double m = 120 * (99 * 3000 / 60.0) / (298 * 8.314);
  EXPECT_NEAR(diagnostics::LitresPerHour(p, r), m * 0.9 * 1000 * 0.0005 / 14.6 * 3600 * 0.2 / 700,
              1e-4);
}

TEST(LiveModes, ConsumptionFromTheAnswersAndNoFigureAtRest) {
  DiagnosticsRig rig;
  rig.Click(rig.modes.consumption);  // petrol with air flow sensor: 9, 2, 12
  // 0x80 is the midpoint of the trim byte, hence no trim.
  rig.Answer("41 06 80");            // no trim
  rig.Answer("41 0D 32");            // 50 km/h
  // 0x03E8 is 1000 hundredths of a gram per second, that is 10 g/s, the same rate as in
  // PetrolWithAirFlowExample.
  rig.Answer("41 10 03 E8");         // 10 g/s
  // 2,9151765… l/h and 5,83035… l/100 km, shown to a hundredth and a tenth.
  EXPECT_EQ(rig.modes.litresPerHour.Caption(), "2,92");
  EXPECT_EQ(rig.modes.litresPer100.Caption(), "5,8");
  // A zero speed leaves litres per 100 km undefined, so the dash replaces the figure.
  rig.Answer("41 0D 00");
  EXPECT_EQ(rig.modes.litresPer100.Caption(), "—");
  // The start request plus one per answer: the three rows in turn, then round again.
  EXPECT_EQ(rig.Requests(), (std::vector<std::string>{"0106", "010D", "0110", "0106", "010D"}));
}

TEST(LiveModes, ABadSettingIsReportedOnceAndThePollingGoesOn) {
  DiagnosticsRig rig;
  rig.diag.vehicle.petrolDensity.SetText("abc");
  rig.Click(rig.modes.consumption);
  for (int i = 0; i < 4; ++i)
    rig.Answer("41 10 03 E8");
  // One start request and one per answer: the bad density does not stop the polling.
  EXPECT_EQ(rig.Requests().size(), 5u);
  ASSERT_EQ(rig.dialogs.errors.size(), 1u);
  EXPECT_EQ(rig.dialogs.errors[0],
            "« abc » n'est pas un nombre valide pour « Masse volumique Essence (g/l) » : la "
            "consommation instantanée n'est pas calculée tant qu'il n'est pas corrigé. La lecture "
            "des paramètres continue.");
  // The litres per hour keep their initial text because no figure is ever computed.
  EXPECT_EQ(rig.modes.litresPerHour.Caption(), "0");
}

TEST(LiveModes, LivePowerScalesCurveZeroByTheLoad) {
  DiagnosticsRig rig;
  power::CurveSet curves;
  // A flat torque of 100 N·m: 1000 tenths, the power follows from it.
  curves.columns[0] = {100.0};
  curves.ranges[0] = {2000, 6000};
  curves.curveCount = 1;
  curves.curveAvailable = true;
  rig.diag.live.modes.SetCurves(&curves);
  rig.Click(rig.modes.power);  // rows 8 and 0
  // 0x2EE0 is 12000, a quarter of which is 3000 tr/mn, well inside the 2000..6000 range.
  rig.Answer("41 0C 2E E0");   // 3000 tr/mn
  rig.Answer("41 04 80");      // 50,19… %
  // 0x80 is 128, each step being 100/255 of a percent: about 50.196 %.
  const double load = 128 * 0.3921568627450981;
  const double torque = power::EvaluateCurve(curves, 0, 3000, power::Quantity::kTorque);
  const double powerValue = power::EvaluateCurve(curves, 0, 3000, power::Quantity::kPower);
  // The expected figures repeat the computation: the curve's value at 3000 tr/mn times the load as
  // a float, truncated, then scaled by 0.001, which gives 50.196, shown to a tenth.
  EXPECT_NEAR(std::trunc(torque * static_cast<float>(load)) * 0.001, 50.196, 1e-9);
  EXPECT_NEAR(std::trunc(powerValue * static_cast<float>(load)) * 0.001, 21.448, 1e-9);
  EXPECT_EQ(rig.modes.torqueText.Caption(), "50,2");  // to a tenth
  EXPECT_EQ(rig.modes.powerText.Caption(), "21,4");
}

// The curve means nothing outside the engine speeds it was fitted on: at idle, or above the
// pull, no figure; none either once the mode stops.
TEST(LiveModes, LivePowerOnlyInsideTheCurvesEngineSpeedsAndClearedOnStop) {
  DiagnosticsRig rig;
  power::CurveSet curves;
  curves.columns[0] = {-0.01, 120.0, -3000.0};  // fitted on 2000..6000, absurd far below
  curves.ranges[0] = {2000, 6000};
  curves.curveCount = 1;
  curves.curveAvailable = true;
  rig.diag.live.modes.SetCurves(&curves);
  rig.Click(rig.modes.power);
  // 0x0BB8 is 3000, so 750 tr/mn: far below the fitted range, where the curve gives absurd values,
  // so both texts keep the dash.
  rig.Answer("41 0C 0B B8");  // 750 tr/mn
  rig.Answer("41 04 80");
  EXPECT_EQ(rig.modes.torqueText.Caption(), "—");
  EXPECT_EQ(rig.modes.powerText.Caption(), "—");
  for (const auto& [answer, inside] : {std::pair{"41 0C 1F 40", true},    // 2000
                                       std::pair{"41 0C 5D C0", true},    // 6000
                                       std::pair{"41 0C 5D C4", false}})  // 6001
  {
    rig.Answer(answer);
    // Both ends of the range count as inside: 2000 and 6000 give a figure, 6001 does not.
    EXPECT_EQ(rig.modes.torqueText.Caption() != "—", inside) << answer;
    EXPECT_EQ(rig.modes.powerText.Caption() != "—", inside) << answer;
    if (inside) {
      EXPECT_GT(ParseReal(rig.modes.torqueText.Caption()), 0) << answer;
    }
  }
  rig.Answer("41 0C 2E E0");
  EXPECT_NE(rig.modes.torqueText.Caption(), "—");
  // The second click stops the mode, which clears both texts back to the dash.
  rig.Click(rig.modes.power);
  EXPECT_EQ(rig.modes.torqueText.Caption(), "—");
  EXPECT_EQ(rig.modes.powerText.Caption(), "—");
}

// While a mode polls its own rows, the others show their last value greyed, not as live ones.
TEST(LiveModes, RowsNotPolledAreGreyed) {
  DiagnosticsRig rig;
  rig.ToggleRows({9});
  rig.Click(rig.visualise);
  // Only row 9 has been polled, so only its label is enabled; row 8 has never had a value.
  rig.Answer("41 0D 00");
  EXPECT_TRUE(rig.diag.panel.display.displays[9]->Enabled());
  EXPECT_FALSE(rig.diag.panel.display.displays[8]->Enabled());
  rig.Click(rig.visualise);
  rig.Click(rig.modes.power);  // rows 8 and 0
  rig.Answer("41 0C 2E E0");
  // Row 9 keeps the 0 it showed before the mode started, only greyed.
  EXPECT_EQ(rig.Display(9), "Vitesse (km/h) : 0");
  EXPECT_FALSE(rig.diag.panel.display.displays[9]->Enabled());
  EXPECT_TRUE(rig.diag.panel.display.displays[8]->Enabled());
  EXPECT_TRUE(rig.diag.panel.display.displays[0]->Enabled());
  rig.Click(rig.modes.power);  // stopped: nothing is polled, the user's row 9 is back
  EXPECT_EQ(rig.CheckedRows(), (std::vector<int>{9}));
  // Once stopped nothing is polled, so every label is greyed, the user's row 9 included.
  for (form::Label* display : rig.diag.panel.display.displays)
    EXPECT_FALSE(display->Enabled()) << display->Name();
}

TEST(LiveModes, WithoutACurvePowaPollsButKeepsItsTexts) {
  DiagnosticsRig rig;
  power::CurveSet none;
  rig.diag.live.modes.SetCurves(&none);
  rig.Click(rig.modes.power);
  rig.Answer("41 0C 2E E0");
  rig.Answer("41 04 80");
  // With an empty curve set the texts stay at 0 rather than the dash, while the polling goes on:
  // one start request plus one for each of the two answers.
  EXPECT_EQ(rig.modes.powerText.Caption(), "0");
  EXPECT_EQ(rig.modes.torqueText.Caption(), "0");
  EXPECT_EQ(rig.Requests().size(), 3u);
}

TEST(LiveModes, AutoThenTheManifoldAnswerSetsTheAtmosphericPressure) {
  DiagnosticsRig rig;
  EXPECT_EQ(rig.modes.atmosphere.Text(), "1070");
  rig.Click(rig.modes.barometer);
  ASSERT_EQ(rig.dialogs.messages.size(), 1u);
  // rfind at position 0 checks that the message starts with this warning.
  EXPECT_EQ(rig.dialogs.messages[0].rfind("Attention : pour la détermination automatique", 0), 0u);
  EXPECT_EQ(rig.state.auxRequest, 1);
  // The barometer request goes out alone, in lower case, while auxRequest is 1.
  EXPECT_EQ(rig.Requests(), (std::vector<std::string>{"010b"}));
  rig.Answer("41 0B 62");
  // 0x62 is 98 kPa, written as 980 mbar; the answer also clears auxRequest.
  EXPECT_EQ(rig.modes.atmosphere.Text(), "980");
  EXPECT_EQ(rig.state.auxRequest, 0);
}

TEST(LiveChart, BoostAgainstTimeAndTheAlertOnTheBoost) {
  DiagnosticsRig rig;
  rig.link.env.clock.SetNow(45000.5);
  rig.Click(rig.modes.showChart);
  EXPECT_EQ(rig.CheckedRows(), (std::vector<int>{7, 8}));
  EXPECT_TRUE(rig.state.diagDisplayOn);
  EXPECT_EQ(rig.state.auxRequest, 2);
  rig.modes.boostMax.SetText("-100");
  rig.modes.boostAlert.SetChecked(true);
  // The clock advances in milliseconds, and chart points take their x in seconds since the chart
  // started: 1.5 here, then 1.75 for the engine speed.
  rig.link.env.clock.Advance(1500);
  rig.Answer("41 0B 64");  // 100 kPa with 1070 mbar: -70 mbar
  rig.link.env.clock.Advance(250);
  rig.Answer("41 0C 0F A0");
  const form::ChartSeries& boost = rig.diag.chart.Series(1);
  const form::ChartSeries& rpm = rig.diag.chart.Series(0);
  ASSERT_EQ(boost.Count(), 1);
  EXPECT_EQ(boost.Points()[0], (form::ChartPoint{1.5, -70}));
  ASSERT_EQ(rpm.Count(), 1);
  EXPECT_EQ(rpm.Points()[0], (form::ChartPoint{1.75, 1000}));
  EXPECT_EQ(rig.link.env.beeper.beeps, 1);  // -70 mbar is above the threshold of -100
  rig.modes.boostMax.SetText("-50");
  // With the threshold raised to -50, the same -70 mbar is below it, so no second beep sounds.
  rig.Answer("41 0B 64");
  EXPECT_EQ(rig.link.env.beeper.beeps, 1);

  rig.Click(rig.modes.resetChart);
  EXPECT_EQ(boost.Count(), 0);
  EXPECT_EQ(rpm.Count(), 0);
  // Resetting restarts the time axis at the current clock, so later points count from zero again.
  EXPECT_EQ(rig.diag.live.chart->StartTime(), rig.link.env.clock.Now());
}

// The boost is measured from the car's barometric reading when it gives one, else from the
// vehicle's pressure; what the user puts in the field stands over both.
TEST(LiveChart, AtmosphericPressureFromTheCarElseTheVehicleAndTheUsersOwnStands) {
  DiagnosticsRig rig;
  diagnostics::AtmosphericPressure& pressure = rig.diag.live.pressure;
  pressure.FromVehicle("990");
  EXPECT_EQ(rig.modes.atmosphere.Text(), "990");
  pressure.FromVehicle("abc");  // no pressure: ignored
  EXPECT_EQ(rig.modes.atmosphere.Text(), "990");
  rig.Click(rig.modes.showChart);
  rig.Answer("41 0B 64");
  EXPECT_EQ(rig.Requests().back(), "0133");  // asked once, between two rows
  rig.Answer("41 33 62");                    // 98 kPa
  EXPECT_EQ(rig.modes.atmosphere.Text(), "980");
  EXPECT_NE(rig.Requests().back(), "0133");
  rig.Answer("41 0B 64");  // 100 kPa: 20 mbar of boost over the car's own pressure
  const form::ChartSeries& boost = rig.diag.chart.Series(1);
  ASSERT_GE(boost.Count(), 2);
  EXPECT_DOUBLE_EQ(boost.Points().back().y, 20);
  pressure.FromVehicle("1010");  // the car's reading is the better one
  EXPECT_EQ(rig.modes.atmosphere.Text(), "980");

  rig.modes.atmosphere.SetText("1013");  // the user's own value
  // An answer to 0133 arriving now does not overwrite the user's 1013, and no further 0133 request
  // has gone out.
  rig.Answer("41 33 60");
  pressure.FromVehicle("990");
  EXPECT_EQ(rig.modes.atmosphere.Text(), "1013");
  const std::vector<std::string> requests = rig.Requests();
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "0133"), 1);
}

TEST(LiveChart, SecondsFoldBackAfterAnHour) {
  constexpr double kSecond = 1.0 / 86400;
  // The argument is a fraction of a day, so kSecond converts seconds into it; past an hour the
  // seconds fold back, 3605 giving 5.
  EXPECT_DOUBLE_EQ(diagnostics::LiveChartSeconds(61.25 * kSecond), 61.25);
  EXPECT_DOUBLE_EQ(diagnostics::LiveChartSeconds(3605 * kSecond), 5);
}

// Going offline stops the visualisation but not the mode; stopping the mode then leaves the
// visualisation off instead of switching it on with no row to poll.
TEST(LiveModes, StoppingAModeWhoseVisualisationWasStoppedLeavesItOff) {
  DiagnosticsRig rig;
  rig.Click(rig.modes.consumption);
  EXPECT_TRUE(rig.state.diagDisplayOn);
  rig.state.diagDisplayOn = false;  // what going offline and back online leaves
  const std::size_t sent = rig.Requests().size();
  // This stop click sends no request and leaves the display off; since the user had ticked no rows
  // before, none are checked after.
  rig.Click(rig.modes.consumption);
  EXPECT_FALSE(rig.state.diagDisplayOn);
  EXPECT_EQ(rig.live.liveMode, diagnostics::LiveMode::None);
  EXPECT_EQ(rig.Requests().size(), sent);
  EXPECT_TRUE(rig.CheckedRows().empty());
}

}  // namespace
}  // namespace kelvra::testing
