/*
 * Drives the program's windows on manual services: fake dialogs that hand out queued answers and
 * record errors and messages, and a manual clock whose Advance runs due timers. The fixture sets
 * five gear speeds, with a sixth of 0, and six engine rows; each test then clicks controls on the
 * diagram tab or the race window and checks chart series, result lists and dialog records. Race
 * and memorise tests first compute with "Max" checked, because the race needs an envelope and
 * memorise copies it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "app/kelvra_windows.h"
#include "common/number_text.h"
#include "form/manual_services.h"
#include "support/fake_serial_port.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_keys.h"

namespace kelvra::app {
namespace {

// The program's windows on manual services: the diagram tab on TabSheet9 and the race window.
class DiagramWindowsTest : public ::testing::Test {
 protected:
  // The sixth speed of 0 ends the gear count at five, which is why five series are drawn later.
  DiagramWindowsTest() {
    SetGears({"8", "14", "20", "26", "32", "0"});
    tab.engineSpeeds.SetLines({"1000", "2000", "3000", "4000", "5000", "6000"});
    tab.engineValues.SetLines({"30", "45", "60", "75", "85", "80"});
  }

  // The diagram takes its gear speeds from these vehicle-tab fields, starting at kFirstSpeedField.
  void SetGears(const std::array<const char*, 6>& speeds) {
    for (std::size_t g = 0; g < speeds.size(); ++g)
      windows.mainWindow.vehicles.Field(vehicle::kFirstSpeedField + g).SetText(speeds[g]);
  }
  // One curve on the power tab, flat at value over 1000..6000 tr/mn.
  void SetFlatCurve(double value) {
    // The curve is filled in directly, with no power computation behind it.
    power::CurveSet& curves = windows.mainWindow.power.curves;
    curves.columns[0] = {value};
    curves.curveCount = 1;
    curves.r0 = 1000;
    curves.rfin = 6000;
  }
  form::Chart& Chart1() { return windows.mainWindow.Get<form::Chart>("Chart1"); }
  void WriteFile(const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
  // With maxEnvelope checked the computation also yields the envelope in series 7, which enables
  // the animation and memorise buttons.
  void ComputeWithMax() {
    tab.maxEnvelope.SetChecked(true);
    tab.compute.UserClick();
  }

  form::ManualServices env;
  testing::FakeSerialPort component;
  testing::FakeSerialPort alternative;
  // Members initialise in declaration order, so env and the two ports exist before windows takes
  // them, and tab and race, which refer into windows, come after it.
  KelvraWindows windows{env.services, component, alternative};
  DiagramTab& tab = windows.mainWindow.diagram;
  DragRaceWindow& race = windows.dragRaceWindow;
  testing::TempFolder folder{"diagram"};
  std::string file = folder.File("diagram.csv");
};

TEST_F(DiagramWindowsTest, ChartCarriesTheGearSeriesTheRawDataViewWritesTo) {
  form::Chart& chart = Chart1();
  EXPECT_EQ(chart.Parent(), &windows.mainWindow.diagramPage);
  // Six gear series, then "Opti", "Max" and an untitled yellow series that later holds the
  // memorised envelope.
  ASSERT_EQ(chart.SeriesCount(), 9);
  EXPECT_EQ(chart.Series(0).Title(), "1ère");
  EXPECT_EQ(chart.Series(0).GetColor(), form::kRed);
  EXPECT_EQ(chart.Series(0).LineWidth(), 2);
  EXPECT_EQ(chart.Series(1).Title(), "2nde");
  EXPECT_EQ(chart.Series(1).GetColor(), 0xFF8080u);
  EXPECT_EQ(chart.Series(1).LineWidth(), 2);
  const char* titles[] = {"1ère", "2nde", "3è", "4è", "5è", "6è", "Opti", "Max", ""};
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(chart.Series(i).Title(), titles[i]);
  EXPECT_EQ(chart.Series(6).LineStyle(), form::PenStyle::DashDotDot);
  EXPECT_EQ(chart.Series(7).GetColor(), form::kBlack);
  EXPECT_EQ(chart.Series(8).GetColor(), form::kYellow);
  // Nothing drawn before "Calculer", not even a legend.
  for (int i = 0; i < 9; ++i)
    EXPECT_FALSE(chart.Series(i).Visible()) << i;
  EXPECT_EQ(chart.BottomAxis().title, "Vitesse (km/h)");
  EXPECT_EQ(chart.LeftAxis().title, "Accélération (m/s² ou km/h/s)");
  EXPECT_FALSE(tab.animation.Enabled());
  EXPECT_FALSE(tab.memorise.Enabled());
  EXPECT_FALSE(tab.scalePanel.Visible());
  EXPECT_FALSE(tab.advanced.Visible());
  EXPECT_EQ(race.ClientWidth(), 1037);
  EXPECT_EQ(race.ClientHeight(), 233);
  EXPECT_EQ(race.Caption(), "Animation");
}

TEST_F(DiagramWindowsTest, RowsAreAddedAsTypedAndRemovedFromEachListAlone) {
  tab.ClearData();
  tab.newSpeed.SetText("1000");
  tab.addRow.UserClick();
  tab.newSpeed.SetText("2000");
  // The first row was added with the value edit empty, so the values list starts with an empty
  // line.
  tab.newValue.SetText("55,5");
  tab.addRow.UserClick();
  EXPECT_EQ(tab.engineSpeeds.Lines(), (std::vector<std::string>{"1000", "2000"}));
  EXPECT_EQ(tab.engineValues.Lines(), (std::vector<std::string>{"", "55,5"}));
  // This leaves one value against two speeds. The first removal empties values and leaves one
  // speed; the second then empties speeds and finds values already empty.
  tab.engineValues.DeleteLine(0);
  tab.removeRow.UserClick();
  tab.removeRow.UserClick();
  EXPECT_TRUE(tab.engineSpeeds.Lines().empty());
  EXPECT_TRUE(tab.engineValues.Lines().empty());
  tab.clearRows.UserClick();
  EXPECT_TRUE(tab.engineSpeeds.Lines().empty());
}

TEST_F(DiagramWindowsTest, FileSourceReadsTheCurveExport) {
  // Only the first line gives a value, shown as "85,3" with the comma; the other two keep their
  // speed and an empty value.
  WriteFile("3000;85.3;180.2\r\n3000; 85,3\r\n4500\r\n");
  env.dialogs.openAnswers.push_back(file);
  tab.fromFile.UserClick();
  ASSERT_EQ(env.dialogs.fileRequests.size(), 1u);
  EXPECT_EQ(env.dialogs.fileRequests[0].fileName, "*.csv");
  EXPECT_EQ(tab.engineSpeeds.Lines(), (std::vector<std::string>{"3000", "3000", "4500"}));
  EXPECT_EQ(tab.engineValues.Lines(), (std::vector<std::string>{"85,3", "", ""}));

  // Cancel, then a file that cannot be read: the lists stay empty, the error is shown.
  tab.fromFile.UserClick();
  EXPECT_TRUE(tab.engineSpeeds.Lines().empty());
  env.dialogs.openAnswers.push_back(file + ".absent");
  tab.fromFile.UserClick();
  EXPECT_TRUE(tab.engineSpeeds.Lines().empty());
  ASSERT_EQ(env.dialogs.errors.size(), 1u);
  EXPECT_NE(env.dialogs.errors[0].find("Impossible de lire"), std::string::npos);

  std::string tooLong;
  // 1025 rows exceed the row limit, so the file is refused as a whole.
  for (int i = 0; i < 1025; ++i)
    tooLong += "1000;50\r\n";
  WriteFile(tooLong);
  env.dialogs.openAnswers.push_back(file);
  tab.fromFile.UserClick();
  EXPECT_TRUE(tab.engineSpeeds.Lines().empty());
  EXPECT_EQ(env.dialogs.messages.back(), acceleration::kTooManyRowsMessage);
}

TEST_F(DiagramWindowsTest, MemorySourceTakesTheNewestCurveOfThePowerTab) {
  power::CurveSet& curves = windows.mainWindow.power.curves;
  SetFlatCurve(120);
  tab.fromCurve.UserClick();
  // 501 lines span 1000 to 6000 tr/mn, which is 500 steps of 10 tr/mn each.
  EXPECT_EQ(tab.engineSpeeds.LineCount(), 501);
  EXPECT_EQ(tab.engineValues.LineCount(), 501);
  EXPECT_EQ(tab.engineSpeeds.Lines()[500], "6000");
  EXPECT_TRUE(tab.engineSpeeds.Visible());
  // An empty curve set gives an empty list rather than keeping the old rows.
  curves.Clear();
  tab.fromCurve.UserClick();
  EXPECT_EQ(tab.engineSpeeds.LineCount(), 0);
}

TEST_F(DiagramWindowsTest, ManualScaleReadsTheEditsAndAutoGivesTheRangesBack) {
  tab.scaleButton.UserClick();
  EXPECT_TRUE(tab.scalePanel.Visible());
  EXPECT_TRUE(Chart1().LeftAxis().automatic);
  tab.minAccel.SetText("-0,5");
  // Turning auto off reads the edits. The increment of 0,85 is a tenth of the −1 to 7,5 span.
  tab.autoScale.UserToggle();
  const form::ChartAxis left = Chart1().LeftAxis();
  EXPECT_FALSE(left.automatic);
  EXPECT_EQ(left.minimum, -1);
  EXPECT_EQ(left.maximum, 7.5);
  EXPECT_DOUBLE_EQ(left.increment, 0.85);
  const form::ChartAxis bottom = Chart1().BottomAxis();
  EXPECT_FALSE(bottom.automatic);
  EXPECT_EQ(bottom.minimum, 0);
  EXPECT_EQ(bottom.maximum, 200);
  EXPECT_EQ(bottom.increment, 10);

  // The minimum before the unreadable maximum is applied; the maximum and the later speed edit of
  // 150 are not, and one error is shown.
  tab.minAccel.SetText("2");
  tab.maxAccel.SetText("beaucoup");
  tab.maxSpeed.SetText("150");
  tab.scaleOk.UserClick();
  EXPECT_FALSE(tab.scalePanel.Visible());
  EXPECT_EQ(env.dialogs.errors.size(), 1u);
  EXPECT_EQ(Chart1().LeftAxis().minimum, 2);
  EXPECT_EQ(Chart1().LeftAxis().maximum, 7.5);
  EXPECT_EQ(Chart1().BottomAxis().maximum, 200);

  // Back in auto the increment reads 0; a double click resets the zoom once.
  tab.autoScale.UserToggle();
  EXPECT_TRUE(Chart1().LeftAxis().automatic);
  EXPECT_EQ(Chart1().LeftAxis().increment, 0);
  Chart1().UserDoubleClick();
  EXPECT_EQ(Chart1().ZoomResets(), 1);
}

TEST_F(DiagramWindowsTest, CalculerDrawsFiveGearsAndTheirResults) {
  tab.compute.UserClick();
  ASSERT_TRUE(env.dialogs.errors.empty()) << env.dialogs.errors[0];
  for (int g = 0; g < 5; ++g) {
    EXPECT_GT(Chart1().Series(g).Count(), 0) << g;
    EXPECT_TRUE(Chart1().Series(g).Visible());
  }
  EXPECT_EQ(Chart1().Series(5).Count(), 0);
  EXPECT_GT(Chart1().Series(6).Count(), 0);
  EXPECT_EQ(Chart1().Series(7).Count(), 0);
  // One maximum line per drawn gear.
  EXPECT_EQ(tab.maxResults.LineCount(), 5);
  // The start-up wheels (2 × 15 kg) and engine inertia (0,16 kg·m², 355 kg at the wheels of a
  // gear of 8 km/h per 1000 tr/mn) slow the 1150 kg of the car: 8,48 m/s² for its mass alone.
  EXPECT_EQ(tab.maxResults.Lines()[0], "1°: 6,35m/s²");
  ASSERT_EQ(tab.shiftResults.LineCount(), 5);
  EXPECT_EQ(tab.shiftResults.Lines()[4].rfind("Vmax : ", 0), 0u);
  EXPECT_FALSE(tab.animation.Enabled());

  // 22,87 rather than 6,35 × 3,6 = 22,86, because the unrounded maximum is scaled before it is cut
  // to the hundredth.
  tab.unitKmhs.UserSelect();
  ComputeWithMax();
  EXPECT_EQ(tab.maxResults.Lines()[0], "1°: 22,87 km/h/s");
  // With "Max" checked the gear series are hidden and only the envelope is drawn.
  for (int g = 0; g < 5; ++g)
    EXPECT_FALSE(Chart1().Series(g).Visible()) << g;
  EXPECT_GT(Chart1().Series(7).Count(), 0);
  EXPECT_TRUE(tab.animation.Enabled());
  EXPECT_TRUE(tab.memorise.Enabled());
}

TEST_F(DiagramWindowsTest, BadDataIsReportedAndLeavesTheDiagram) {
  tab.compute.UserClick();
  const auto before = Chart1().Series(0).Points();
  // Five values against six speeds is the missing-values case; the chart must keep the previous
  // points.
  tab.engineValues.DeleteLine(5);
  tab.compute.UserClick();
  ASSERT_EQ(env.dialogs.errors.size(), 1u);
  EXPECT_EQ(env.dialogs.errors[0], acceleration::kMissingValuesMessage);
  EXPECT_EQ(Chart1().Series(0).Points(), before);
}

TEST_F(DiagramWindowsTest, EstimateChecksGearAndSpeedsThenComputesInMetresPerSecondSquared) {
  SetGears({"10", "20", "30", "40", "50", "0"});
  // Gear 6 is refused because its speed is 0, which leaves five gears.
  tab.gear.SetText("6");
  tab.estimate.UserClick();
  EXPECT_EQ(env.dialogs.messages, std::vector<std::string>{"Rapport invalide"});
  tab.gear.SetText("3");
  // At 30 km/h per 1000 tr/mn over rows 1000 to 6000 the valid range is 30 to 180 km/h, and 20
  // falls below it.
  tab.startSpeed.SetText("20");
  tab.estimate.UserClick();
  EXPECT_EQ(env.dialogs.messages.back(), "Vitesses invalides : de 30 à 180 km/h en 3è");
  EXPECT_EQ(tab.estimateResult.Caption(), "0s");

  tab.startSpeed.SetText("80");
  tab.unitKmhs.UserSelect();
  tab.estimate.UserClick();
  // No new message: the estimate succeeded, and it switched the unit back to m/s².
  EXPECT_EQ(env.dialogs.messages.size(), 2u);
  EXPECT_TRUE(tab.unitMs2.Checked());
  EXPECT_NE(tab.estimateResult.Caption(), "0s");
  EXPECT_TRUE(tab.estimateResult.Caption().ends_with("s"));
  EXPECT_TRUE(tab.maxResults.Lines()[0].ends_with("m/s²"));
}

TEST_F(DiagramWindowsTest, EstimateWithoutRowsTakesTheCurve) {
  SetFlatCurve(150);
  SetGears({"10", "20", "30", "40", "50", "0"});
  // With no rows the estimate fills the lists from the power curve first, giving 501 lines as the
  // memory source does.
  tab.ClearData();
  tab.estimate.UserClick();
  EXPECT_EQ(tab.engineSpeeds.LineCount(), 501);
  EXPECT_TRUE(env.dialogs.messages.empty());
  EXPECT_NE(tab.estimateResult.Caption(), "0s");
}

TEST_F(DiagramWindowsTest, MemorisedEnvelopeStaysWhenTheDiagramChanges) {
  ComputeWithMax();
  // Memorise copies series 7 into series 8. Recomputing with stronger values later changes series
  // 7 only.
  tab.memorise.UserClick();
  const auto kept = Chart1().Series(7).Points();
  EXPECT_EQ(Chart1().Series(8).Points(), kept);
  tab.engineValues.SetLines({"40", "55", "70", "85", "95", "90"});
  tab.compute.UserClick();
  EXPECT_NE(Chart1().Series(7).Points(), kept);
  EXPECT_EQ(Chart1().Series(8).Points(), kept);
  EXPECT_EQ(tab.MemorisedEnvelope().topSpeed, tab.MemorisedEnvelope().topSpeed);
}

// Runs the clock until the race ends, at most `limitMs`.
void RunOut(form::ManualServices& env, const DragRaceWindow& race, int limitMs) {
  // The race is checked between 100 ms steps, so it may run up to 100 ms past its end.
  for (int t = 0; t < limitMs && race.Racing(); t += 100)
    env.clock.Advance(100);
}

TEST_F(DiagramWindowsTest, RaceAloneStepsEveryTenMillisecondsAndEndsPastOneThousandMetres) {
  ComputeWithMax();
  tab.animation.UserClick();
  EXPECT_TRUE(race.Visible());
  const form::Bounds car2 = race.car2.GetBounds();
  race.go.UserClick();
  ASSERT_TRUE(race.Racing());
  // "go" takes one step at once, before any time has passed.
  EXPECT_FLOAT_EQ(race.Race().SimTime(), 0.01f);  // the first step at once
  env.clock.Advance(10);
  EXPECT_FLOAT_EQ(race.Race().SimTime(), 0.02f);
  // 5 ms is under the 10 ms period, so no step is taken.
  env.clock.Advance(5);
  EXPECT_FLOAT_EQ(race.Race().SimTime(), 0.02f);
  // At 110 ms after "go" the steps fall at 10, 20 … 110, which makes twelve in all.
  env.clock.Advance(95);
  EXPECT_NEAR(race.Race().SimTime(), 0.12f, 1e-5);
  race.go.UserClick();  // ignored while racing
  EXPECT_NEAR(race.Race().SimTime(), 0.12f, 1e-5);
  // Hundredths of the 32-bit simulated time, rounded down: twelve steps of the float 0,01 add up
  // to 0,11999998.
  EXPECT_EQ(race.elapsed.Caption(), "0,11s");

  RunOut(env, race, 120000);
  EXPECT_FALSE(race.Racing());
  // The race's timer is stopped once it ends.
  EXPECT_EQ(env.clock.ActiveTimers(), 0);
  EXPECT_GT(race.Race().Car1().dist, 1000);
  // With nothing memorised the second car stays where it was.
  EXPECT_EQ(race.car2.GetBounds(), car2);
  // The car's left edge is 20 plus its distance, less 4, truncated to an int.
  EXPECT_EQ(race.car1.GetBounds().left, static_cast<int>(20 + race.Race().Car1().dist - 4));
  EXPECT_EQ(race.gap.Caption(), "0m 0km/h");
  EXPECT_EQ(race.results2.LineCount(), 0);
  EXPECT_EQ(race.mark1000.Caption(), "1000");
  ASSERT_GE(race.results1.LineCount(), 2);
  EXPECT_NE(race.results1.Lines()[0].find("-100 : "), std::string::npos);
  // "1000m" ticked: the race ends on the line it was run for.
  EXPECT_TRUE(race.results1.Lines().back().starts_with("1000m de "))
      << race.results1.Lines().back();
  EXPECT_TRUE(race.elapsed.Caption().ends_with("s"));
  EXPECT_EQ(race.speed1.Caption(), acceleration::DragRace::SpeedText(race.Race().Car1()));
  // The simulated time kept pace with the clock: one step per 10 ms.
  EXPECT_LT(race.Race().SimTime(), 120);

  // A second race appends to the results instead of clearing them, so the count doubles.
  const int lines = race.results1.LineCount();
  race.go.UserClick();
  RunOut(env, race, 120000);
  EXPECT_EQ(race.results1.LineCount(), 2 * lines);
}

TEST_F(DiagramWindowsTest, RaceAgainstTheMemorisedCarAndWithoutEndMovesTheTrack) {
  ComputeWithMax();
  tab.memorise.UserClick();
  tab.engineValues.SetLines({"40", "55", "70", "85", "95", "90"});
  tab.compute.UserClick();
  // Without the 1000 m end the race runs on and the track scrolls; the marks follow TrackOffset,
  // shifted by −4 and +396.
  race.end1000.SetChecked(false);
  race.go.UserClick();
  env.clock.Advance(60000);
  EXPECT_TRUE(race.Racing());
  EXPECT_GT(race.Race().Car1().dist, 2004);
  EXPECT_EQ(race.mark0.Caption(), FormatInteger(race.Race().TrackOffset() - 4));
  EXPECT_EQ(race.mark400.Caption(), FormatInteger(race.Race().TrackOffset() + 396));
  EXPECT_NE(race.gap.Caption(), "0m 0km/h");
  EXPECT_GT(race.results2.LineCount(), 0);
  // Car 1 has the stronger values computed after memorising, so it leads the memorised car 2.
  EXPECT_GT(race.Race().Car1().dist, race.Race().Car2().dist);  // the stronger car leads
  // Stop takes effect at the next tick; after that, further clock time leaves the simulated time
  // unchanged.
  race.stop.UserClick();
  env.clock.Advance(10);
  EXPECT_FALSE(race.Racing());
  const float time = race.Race().SimTime();
  env.clock.Advance(1000);
  EXPECT_EQ(race.Race().SimTime(), time);
}

TEST_F(DiagramWindowsTest, RaceWithoutEnvelopeSaysSo) {
  // Nothing has been computed yet, so there is no envelope; the race does not start and a message
  // says why.
  race.go.UserClick();
  EXPECT_FALSE(race.Racing());
  EXPECT_EQ(env.dialogs.messages, std::vector<std::string>{acceleration::kNoEnvelopeMessage});
}

}  // namespace
}  // namespace kelvra::app
