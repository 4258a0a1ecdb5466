// The dyno sheet: each curve's figures over its own range, and a page a reader can use.
#include "power/dyno_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "vehicle/vehicle_profile.h"

namespace kelvra::power {
namespace {

// Two curves whose peaks are worked by hand (power in cv = rpm × N·m / 7021):
// 0: a flat 100 N·m from 2000 to 6000 tr/mn: torque 100 from 2000 on (the first equal value
//    stays), power 6000 × 100 / 7021 = 85,46 cv at 6000;
// 1: 200 − 0,025 × rpm N·m from 1000 to 6000 tr/mn, corrected by 1,1: torque 175 × 1,1 = 192,5
//    at 1000, power at the vertex 4000 × 100 / 7021 × 1,1 = 62,67 cv.
DynoSheet TwoCurveSheet() {
  DynoSheet sheet;
  // Vehicle name, mass in kg and tyre size, each of which the page test expects to see printed.
  sheet.vehicle = {"Clio RS", 1150, "185/60 R14"};
  sheet.date = "13/12/2026 17:45";
  sheet.set.columns[0] = {100};
  sheet.set.ranges[0] = {2000, 6000};
  // Coefficients run from the highest power down: {-0.025, 200} is 200 − 0.025 × rpm.
  sheet.set.columns[1] = {-0.025, 200};
  sheet.set.ranges[1] = {1000, 6000};
  // Only the second curve is corrected.
  sheet.set.corrections[1].factor = 1.1;
  sheet.set.curveCount = 2;
  // Each entry names its run file and the set column it draws. The page test expects these entries
  // to show as 3e, 214 and 230, with each curve's own standard and weather.
  sheet.curves.push_back({"avant.txt", 0, 3, 12, 214, "Aucune", {18, 1002, 12}});
  sheet.curves.push_back({"apres.txt", 1, 3, 12, 230, "SAE J1349 (1990)", {18, 1002, 12}});
  return sheet;
}

TEST(DynoSheet, PeaksOfEachCurveComeFromItsOwnRangeWithItsOwnCorrection) {
  const DynoSheet sheet = TwoCurveSheet();
  struct Case {
    int curve;
    double power10;
    int rpmAtPower;
    double torque10;
    int rpmAtTorque;
    int from;
    int to;
  };
  // Power and torque are in tenths: 1925 is 192.5 N·m.
  for (const Case& c : {Case{0, 854.58, 6000, 1000, 2000, 2000, 6000},
                        Case{1, 626.69, 4000, 1925, 1000, 1000, 6000}}) {
    const SheetPeaks p = PeaksOf(sheet.set, sheet.curves[static_cast<std::size_t>(c.curve)]);
    EXPECT_NEAR(p.power10, c.power10, 0.05) << c.curve;
    EXPECT_EQ(p.rpmAtPower, c.rpmAtPower) << c.curve;
    EXPECT_NEAR(p.torque10, c.torque10, 1e-6) << c.curve;
    EXPECT_EQ(p.rpmAtTorque, c.rpmAtTorque) << c.curve;
    EXPECT_EQ(p.fromRpm, c.from) << c.curve;
    EXPECT_EQ(p.toRpm, c.to) << c.curve;
  }
  // A column the set does not hold gives no figure rather than a polynomial's wild values.
  SheetCurve missing = sheet.curves[0];
  // Column 5 lies past curveCount 2, so PeaksOf gives a power of 0.
  missing.column = 5;
  EXPECT_EQ(PeaksOf(sheet.set, missing).power10, 0);
}

struct PageTexts {
  std::vector<std::string> texts;
  int smallestFont = 1000;
  bool insidePage = true;
};

// Records every text, the smallest font set, and whether any text or line point falls outside
// 0..kSheetWidth by 0..kSheetHeight.
PageTexts Read(const form::Canvas& canvas) {
  PageTexts page;
  const auto inside = [&](int x, int y) {
    if (x < 0 || y < 0 || x > kSheetWidth || y > kSheetHeight)
      page.insidePage = false;
  };
  for (const form::DrawOp& op : canvas.Operations()) {
    std::visit(
        [&](const auto& o) {
          using T = std::decay_t<decltype(o)>;
          if constexpr (std::is_same_v<T, form::draw::TextOut>) {
            page.texts.push_back(o.text);
            inside(o.x, o.y);
          } else if constexpr (std::is_same_v<T, form::draw::SetFont>) {
            page.smallestFont = std::min(page.smallestFont, o.font.size);
          } else if constexpr (std::is_same_v<T, form::draw::MoveTo> ||
                               std::is_same_v<T, form::draw::LineTo>) {
            inside(o.x, o.y);
          }
        },
        op);
  }
  return page;
}

// Matches substrings, so a figure can be found inside a longer label.
bool Shows(const PageTexts& page, const std::string& text) {
  for (const std::string& t : page.texts) {
    if (t.find(text) != std::string::npos)
      return true;
  }
  return false;
}

TEST(DynoSheet, PageShowsTheVehicleTheConditionsAndEachCurvesFiguresInReadableText) {
  form::Canvas canvas;
  DrawDynoSheet(TwoCurveSheet(), canvas);
  const PageTexts page = Read(canvas);
  // 192.5 N·m prints as 192 and 62.67 cv as 62, so figures are truncated. 62.67 cv is about 46.1
  // kW.
  for (const char* text :
       {"Fiche de puissance", "Clio RS", "1150 kg", "185/60 R14", "13/12/2026 17:45",
        // The two curves differ in their correction: each row says its own.
        "Conditions et correction : propres à chaque courbe", "SAE J1349 (1990), 18 °C",
        "Aucune, 18 °C, 1002 hPa", "avant.txt", "85 cv (62 kW)", "100 N·m", "apres.txt",
        "62 cv (46 kW)", "192 N·m", "4000", "1000 – 6000", "214", "230", "3e", "Puissance (cv)",
        "Couple (N·m)", "Régime moteur (tr/mn)"}) {
    EXPECT_TRUE(Shows(page, text)) << text;
  }
  // 9-point text is painted 12 pixels high at 96 per inch: 9 points, above the 8 a reader needs.
  EXPECT_GE(page.smallestFont, kSheetSmallestFont);
  // Integer arithmetic turns points into pixels and back: for 9, 9 × 96 / 72 = 12 and 12 × 72 / 96
  // = 9.
  EXPECT_GE(kSheetSmallestFont * 96 / 72 * 72 / 96, 8);
  EXPECT_TRUE(page.insidePage);
}

TEST(DynoSheet, SharedConditionsAreSaidOnceAndAnEmptySetStillMakesAPage) {
  DynoSheet sheet = TwoCurveSheet();
  // With both curves uncorrected, the conditions are printed once for the whole page.
  sheet.curves[1].standard = "Aucune";
  form::Canvas canvas;
  DrawDynoSheet(sheet, canvas);
  EXPECT_TRUE(Shows(Read(canvas), "Conditions : 18 °C, 1002 hPa, vapeur d'eau 12 hPa"));

  sheet.curves.clear();
  // No curves and an empty set must still produce a page with a notice.
  sheet.set = {};
  form::Canvas empty;
  DrawDynoSheet(sheet, empty);
  EXPECT_TRUE(Shows(Read(empty), "Aucune courbe à tracer"));
}

TEST(DynoSheet, FiguresAndAxesFollowTheUnitsChosen) {
  DynoSheet sheet = TwoCurveSheet();
  sheet.units = {PowerUnit::kHp, TorqueUnit::kLbFt, SpeedUnit::kKmh};
  form::Canvas canvas;
  DrawDynoSheet(sheet, canvas);
  const PageTexts page = Read(canvas);
  // 85,46 cv × 735,5 / 745,7 = 84,29 hp (62,85 kW); 100 N·m / 1,35582 = 73,76 lb·ft.
  for (const char* text : {"84 hp (62 kW)", "73 lb·ft", "Puissance (hp)", "Couple (lb·ft)"})
    EXPECT_TRUE(Shows(page, text)) << text;
  // The leading space keeps words containing "cv" from matching; no cv figure or label may remain.
  EXPECT_FALSE(Shows(page, " cv"));
}

TEST(DynoSheet, FormatComesFromTheExtensionInAnyCase) {
  // The extension is matched in any case, and only at the end of the path: a directory named .pdf
  // or a trailing .txt gives no format.
  const std::pair<const char*, std::optional<SheetFormat>> cases[] = {
      {"fiche.pdf", SheetFormat::kPdf}, {"/tmp/Fiche.PDF", SheetFormat::kPdf},
      {"fiche.png", SheetFormat::kPng}, {"essai.Png", SheetFormat::kPng},
      {"fiche.pdf.txt", std::nullopt},  {"dossier.pdf/fiche", std::nullopt},
      {"fiche", std::nullopt},          {"", std::nullopt}};
  for (const auto& [path, format] : cases)
    EXPECT_EQ(SheetFormatOf(path), format) << path;
}

TEST(DynoSheet, DateAndTyreTexts) {
  // Seconds are dropped; a leap day and midnight show as 00:00.
  EXPECT_EQ(SheetDateText(EncodeDate(2026, 12, 13) + EncodeTime(17, 45, 59, 0)),
            "13/12/2026 17:45");
  EXPECT_EQ(SheetDateText(EncodeDate(2024, 2, 29)), "29/02/2024 00:00");
  EXPECT_EQ(SheetDateText(EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 0, 0)), "31/12/1999 23:59");
  vehicle::VehicleProfile profile = vehicle::VehicleProfile::Initial();
  profile.name = "Saxo";
  // The sheet mass is the mass plus the extra mass: 900 + 80.5 = 980.5.
  profile.texts[vehicle::kMassField] = "900";
  profile.texts[vehicle::kExtraMassField] = "80,5";
  const SheetVehicle v = SheetVehicleOf(profile);
  EXPECT_EQ(v.name, "Saxo");
  EXPECT_DOUBLE_EQ(v.massKg, 980.5);
  // The tyre comes from the initial profile's default.
  EXPECT_EQ(v.tyre, "185/60 R14");
  profile.texts[vehicle::kMassField] = "pas un nombre";
  // An unparsable mass counts as 0, leaving only the extra 80.5.
  EXPECT_DOUBLE_EQ(SheetVehicleOf(profile).massKg, 80.5);
}

}  // namespace
}  // namespace kelvra::power
