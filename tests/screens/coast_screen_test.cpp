/*
 * Drives CoastScreen through a form window with manual services. Each test writes coast runs to
 * files, types a path and clicks fit and apply, then checks captions, dialog messages and the
 * vehicle's fields. The fixture members are built in their declared order. The tab, the editor and
 * its controls come first, then the coast controls, whose rolling-friction edit is the editor's
 * own. The screen comes last, so a fitted rolling value lands in the field the editor reads.
 */
#include "screens/coast_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>

#include "common/number_text.h"
#include "form/manual_services.h"
#include "simulator/vehicle_model.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_keys.h"

namespace kelvra::screens {
namespace {

using namespace vehicle;

// The editor's start-up vehicle (1000 kg, wheels of 15 kg, 20 °C, 990 mBar) as a simulated car
// with an SCx of 0,70 and tyres rolling at 0,012.
simulator::CarDescription CarOfTheStartUpVehicle() {
  simulator::CarDescription car = simulator::DefaultCar();
  car.massKg = 1000;
  car.dragAreaM2 = 0.70;
  // Scaled so that the coefficient times g stays 0.012 × 9.8 when the simulator uses 9.81.
  car.rollingCoefficient = 0.012 * 9.8 / 9.81;
  car.airDensity = 990 * 2.9 * 0.12027904738994467 / 293;
  // Inertia is 30 kg × r², so the inertia divided by r² adds exactly the two 15 kg wheels to the
  // effective mass.
  car.wheelsInertia = 2 * 15 * car.wheelRadiusM * car.wheelRadiusM;
  return car;
}

// Coast-down lines "time;speed" read ten times a second as whole km/h.
std::vector<std::string> CoastLines(double fromKmh) {
  simulator::VehicleModel model(CarOfTheStartUpVehicle());
  model.StartCoast(fromKmh);
  std::vector<std::string> lines;
  // Time is written as tenth / 10 rather than summed, so 0.1 s steps leave no rounding drift in
  // the text.
  for (int tenth = 0; model.Coasting() && model.SpeedKmh() > 15; ++tenth) {
    lines.push_back(FormatGeneral(tenth / 10.0) + ";" +
                    FormatGeneral(std::round(model.SpeedKmh())));
    model.Advance(0.1);
  }
  return lines;
}

class CoastScreenTest : public ::testing::Test {
 protected:
  // Lines end in CR LF, so reading the run must accept that line ending.
  std::string Write(const std::string& name, const std::vector<std::string>& lines) {
    const std::string path = temp.Path() + "/" + name;
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line : lines)
      out << line << "\r\n";
    return path;
  }

  testing::TempProgramFolder folder;
  testing::TempFolder temp{"coast"};
  form::ManualServices env;
  form::Window window{env.services, "Form1", "Kelvra", 800, 600};
  VehicleStore store;
  VehicleTab tab{window, store, {}};
  EditorControls editorControls{window.Add<form::Edit>("edCirc", nullptr, "1,8144"),
                                window.Add<form::Edit>("edF", nullptr, "0,015"),
                                window.Add<form::Button>("Button2"),
                                window.Add<form::Label>("lbK1", nullptr, "= 0 W/(km/h)^3"),
                                window.Add<form::Label>("lbK2", nullptr, "= 0 W/km.h"),
                                window.Add<form::Label>("lbK3", nullptr, "= 0 W/km².h^3"),
                                window.Add<form::Label>("lbSAE", nullptr, "1")};
  VehicleEditor editor{tab, editorControls};
  // The last member is the editor's rolling-friction edit, so applying a fit writes where the
  // editor reads.
  CoastControls controls{
      window.Add<form::Edit>("edCoastRun"),     window.Add<form::Edit>("edCoastRun2"),
      window.Add<form::Button>("btCoastFit"),   window.Add<form::Label>("lbCoastF"),
      window.Add<form::Label>("lbCoastSCx"),    window.Add<form::Label>("lbCoastRoll"),
      window.Add<form::Button>("btCoastApply"), editorControls.rollingFriction};
  CoastScreen screen{window, tab, editor, controls};
};

TEST_F(CoastScreenTest, AFittedRunIsShownBesideTheTypedValuesAndAppliedToTheVehicle) {
  controls.runFile.SetText(Write("aller.txt", CoastLines(125)));
  controls.fit.UserClick();
  ASSERT_TRUE(env.dialogs.messages.empty()) << env.dialogs.messages.front();
  // The caption shows the fitted value beside the one already typed: 0,63 m² drag area and 0,015
  // rolling.
  EXPECT_NE(controls.dragArea.Caption().find("(saisi : 0,63 m²)"), std::string::npos)
      << controls.dragArea.Caption();
  EXPECT_NE(controls.rolling.Caption().find("(saisi : 0,015)"), std::string::npos);
  ASSERT_TRUE(controls.apply.Enabled());
  // Loading the profile first makes aeroBefore the constant of the vehicle as typed, not a stale
  // value.
  editor.ProfileLoaded();  // the constants of the vehicle as loaded
  const float aeroBefore = editor.Constants().aeroCoefficient;

  controls.apply.UserClick();
  EXPECT_NEAR(ParseReal(tab.Field(kDragAreaField).Text()), 0.70, 0.02);
  EXPECT_NEAR(ParseReal(controls.rollingFriction.Text()), 0.012, 0.0012);
  // The constants the power computation reads follow at once.
  EXPECT_NEAR(editor.Constants().aeroCoefficient / aeroBefore, 0.70 / 0.63, 0.03);
}

TEST_F(CoastScreenTest, ARefusedRunIsSaidAndChangesNothing) {
  const std::vector<std::string> coast = CoastLines(125);
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    const char* message;
  };
  // Three bad runs made from one good coast, changed from its middle reading on.
  std::vector<std::string> braked = coast, rising = coast, backwards = coast;
  for (std::size_t i = coast.size() / 2; i < coast.size(); ++i) {
    const double seconds = ParseReal(coast[i].substr(0, coast[i].find(';')));
    const double kmh = ParseReal(coast[i].substr(coast[i].find(';') + 1));
    // Speed lost since the middle, capped at 4 s of 7.2 km/h per second: 2 s after the middle the
    // car is 14.4 km/h slower.
    const double lost = 7.2 * std::min(4.0, seconds - ParseReal(coast[coast.size() / 2].substr(
                                                          0, coast[coast.size() / 2].find(';'))));
    // The braked speed is rounded back to whole km/h and kept at zero or above, as a logger would
    // write it.
    braked[i] = FormatGeneral(seconds) + ";" + FormatGeneral(std::max(0.0, std::round(kmh - lost)));
    rising[i] = FormatGeneral(seconds) + ";" + FormatGeneral(kmh + 10);
  }
  // Index 30 takes index 29's line, so the 31st line repeats the previous time: "Ligne 31".
  backwards[30] = backwards[29];
  const Case cases[] = {
      {"too short", CoastLines(50), "Décélération trop courte"},
      {"braking in the middle", braked, "le conducteur a freiné"},
      {"speed rising", rising, "la vitesse remonte"},
      {"one sample", {"0;120"}, "Un seul relevé"},
      {"times not increasing", backwards, "Ligne 31 : le temps"},
  };
  for (const Case& c : cases) {
    // Messages are cleared so that each case must raise exactly one of its own.
    env.dialogs.messages.clear();
    controls.runFile.SetText(Write(std::string(c.name) + ".txt", c.lines));
    controls.fit.UserClick();
    ASSERT_EQ(env.dialogs.messages.size(), 1u) << c.name;
    EXPECT_NE(env.dialogs.messages[0].find(c.message), std::string::npos)
        << c.name << ": " << env.dialogs.messages[0];
    // A refused run changes nothing. Apply stays off, both typed values stand and no fitted
    // caption is shown.
    EXPECT_FALSE(controls.apply.Enabled()) << c.name;
    EXPECT_EQ(tab.Field(kDragAreaField).Text(), "0,63") << c.name;
    EXPECT_EQ(controls.rollingFriction.Text(), "0,015") << c.name;
    EXPECT_EQ(controls.dragArea.Caption(), "") << c.name;
  }
}

}  // namespace
}  // namespace kelvra::screens
