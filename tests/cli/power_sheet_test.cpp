// kelvra-cli power --sheet: the dyno sheet of two pulls, read back by a PDF reader's own tools.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "cli_command.h"
#include "simulator/car_description.h"
#include "support/file_size_limit.h"
#include "support/simulated_pull.h"

namespace kelvra::test {
namespace {

// The same car before and after a tune that gives 15 % more torque everywhere.
simulator::CarDescription Tuned(simulator::CarDescription car) {
  // Every point of the torque curve gains 15 %, and power is torque times engine speed, so the
  // tuned car's peak power is 15 % higher too. The car is taken by value, so the caller's copy
  // stays untuned.
  for (simulator::TorquePoint& point : car.torqueCurve)
    point.torqueNm *= 1.15;
  return car;
}

class PowerSheetTest : public ::testing::Test {
 protected:
  // Before each test, the constructor writes a vehicle file naming Citadine and the two runs,
  // "avant.txt" from the untuned car and "apres.txt" from the tuned one, into this test's own
  // temporary folder.
  PowerSheetTest() {
    std::ofstream(File("vehicules.ini"), std::ios::binary)
        << testing::MatchingVehicleFile(car, "Citadine");
    Write("avant.txt", car);
    Write("apres.txt", tuned);
  }

  // Both runs come from the same generator arguments, so any difference between them comes only
  // from the torque scaling.
  void Write(const std::string& name, const simulator::CarDescription& from) const {
    std::ofstream run(File(name), std::ios::binary);
    for (const std::string& line : testing::SimulatedPullLines(from, 3, 1500, 20, 0.005, 7))
      run << line << "\r\n";
  }
  ProcessResult Run(const std::vector<std::string>& arguments) const {
    return RunCliCommand(folder, "power", arguments);
  }
  std::string File(const std::string& name) const { return folder + "/" + name; }
  std::string Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Declaration order matters here: tuned is built from car, and folder is read from temp, so each
  // must follow the member it uses.
  simulator::CarDescription car = testing::KelvraComparableCar(simulator::DefaultCar());
  simulator::CarDescription tuned = Tuned(car);
  testing::TempFolder temp{"cli"};
  std::string folder = temp.Path();
};

// The text a PDF reader finds on the page, in its layout.
std::string PdfText(const std::string& pdf) {
  // The test expects pdftotext at this path. With "-layout" the table keeps each run's name and
  // figures on one line, which RowPeak relies on, and "-" sends the text to standard output.
  const std::string reader = KELVRA_PDFTOTEXT;
  EXPECT_TRUE(std::filesystem::exists(reader))
      << "pdftotext is missing (poppler-utils): run scripts/install-deps";
  const ProcessResult result = testing::RunChild(reader, {"-layout", pdf, "-"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return result.out;
}

// The whole cv of the table row that names the run.
double RowPeak(const std::string& text, const std::string& run) {
  std::smatch match;
  // The lazy [^\n]*? keeps the search on the row that names the run. For "avant.txt  111 cv (81
  // kW)", group 1 is 111. A missing row yields 0, which then fails the closeness checks and prints
  // the text.
  const std::regex row(run + R"([^\n]*?(\d+) cv \((\d+) kW\))");
  if (!std::regex_search(text, match, row))
    return 0;
  return std::stod(match[1]);
}

TEST_F(PowerSheetTest, TheSheetOfTwoPullsShowsTheVehicleTheCorrectionAndBothPeaks) {
  const ProcessResult result = Run({File("avant.txt"), "--vehicle", "Citadine", "--comparer",
                                    File("apres.txt"), "--sheet", File("fiche.pdf")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("Fiche de puissance : " + File("fiche.pdf")), std::string::npos);
  ASSERT_EQ(Read("fiche.pdf").substr(0, 5), "%PDF-");
  const std::string text = PdfText(File("fiche.pdf"));
  for (const char* shown : {"Fiche de puissance", "Citadine", "Correction : Aucune", "avant.txt",
                            "apres.txt", "Régime moteur (tr/mn)"}) {
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
  }
  // Both peaks against the cars' own.
  const double before = testing::TruePeakPower(car, 1500, 6500).cv;
  const double after = testing::TruePeakPower(tuned, 1500, 6500).cv;
  const double sheetBefore = RowPeak(text, "avant.txt");
  const double sheetAfter = RowPeak(text, "apres.txt");
  EXPECT_NEAR(sheetBefore, before, before * 0.01 + 1) << text;
  EXPECT_NEAR(sheetAfter, after, after * 0.01 + 1) << text;

  // With the SAE correction, under the vehicle's weather (20 °C, 990 hPa, 50 hPa of vapour):
  // 1,18 × 990 / 940 × √(293 / 298) − 0,18 = 1,052296.
  const ProcessResult sae = Run({File("avant.txt"), "--vehicle", "Citadine", "--sae", "--comparer",
                                 File("apres.txt"), "--sheet", File("fiche-sae.pdf")});
  ASSERT_EQ(sae.exitCode, 0) << sae.err;
  const std::string corrected = PdfText(File("fiche-sae.pdf"));
  // The tolerance of 1,5 cv covers the sheet's rounding to whole cv: each reading may be off by up
  // to 0,5, and scaling by 1,05 widens that a little.
  EXPECT_NE(corrected.find("Correction : SAE J1349 (1990)"), std::string::npos) << corrected;
  EXPECT_NEAR(RowPeak(corrected, "avant.txt"), sheetBefore * 1.052296, 1.5) << corrected;
  EXPECT_NEAR(RowPeak(corrected, "apres.txt"), sheetAfter * 1.052296, 1.5) << corrected;
  // KELVRA_SCREENSHOT=file.pdf keeps the corrected sheet (for the README).
  if (const char* keep = std::getenv("KELVRA_SCREENSHOT"))
    std::filesystem::copy_file(File("fiche-sae.pdf"), keep,
                               std::filesystem::copy_options::overwrite_existing);
}

TEST_F(PowerSheetTest, ThePngIsAnA4LandscapePictureAt150PixelsPerInch) {
  const ProcessResult result =
      Run({File("avant.txt"), "--vehicle", "Citadine", "--sheet", File("fiche.png")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::string png = Read("fiche.png");
  ASSERT_GT(png.size(), 24u);
  ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // The header chunk comes first: width and height, big-endian.
  const auto number = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
      value = value << 8 | static_cast<unsigned char>(png[at + i]);
    return value;
  };
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  // A4 landscape is 297 × 210 mm, or 11,69 × 8,27 inches, which at 150 pixels per inch gives 1754
  // × 1240 pixels.
  EXPECT_EQ(number(16), 1754u);
  EXPECT_EQ(number(20), 1240u);
  EXPECT_GT(png.size(), 30000u);  // a page of text and curves, not a blank one
}

// There are three refusals: a sheet name ending in neither .pdf nor .png, a compared run that
// cannot be read, and a disk that fills up. Each must leave no new file and no partial sheet.
TEST_F(PowerSheetTest, AWrongNameOrAFullDiskWritesNothingAndKeepsTheOlderSheet) {
  const ProcessResult wrong =
      Run({File("avant.txt"), "--vehicle", "Citadine", "--sheet", File("fiche.jpg")});
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_NE(wrong.err.find("ne finit ni par .pdf ni par .png"), std::string::npos) << wrong.err;
  EXPECT_FALSE(std::filesystem::exists(File("fiche.jpg")));

  const ProcessResult refused = Run({File("avant.txt"), "--vehicle", "Citadine", "--comparer",
                                     File("absent.txt"), "--sheet", File("fiche.pdf")});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("absent.txt : Fichier invalide"), std::string::npos) << refused.err;
  EXPECT_FALSE(std::filesystem::exists(File("fiche.pdf")));

  std::ofstream(File("fiche.pdf"), std::ios::binary) << "older";
  ProcessResult full;
  {
    // The size limit lasts only for this block, so the later reading and counting of files are not
    // limited by it.
    const FileSizeLimit diskFull(4000);  // a sheet is larger
    full = Run({File("avant.txt"), "--vehicle", "Citadine", "--sheet", File("fiche.pdf")});
  }
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_NE(full.err.find("le disque est plein"), std::string::npos) << full.err;
  EXPECT_EQ(Read("fiche.pdf"), "older");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
    ++files;
  // Exactly four entries means that fiche.jpg was never created and that no temporary file was
  // left beside the older fiche.pdf.
  EXPECT_EQ(files, 4u);  // vehicules.ini, the two runs, fiche.pdf
}

}  // namespace
}  // namespace kelvra::test
