// kelvra-cli power: a pull of the simulated car computed through the real program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli_command.h"
#include "simulator/car_description.h"
#include "support/file_size_limit.h"
#include "support/simulated_pull.h"

namespace kelvra::test {
namespace {

class PowerCommandTest : public ::testing::Test {
 protected:
  PowerCommandTest() {
    std::ofstream(File("vehicules.ini"), std::ios::binary)
        << testing::MatchingVehicleFile(car, "Citadine");
    std::ofstream run(File("pull.txt"), std::ios::binary);
    for (const std::string& line : testing::SimulatedPullLines(car, 3, 1500, 20, 0.005, 7))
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

  simulator::CarDescription car = testing::KelvraComparableCar(simulator::DefaultCar());
  testing::TempFolder temp{"cli"};
  std::string folder = temp.Path();
};

TEST_F(PowerCommandTest, PrintsTheStatisticsWritesTheExportAndThePicture) {
  const ProcessResult result = Run({File("pull.txt"), "--vehicle", "Citadine", "--export",
                                    File("courbe.csv"), "--png", File("courbe.png")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // "Puissance max/régime : 111cv (81kW) - 5750tr/mn" against the car's 111 cv.
  const std::string title = "Puissance max/régime : ";
  const auto at = result.out.find(title);
  ASSERT_NE(at, std::string::npos) << result.out;
  const double cv = std::stod(result.out.substr(at + title.size()));
  const testing::TruePeak truth = testing::TruePeakPower(car, 1500, 6500);
  EXPECT_NEAR(cv, truth.cv, truth.cv * 0.01 + 1) << result.out;
  for (const char* line : {"Couple max/régime : ", "Elasticité : ", "%Cmax à Pmax : ", "PME : ",
                           "Puissance spécifique : ", "Couple spécifique : ",
                           "Coeff. de remplissage : ", "Pmoy efficace : "}) {
    EXPECT_NE(result.out.find(line), std::string::npos) << line;
  }
  const std::string rows = Read("courbe.csv");
  EXPECT_EQ(rows.substr(0, 5), "1500;") << rows.substr(0, 80);
  EXPECT_NE(rows.find("\r\n6400;"), std::string::npos);
  EXPECT_NE(rows.find(','), std::string::npos);  // the French decimal separator
  const std::string png = Read("courbe.png");
  ASSERT_GT(png.size(), 2000u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

// The first form of the rotating terms, for comparing with curves stored by earlier versions:
// on the same pull in third it reads a few percent below the car's own peak.
TEST_F(PowerCommandTest, TheFirstFormOfTheInertiasReadsLowerOnRequest) {
  const auto peakOf = [](const ProcessResult& result) {
    const std::string title = "Puissance max/régime : ";
    const auto at = result.out.find(title);
    EXPECT_NE(at, std::string::npos) << result.out << result.err;
    return at == std::string::npos ? 0.0 : std::stod(result.out.substr(at + title.size()));
  };
  const ProcessResult now = Run({File("pull.txt"), "--vehicle", "Citadine"});
  const ProcessResult first =
      Run({File("pull.txt"), "--vehicle", "Citadine", "--ancien-calcul-inerties"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const double truth = testing::TruePeakPower(car, 1500, 6500).cv;
  EXPECT_NEAR(peakOf(now), truth, truth * 0.01 + 1);
  EXPECT_LT(peakOf(first), truth * 0.98);
}

// A disk that fills up while the export or the picture is written: exit 1, a message, the older
// file of that name whole and no temporary file left.
TEST_F(PowerCommandTest, OutputsThatCannotBeWrittenFailAndKeepTheOlderFiles) {
  for (const char* option : {"--export", "--png"}) {
    std::ofstream(File("old.out"), std::ios::binary) << "older";
    ProcessResult result;
    {
      const FileSizeLimit diskFull(1000);  // the curve export and the picture are larger
      result = Run({File("pull.txt"), "--vehicle", "Citadine", option, File("old.out")});
    }
    EXPECT_EQ(result.exitCode, 1) << option << result.out;
    EXPECT_NE(result.err.find("Impossible d'écrire le fichier " + File("old.out") +
                              " : le disque est plein"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.out.find("exportées"), std::string::npos);
    EXPECT_EQ(result.out.find("dessinées"), std::string::npos);
    EXPECT_EQ(Read("old.out"), "older");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
      ++files;
    EXPECT_EQ(files, 3u);  // vehicules.ini, pull.txt, old.out
  }
  // A fifo or a device as target is refused at once, before anything is written.
  ASSERT_EQ(::mkfifo(File("fifo").c_str(), 0644), 0);
  for (const std::string& target : {File("fifo"), std::string("/dev/full")}) {
    const ProcessResult result = Run({File("pull.txt"), "--vehicle", "Citadine", "--export",
                                      File("courbe.csv"), "--png", target});
    EXPECT_EQ(result.exitCode, 1) << target;
    EXPECT_NE(result.err.find("ne désigne pas un fichier ordinaire"), std::string::npos)
        << result.err;
    EXPECT_FALSE(std::filesystem::exists(File("courbe.csv")));
  }
}

TEST_F(PowerCommandTest, RefusalsAndWrongCommandLines) {
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string message;
  };
  const std::vector<Case> cases{
      {{File("absent.txt"), "--vehicle", "Citadine"}, 1, "Fichier invalide"},
      {{File("pull.txt"), "--vehicle", "Inconnue"}, 1, "Véhicule inconnu : Inconnue"},
      {{File("pull.txt"), "--vehicle", "Citadine", "--smoothing", "21"},
       2,
       "Valeur invalide pour --smoothing : 21"},
      {{File("pull.txt"), "--vehicle", "Citadine", "--gear", "7"},
       2,
       "Valeur invalide pour --gear : 7"},
      {{File("pull.txt")}, 2, "--vehicle sont obligatoires"},
      {{File("pull.txt"), "--vehicle", "Citadine", "--rate", "moyenne"},
       2,
       "Valeur invalide pour --rate : moyenne"},
      {{File("pull.txt"), "--vehicle", "SansMasse"},
       1,
       "Masse du véhicule nulle ou invalide : renseignez la masse (kg) avant de calculer une "
       "courbe."},
      // A gear the car lacks used to give "1cv (1kW)" as if measured.
      {{File("pull.txt"), "--vehicle", "CinqVitesses", "--gear", "6"},
       1,
       "Le rapport engagé (6e) n'a pas de vitesse pour 1000 tr/mn"},
      {{File("pull.txt"), "--vehicle", "Citadine", "--smoothing", "0"},
       1,
       "Lissage à 0 : aucune courbe ne peut être ajustée"},
      {{File("absurde.txt"), "--vehicle", "Citadine"},
       1,
       "Régime hors limites à la ligne 3 : 1E19 tr/mn"},
  };
  std::ofstream(File("absurde.txt")) << "0;2000\n0,1;2100\n0,2;1e19\n0,3;2300\n";
  {
    // A second vehicle, the same but for its mass.
    std::string file = testing::MatchingVehicleFile(car, "Citadine");
    file.replace(file.find("Citadine=Citadine\n"), 18, "Citadine=Citadine\nSansMasse=SansMasse\n");
    file.replace(file.find("Citadine=Citadine\n"), 18,
                 "Citadine=Citadine\nCinqVitesses=CinqVitesses\n");
    file += "[SansMasse]\nmasse=0\n";
    for (const auto& [key, value] : testing::MatchingVehicleKeys(car)) {
      if (key != "masse")
        file += key + "=" + value + "\n";
    }
    // And one without a sixth gear.
    file += "[CinqVitesses]\n";
    for (const auto& [key, value] : testing::MatchingVehicleKeys(car))
      file += key + "=" + (key == "v6e" ? std::string("0") : value) + "\n";
    std::ofstream(File("vehicules.ini"), std::ios::binary) << file;
  }
  for (const Case& c : cases) {
    const ProcessResult result = Run(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments[0] << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  std::ofstream(File("court.txt")) << "0;2000\n0,1;2100\n0,2;2200\n";
  const ProcessResult shortRun = Run({File("court.txt"), "--vehicle", "Citadine"});
  EXPECT_EQ(shortRun.exitCode, 1);
  EXPECT_FALSE(shortRun.err.empty());
}

// Time stamps up to ±30 ms off, as a real adapter and a busy machine give them: the smooth rate
// stays on the car's power, the old central difference (still there for comparison) reads high.
TEST_F(PowerCommandTest, JitteredStampsCentralDifferenceReadsHigh) {
  {
    std::ofstream run(File("jitter.txt"), std::ios::binary);
    // An editor's UTF-8 byte-order mark and a trailing blank line are no part of the run.
    run << "\xEF\xBB\xBF";
    for (const std::string& line : testing::SimulatedPullLines(car, 3, 1500, 20, 0.030, 3))
      run << line << "\r\n";
    run << "\r\n";
  }
  const auto peak = [&](const std::vector<std::string>& extra) {
    std::vector<std::string> arguments{File("jitter.txt"), "--vehicle", "Citadine"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const ProcessResult result = Run(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string title = "Puissance max/régime : ";
    const auto at = result.out.find(title);
    return at == std::string::npos ? 0.0 : std::stod(result.out.substr(at + title.size()));
  };
  const testing::TruePeak truth = testing::TruePeakPower(car, 1500, 6500);
  EXPECT_NEAR(peak({}), truth.cv, truth.cv * 0.01 + 1);
  EXPECT_GT(peak({"--rate", "central"}), truth.cv * 1.02);
}

// One pull under each standard: the peaks scale by the standard's factor at the vehicle's weather
// (20 °C, 990 hPa, 50 hPa of vapour: K = 293, Pd = 940), worked here by hand:
//   SAE 1990: 1,18 × 990/940 × √(293/298) − 0,18 = 1,18 × 1,053191 × 0,991575 − 0,18 = 1,052296
//   SAE 2004: 1,176 × 1,053191 × 0,991575 − 0,176 = 1,052119
//   ISO 1585: 1,053191^1,2 × (293/298)^0,6 = 1,064194 × 0,989898 = 1,053415
//   DIN 70020: 1013/990 × √(293/293) = 1,023232
//   SAE J607: 1013,25/940 × √((1,8 × 20 + 491,67)/519,67) = 1,077926 × 1,007670 = 1,086191
TEST_F(PowerCommandTest, PeaksUnderEachStandardScaleByItsFactor) {
  struct Peaks {
    double power = 0;
    double torque = 0;
  };
  const auto peaksOf = [&](const std::vector<std::string>& options) {
    std::vector<std::string> arguments{File("pull.txt"), "--vehicle", "Citadine"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const ProcessResult result = Run(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const auto at = result.out.find("Pics : ");
    if (at == std::string::npos) {
      ADD_FAILURE() << result.out;
      return Peaks{};
    }
    // "Pics : 111,43cv - 5850tr/mn ; 151,27Nm - 4150tr/mn"
    std::string line = result.out.substr(at + 7, result.out.find('\n', at) - at - 7);
    std::replace(line.begin(), line.end(), ',', '.');
    return Peaks{std::stod(line), std::stod(line.substr(line.find(" ; ") + 3))};
  };
  const Peaks none = peaksOf({"--correction", "none"});
  ASSERT_GT(none.power, 50);
  const struct {
    const char* name;
    double factor;
  } standards[] = {{"sae1990", 1.052296},
                   {"sae2004", 1.052119},
                   {"iso1585", 1.053415},
                   {"din70020", 1.023232},
                   {"sae-j607", 1.086191}};
  for (const auto& standard : standards) {
    SCOPED_TRACE(standard.name);
    const Peaks corrected = peaksOf({"--correction", standard.name});
    EXPECT_NEAR(corrected.power / none.power, standard.factor, standard.factor * 0.001);
    EXPECT_NEAR(corrected.torque / none.torque, standard.factor, standard.factor * 0.001);
  }
  const Peaks sae = peaksOf({"--sae"});
  EXPECT_NEAR(sae.power / none.power, 1.052296, 1.052296 * 0.001);
  // In kW and lb·ft: 735,5 W the cv, 1,3558 N·m the lb·ft.
  const Peaks metric = peaksOf({"--correction", "none", "--units", "kw,lbft"});
  EXPECT_NEAR(metric.power, none.power * 0.7355, 0.01);
  EXPECT_NEAR(metric.torque, none.torque / 1.3558179483, 0.01);
}

TEST_F(PowerCommandTest, UnknownStandardOrUnitIsRefused) {
  const ProcessResult standard =
      Run({File("pull.txt"), "--vehicle", "Citadine", "--correction", "din"});
  EXPECT_EQ(standard.exitCode, 2);
  EXPECT_NE(standard.err.find("Valeur invalide pour --correction : din"), std::string::npos)
      << standard.err;
  const ProcessResult units = Run({File("pull.txt"), "--vehicle", "Citadine", "--units", "ch"});
  EXPECT_EQ(units.exitCode, 2);
  EXPECT_NE(units.err.find("Valeur invalide pour --units : ch"), std::string::npos) << units.err;
}

}  // namespace
}  // namespace kelvra::test
