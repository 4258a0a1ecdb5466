#include "power/curve_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "form/chart.h"
#include "form/manual_services.h"
#include "form/window.h"
#include "power/curve_export.h"

namespace kelvra::power {
namespace {

using form::DrawOp;
namespace draw = form::draw;

template <class Op>
std::vector<Op> OpsOf(const form::Image& image) {
  std::vector<Op> found;
  for (const DrawOp& op : image.GetCanvas().Operations()) {
    if (const auto* typed = std::get_if<Op>(&op))
      found.push_back(*typed);
  }
  return found;
}

bool HasText(const form::Image& image, int x, int y, const std::string& text) {
  const auto texts = OpsOf<draw::TextOut>(image);
  return std::any_of(texts.begin(), texts.end(), [&](const draw::TextOut& t) {
    return t.x == x && t.y == y && t.text == text;
  });
}

// One curve of a constant 150 N·m from 1000 to 6000 tr/mn, on the tab's three images.
class CurveChartTest : public ::testing::Test {
 protected:
  CurveChartTest() {
    set.columns[0] = {150};
    set.curveCount = 1;
    set.r0 = 1000;
    set.rfin = 6000;
    set.maxPower10 = 1300;
    set.maxTorque10 = 1500;
    set.readoutEnabled = true;
  }

  form::ManualServices env;
  form::Window window{env.services, "Form1", "", 855, 538};
  form::Image& image1 = window.Add<form::Image>("Image1", nullptr, 538, 240);
  form::Image& img2 = window.Add<form::Image>("img2", nullptr, 599, 263);
  form::Image& imLeg = window.Add<form::Image>("imLeg", nullptr, 199, 88);
  CurveChart chart{image1, img2, imLeg};
  CurveSet set;
};

TEST_F(CurveChartTest, CurvesInTheirColourPowerSolidTorqueDashedWithTheirLegendRow) {
  chart.DrawCurves(set, {}, " Clio");
  // Power: width 2 in the first curve's colour, every 50 tr/mn from r0 to rfin, starting at its
  // own first point (1000 tr/mn: 213,6 tenths of cv on a scale that ends at 140 cv), so no stroke
  // runs down the edge.
  const auto pens = OpsOf<draw::SetPen>(image1);
  EXPECT_EQ(pens.front().pen, (form::Pen{0x0072B2, 2}));
  const auto moves = OpsOf<draw::MoveTo>(image1);
  ASSERT_GE(moves.size(), 2u);
  EXPECT_EQ(moves[0].x, 0);
  EXPECT_EQ(moves[0].y, 203);
  // Torque, 150 N·m on a scale that ends at 160, in the same colour and dashed: the pen lifts.
  EXPECT_EQ(moves[1].x, 0);
  EXPECT_EQ(moves[1].y, 14);  // 225 pixels of a single-precision scale down
  EXPECT_GT(moves.size(), 20u);
  const auto lines = OpsOf<draw::LineTo>(image1);
  ASSERT_GT(lines.size(), 100u + 250u);
  ASSERT_LT(lines.size(), 100u + 500u);
  EXPECT_EQ(lines[0].x, 5);
  EXPECT_EQ(pens.size(), 1u);  // the torque in the very same pen
  // Room above the peaks: nothing reaches the top of the picture.
  for (const auto& line : lines)
    EXPECT_GE(line.y, 11);

  // The legend: the text at row 0, a solid and a dashed stroke, the key in the last row.
  EXPECT_TRUE(HasText(imLeg, 30, 0, " Clio"));
  EXPECT_TRUE(HasText(imLeg, 23, 77, "puissance"));
  EXPECT_TRUE(HasText(imLeg, 107, 77, "couple"));
  const auto strokes = OpsOf<draw::LineTo>(imLeg);
  ASSERT_EQ(strokes.size(), 1u + 3u + 1u + 2u);
  EXPECT_EQ(strokes[0].x, 28);
  EXPECT_EQ(strokes[0].y, 3);
  EXPECT_EQ(strokes[1].y, 8);
  EXPECT_EQ(image1.GetCanvas().GetPen().width, 1);
}

// A name too long for the legend keeps its start and ends in "…"; a short one is whole.
TEST_F(CurveChartTest, LongLegendNamesEndInAnEllipsis) {
  const std::string longName = " Renault Clio 1.2 16V essai du dimanche matin - tirage_en_3e.txt";
  chart.DrawCurves(set, {}, longName);
  const auto texts = OpsOf<draw::TextOut>(imLeg);
  ASSERT_FALSE(texts.empty());
  const std::string shown = texts.front().text;
  EXPECT_TRUE(shown.ends_with("…")) << shown;
  EXPECT_EQ(longName.rfind(shown.substr(0, shown.size() - std::string("…").size()), 0), 0u)
      << shown;
  EXPECT_LE(imLeg.GetCanvas().TextWidth(shown), 199 - 32);
}

// "Voir données brutes": the newest run's samples as points in its curve's colour.
TEST_F(CurveChartTest, RawPointsInTheNewestCurvesColour) {
  chart.DrawCurves(set, {}, " Clio");
  const std::size_t before = OpsOf<draw::Rectangle>(image1).size();
  PowerSampleTable samples(5);
  for (int j = 0; j < 5; ++j) {
    samples[j].rpm = 2000.f + 500 * j;
    samples[j].power10 = 690.f;
    samples[j].torque10 = 1400.f;
  }
  chart.DrawRawPoints(set, samples, {});
  const auto points = OpsOf<draw::Rectangle>(image1);
  // Lines 1 to 3: a filled square for power, a hollow one for torque.
  ASSERT_EQ(points.size() - before, 6u);
  // 2500 tr/mn at 538 / 5000 pixels per tr/mn; 69 cv on a scale to 140 cv.
  EXPECT_EQ(points[before].left, 160);
  EXPECT_EQ(points[before].top, 120);
  const auto brushes = OpsOf<draw::SetBrush>(image1);
  EXPECT_TRUE(std::any_of(brushes.begin(), brushes.end(), [](const draw::SetBrush& b) {
    return b.brush == form::Brush{0x0072B2, form::BrushStyle::Solid};
  }));
}

TEST_F(CurveChartTest, EveryRowKeepsItsOwnLegendTextUntilTheSetIsCleared) {
  chart.DrawCurves(set, {}, CurveLegendText("Véhicule sélectionné : 206", false, "/d/pull1.txt"));
  set.columns[1] = {100};
  set.curveCount = 2;
  chart.Blank();  // a grown scale blanks the legend too
  chart.DrawCurves(set, {true, false, true},
                   CurveLegendText("Véhicule sélectionné : 206", false, "/d/pull2.txt"));
  EXPECT_TRUE(HasText(imLeg, 30, 0, " 206 - pull1.txt"));
  EXPECT_TRUE(HasText(imLeg, 30, 11, " 206 - pull2.txt"));  // row 1 of 88 / 8 pixels
  EXPECT_EQ(OpsOf<draw::TextOut>(imLeg).size(), 2u + 2u);   // the rows and the key's two words
  EXPECT_EQ(OpsOf<draw::MoveTo>(image1).size(), 2u);        // power only
  EXPECT_EQ(OpsOf<draw::SetPen>(image1)[1].pen.color, 0xD55E00u);
  EXPECT_EQ(CurveLegendText("Véhicule sélectionné : 206", true, ""), " 206 (courbe enregistrée)");
  EXPECT_EQ(CurveLegendText("Véhicule sélectionné : 206", false, "C:\\runs\\a.rpm"),
            " 206 - a.rpm");

  ClearChart(set, chart, true);
  EXPECT_EQ(chart.LegendTextOf(0), "");
  EXPECT_EQ(chart.LegendTextOf(1), "");
}

TEST_F(CurveChartTest, NothingIsDrawnWithoutARange) {
  set.rfin = set.r0;
  chart.DrawCurves(set, {}, " Clio");
  EXPECT_TRUE(image1.GetCanvas().Operations().empty());
  EXPECT_EQ(chart.ReadoutText(set, 300), std::nullopt);
}

TEST_F(CurveChartTest, AxesTicksLabelsGridAndFrame) {
  chart.DrawCurves(set, {}, "");
  chart.DrawAxes(set, true);
  // Power: every 20 cv from H - 20 = 243 up to 140 cv, 5 % above the largest 130 cv.
  EXPECT_TRUE(HasText(img2, 1, 201, "20"));
  EXPECT_TRUE(HasText(img2, 1, 0, "140"));  // kept inside the image
  // Torque: every 20 N·m up to 160, on the right.
  EXPECT_TRUE(HasText(img2, 572, 0, "160"));
  EXPECT_TRUE(HasText(img2, 572, 205, "20"));  // 30 pixels of a single-precision scale up
  // Engine speed: every 500 tr/mn from r0 to rfin.
  EXPECT_TRUE(HasText(img2, 18, 248, "1000"));
  EXPECT_TRUE(HasText(img2, 287, 248, "3500"));
  EXPECT_TRUE(HasText(img2, 556, 248, "6000"));
  const auto pens = OpsOf<draw::SetPen>(img2);
  EXPECT_TRUE(std::any_of(pens.begin(), pens.end(), [](const draw::SetPen& p) {
    return p.pen == form::Pen{0x808080, 1, form::PenStyle::Dot};
  }));
  const auto lines = OpsOf<draw::LineTo>(img2);
  // The frame closes the list: down the left, across the bottom, up the right.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3].y, 243);
  EXPECT_EQ(lines[lines.size() - 2].x, 569);
  EXPECT_EQ(lines.back().y, 0);
  EXPECT_EQ(
      std::count_if(lines.begin(), lines.end(), [](const draw::LineTo& l) { return l.x == 569; }),
      7 + 8 + 2);  // grid, torque ticks, frame

  chart.DrawAxes(set, false);
  const auto plain = OpsOf<draw::SetPen>(img2);
  EXPECT_TRUE(std::none_of(plain.begin(), plain.end(), [](const draw::SetPen& p) {
    return p.pen.style == form::PenStyle::Dot;
  }));
}

// Odd maxima and an odd range: ticks on round values all the same, the scales above the peaks.
TEST_F(CurveChartTest, TicksFallOnRoundValuesWithRoomAboveThePeaks) {
  set.maxPower10 = 923;
  set.maxTorque10 = 1437;
  set.r0 = 2005;
  set.rfin = 6432;
  chart.DrawAxes(set, false);
  std::vector<std::string> left;
  std::vector<std::string> right;
  std::vector<std::string> bottom;
  for (const auto& text : OpsOf<draw::TextOut>(img2)) {
    if (text.x == 1)
      left.push_back(text.text);
    else if (text.x == 572)
      right.push_back(text.text);
    else if (text.y == 248)
      bottom.push_back(text.text);
  }
  EXPECT_EQ(left, (std::vector<std::string>{"20", "40", "60", "80", "100"}));
  EXPECT_EQ(right, (std::vector<std::string>{"20", "40", "60", "80", "100", "120", "140", "160"}));
  EXPECT_EQ(bottom, (std::vector<std::string>{"2500", "3000", "3500", "4000", "4500", "5000",
                                              "5500", "6000"}));
  EXPECT_DOUBLE_EQ(CurveChart::RoundStep(4427, 10), 500);
  EXPECT_DOUBLE_EQ(CurveChart::RoundStep(25, 10), 2.5);
  EXPECT_DOUBLE_EQ(CurveChart::RoundScale(1300).top, 140);
  EXPECT_DOUBLE_EQ(CurveChart::RoundScale(1300).step, 20);
  EXPECT_DOUBLE_EQ(CurveChart::RoundScale(0).top, 0);
}

TEST_F(CurveChartTest, ReadoutShowsTheCurveUnderThePointerInsideTheRange) {
  chart.DrawCurves(set, {}, "");
  // (300 - 29) / (538 / 5000) + 1000 = 3518,6 tr/mn: 75,2 cv and 150 N·m.
  EXPECT_EQ(chart.ReadoutText(set, 300), "3518tr/mn - 150Nm - 75Cv");
  CurveSet corrected = set;
  corrected.corrections[0].factor = 1.1;
  EXPECT_EQ(chart.ReadoutText(corrected, 300), "3518tr/mn - 165Nm - 82Cv");
  chart.SetUnits({PowerUnit::kKw, TorqueUnit::kLbFt, SpeedUnit::kKmh});
  // 75,2 cv × 0,7355 = 55,3 kW; 150 N·m / 1,3558 = 110,6 lb·ft.
  EXPECT_EQ(chart.ReadoutText(set, 300), "3518tr/mn - 110lb·ft - 55kW");
  EXPECT_EQ(chart.ReadoutText(set, 29), std::nullopt);   // at r0: outside
  EXPECT_EQ(chart.ReadoutText(set, 600), std::nullopt);  // beyond rfin
  set.readoutCurve = 3;                                  // a legend row without a curve
  EXPECT_EQ(chart.ReadoutText(set, 300), std::nullopt);
  EXPECT_EQ(chart.LegendRow(0), 0);
  EXPECT_EQ(chart.LegendRow(11), 1);
  EXPECT_EQ(chart.LegendRow(87), 7);
}

TEST_F(CurveChartTest, ClearWithResetEmptiesTheSetAndBlanksEveryImage) {
  chart.DrawCurves(set, {}, " Clio");
  chart.DrawAxes(set, true);
  ClearChart(set, chart, false);
  EXPECT_EQ(set.curveCount, 1);
  EXPECT_TRUE(image1.GetCanvas().Operations().empty());
  EXPECT_TRUE(img2.GetCanvas().Operations().empty());
  EXPECT_TRUE(imLeg.GetCanvas().Operations().empty());
  set.readoutCurve = 2;
  ClearChart(set, chart, true);
  EXPECT_EQ(set.curveCount, 0);
  EXPECT_EQ(set.r0, 32000);
  EXPECT_EQ(set.rfin, 0);
  EXPECT_EQ(set.maxPower10, 0);
  EXPECT_EQ(set.readoutCurve, 0);
  EXPECT_EQ(set.columns[0].size(), 1u);  // the columns stay for later computations
}

TEST(CurveColorsTest, OneDistinctColourPerCurveForPowerAndTorque) {
  EXPECT_EQ(ColorsOf(0).power, 0x0072B2u);
  for (int k = 0; k < CurveSet::kMaxCurves; ++k) {
    EXPECT_EQ(ColorsOf(k).power, ColorsOf(k).torque) << k;
    // Dark enough to read on white: no pale tint of an earlier curve.
    const form::Color c = ColorsOf(k).power;
    EXPECT_LT(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF), 3u * 200) << k;
    for (int j = 0; j < k; ++j)
      EXPECT_NE(ColorsOf(j).power, c) << j << " " << k;
  }
}

TEST(LegendTextTest, FromTheTwentyThirdCharacterOfTheStatusPanel) {
  EXPECT_EQ(LegendText("Véhicule sélectionné : Clio 1.2"), " Clio 1.2");
  EXPECT_EQ(LegendText("Aucun véhicule sélectionné"), "onné");
  EXPECT_EQ(LegendText("court"), "");
  EXPECT_EQ(LegendText("Véhicule sélectionné : " + std::string(300, 'x')).size(), 200u);
}

TEST(CurveExportTest, RowsOverTheVehicleCurveRangeAndCoefficientLines) {
  PowerWorkspace workspace;
  EXPECT_TRUE(ExportRows(workspace).empty());
  CurveSet& set = workspace.curves;
  set.columns[0] = {0.5, 140};
  set.curveCount = 1;
  set.r0 = 1230;
  set.rfin = 1390;
  // No run text bounds a vehicle curve: its range, rounded down to hundreds.
  const auto rows = ExportRows(workspace);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "1200;126,477709727959;740");
  EXPECT_EQ(rows[2], "1300;146,275459336277;790");
  set.corrections[0].factor = 2;
  EXPECT_EQ(ExportRows(workspace)[0], "1200;252,955419455918;1480");
  EXPECT_EQ(CoefficientLines(set),
            (std::vector<std::string>{"Double-cliquer pour masquer", "0,5", "140"}));
}

}  // namespace
}  // namespace kelvra::power
