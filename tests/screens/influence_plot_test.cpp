/*
 * Tests InfluencePlot, which draws one term of the vehicle's resistance or energy against speed on
 * a 513 × 177 image, with a value scale on a 57 × 177 side image. Choosing a radio button redraws
 * the chosen term from 0 to the speed in edPVmax, using DerivedConstants computed from the initial
 * profile. Moving the mouse over the plot reads the term back at the pointer's column. The tests
 * inspect the draw operations recorded on each image's canvas.
 */
#include "screens/influence_plot.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "common/errors.h"
#include "common/number_text.h"
#include "form/manual_services.h"
#include "form/window.h"
#include "vehicle/vehicle_profile.h"

namespace kelvra::screens {
namespace {

using namespace vehicle;

namespace draw = form::draw;

class InfluencePlotTest : public ::testing::Test {
 protected:
  // Fills constants from the initial profile and the text 0,015 before the plot is built from
  // them.
  InfluencePlotTest() { ComputeDerivedConstants(VehicleProfile::Initial(), "0,015", constants); }

  template <class Op>
  std::vector<Op> OpsOf(const form::Image& image) const {
    std::vector<Op> ops;
    for (const form::DrawOp& op : image.GetCanvas().Operations()) {
      if (const auto* found = std::get_if<Op>(&op))
        ops.push_back(*found);
    }
    return ops;
  }

  form::ManualServices env;
  form::Window window{env.services, "Form1", "Kelvra", 800, 600};
  DerivedConstants constants;
  InfluenceControls controls{window.Add<form::Edit>("edPVmax", nullptr, "100"),
                             window.Add<form::RadioButton>("rbAero", nullptr, "Aérodynamique"),
                             window.Add<form::RadioButton>("rbFrot", nullptr, "Frott. solides"),
                             window.Add<form::RadioButton>("rbEc", nullptr, "Energie cinétique"),
                             window.Add<form::Image>("imp", nullptr, 513, 177),
                             window.Add<form::Image>("impy", nullptr, 57, 177),
                             window.Add<form::Label>("lbUnit1", nullptr, "kW"),
                             window.Add<form::Label>("lbXY1", nullptr, "Vitesse : 0 km/h"),
                             window.Add<form::Label>("lbx1"),
                             window.Add<form::Label>("lby1"),
                             window.Add<form::Edit>("edInertieR", nullptr, "15")};
  InfluencePlot plot{controls, constants};
};

TEST_F(InfluencePlotTest, EachTermRisesFromTheBottomLeftToTheTopRight) {
  for (form::RadioButton* button : {&controls.aero, &controls.rolling, &controls.kinetic}) {
    button->UserSelect();
    const auto moves = OpsOf<draw::MoveTo>(controls.plot);
    const auto lines = OpsOf<draw::LineTo>(controls.plot);
    // There is one MoveTo to the bottom-left corner, then one LineTo per pixel column from 0 to
    // 512, and y never moves back toward the bottom.
    ASSERT_EQ(moves.size(), 1u) << button->Name();
    EXPECT_EQ(moves[0].x, 0);
    EXPECT_EQ(moves[0].y, 177);
    ASSERT_EQ(lines.size(), 513u);
    EXPECT_EQ(lines[0].y, 177);
    EXPECT_EQ(lines.back().x, 512);
    EXPECT_LE(lines.back().y, 2) << button->Name();
    for (std::size_t i = 1; i < lines.size(); ++i)
      ASSERT_LE(lines[i].y, lines[i - 1].y);
  }
  // The kinetic term, selected last, switches the unit label to kJ.
  EXPECT_EQ(controls.unit.Caption(), "kJ");
}

// Rolling resistance at 100 km/h: K2 × 100 = 4083 W; the axis shows kW to one decimal, truncated.
TEST_F(InfluencePlotTest, AxisTicksEveryThirtyPixelsWithTheirValues) {
  controls.rolling.UserSelect();
  EXPECT_EQ(controls.unit.Caption(), "kW");
  const auto texts = OpsOf<draw::TextOut>(controls.axis);
  ASSERT_EQ(texts.size(), 6u);  // rows 0, 30, ... 150
  EXPECT_EQ(texts[0].x, 20);
  EXPECT_EQ(texts[0].y, 0);  // inside the image
  // Row 0 stands for the full 4083 W, 4,0 kW shown as 4. Row 150 stands for 4083 × (177 − 150) /
  // 177 ≈ 623 W, cut to 0,6.
  EXPECT_EQ(texts[0].text, "4");
  EXPECT_EQ(texts[5].y, 144);
  EXPECT_EQ(texts[5].text, "0,6");
  const auto lines = OpsOf<draw::LineTo>(controls.axis);
  ASSERT_EQ(lines.size(), 7u);
  // x 56 is the last column of the 57-pixel side image.
  EXPECT_EQ(lines[0].x, 56);
  EXPECT_EQ(lines[0].y, 177);

  // A second plot replaces the first one, axis included.
  controls.maxSpeed.SetText("200");
  controls.aero.UserSelect();
  // The counts are unchanged after a second plot, so both canvases are cleared before drawing and
  // not added to.
  EXPECT_EQ(OpsOf<draw::TextOut>(controls.axis).size(), 6u);
  EXPECT_EQ(OpsOf<draw::MoveTo>(controls.plot).size(), 1u);
}

TEST_F(InfluencePlotTest, ReadoutUnderTheMouse) {
  controls.plot.UserMouseMove({form::MouseButton::Left, 256, 40});
  EXPECT_EQ(controls.mouseX.Caption(), "256");
  EXPECT_EQ(controls.mouseY.Caption(), "40");
  EXPECT_EQ(controls.readout.Caption(), "Vitesse : 0 km/h");  // nothing chosen yet

  controls.aero.UserSelect();
  // x 513 maps to the full edPVmax speed of 100 km/h. The power is cut to two decimals, so 7957 W
  // reads 7,95 and not 7,96.
  controls.plot.UserMouseMove({form::MouseButton::Left, 513, 0});
  // K1 × 100³ = 7957 W; at 38,2 km/h, 444 W, no longer read as 0kW.
  EXPECT_EQ(controls.readout.Caption(), "Vitesse : 100km/h ; P/En : 7,95kW");
  // 196 / 513 × 100 ≈ 38,2 km/h, shown truncated as 38.
  controls.plot.UserMouseMove({form::MouseButton::Left, 196, 0});
  EXPECT_EQ(controls.readout.Caption(), "Vitesse : 38km/h ; P/En : 0,44kW");
}

// The kinetic energy counts the four wheels' spin: (1000 + 2 × 15) kg / 2 × (100 / 3,6)² =
// 397,376 kJ at 100 km/h, where the car alone would be 385,8 kJ.
TEST_F(InfluencePlotTest, KineticEnergyCountsTheWheelsSpin) {
  controls.kinetic.UserSelect();
  controls.plot.UserMouseMove({form::MouseButton::Left, 513, 0});
  // 397,376 is cut to 397,37.
  EXPECT_EQ(controls.readout.Caption(), "Vitesse : 100km/h ; P/En : 397,37kJ");
  controls.wheelMass.SetText("0");
  // The new wheel mass takes effect once the term is selected again and redrawn.
  controls.kinetic.UserSelect();
  controls.plot.UserMouseMove({form::MouseButton::Left, 513, 0});
  EXPECT_EQ(controls.readout.Caption(), "Vitesse : 100km/h ; P/En : 385,80kJ");
}

TEST_F(InfluencePlotTest, AZeroScaleOrANonNumberIsAnError) {
  controls.maxSpeed.SetText("0");
  // When the scale is refused, nothing at all is drawn.
  controls.aero.UserSelect();
  ASSERT_EQ(env.dialogs.errors.size(), 1u);
  EXPECT_TRUE(env.dialogs.errors[0].starts_with("Vitesse maxi : « 0 » ne convient pas"))
      << env.dialogs.errors[0];
  EXPECT_TRUE(controls.plot.GetCanvas().Operations().empty());

  controls.maxSpeed.SetText("vite");
  controls.rolling.UserSelect();
  ASSERT_EQ(env.dialogs.errors.size(), 2u);
  EXPECT_EQ(env.dialogs.errors[1], NotANumberMessage("vite"));
}

}  // namespace
}  // namespace kelvra::screens
