// Hostile input to kelvra-cli: outputs aimed at the vehicle store, files and folders that cannot
// be written, fields and runs a computation cannot use, ports that are not ports. Each case gets
// a French message saying what to do and its exit status, loses nothing of the store, and leaves
// nothing that blocks the next run; no message shows the system's or the toolkit's English.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli_command.h"
#include "common/file_access.h"
#include "simulator/car_description.h"
#include "support/file_size_limit.h"
#include "support/simulated_pull.h"

namespace kelvra::test {
namespace {

namespace fs = std::filesystem;

// The file is read in binary, so CRLF line ends count byte for byte in the comparisons with
// Store(). A file that cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A data folder holding the store with the simulated car's vehicle "Citadine", copies of it with
// one field changed, a pull of that car, an empty curve file and an export file to import.
class DataFolder {
 public:
  // The store is the Citadine section followed by one section for each variant, in list order. The
  // same text is kept in store_ so that each case can check the file on disk against it
  // afterwards.
  DataFolder() {
    const simulator::CarDescription car = testing::KelvraComparableCar(simulator::DefaultCar());
    const std::string citadine = testing::MatchingVehicleFile(car, "Citadine");
    // keys_ must be filled before the loop below, because Variant copies it for every section.
    keys_ = testing::MatchingVehicleKeys(car);
    store_ = citadine;
    using Values = std::vector<std::pair<std::string, std::string>>;
    // Each entry gives a section name and the key values to change. An entry may change several
    // keys, and "vehicules" repeats Citadine's keys unchanged under that name.
    const std::vector<std::pair<std::string, Values>> variants{
        {"MasseAbc", {{"masse", "abc"}}},
        {"MasseNaN", {{"masse", "NaN"}}},
        {"MasseInf", {{"masse", "inf"}}},
        {"MasseVide", {{"masse", ""}}},
        {"MasseEnorme", {{"masse", "1e308"}}},
        {"V3x", {{"3e", "0"}, {"v3e", "x"}}},
        {"PontNul", {{"couple conique", "0"}}},
        {"ZeroAbsolu", {{"t\xB0", "-273,15"}}},
        {"PertesTotales", {{"PT", "100"}}},
        {"SansCylindree", {{"cylindree", "0"}}},
        {"vehicules", {}}};
    for (const auto& [name, values] : variants)
      store_ += Variant(name, values);
    // The store is written in binary so that its CRLF lines reach the disk exactly as held in
    // store_.
    std::ofstream(File("vehicules.ini"), std::ios::binary) << store_;
    std::ofstream run(File("pull.txt"), std::ios::binary);
    // The pull lines are kept in pull_ so that a case can rewrite a copy with one line changed, as
    // demi.txt does.
    pull_ = testing::SimulatedPullLines(car, 3, 1500, 20, 0.005, 7);
    for (const std::string& line : pull_)
      run << line << "\r\n";
    // An empty file, for the accel case that expects "Aucune donnée".
    std::ofstream(File("vide.csv"), std::ios::binary) << "";
    // The import source: an [export] header naming Neuve, then a Neuve section with masse set to
    // 900. Both the follow-up import and the abandoned-temporary case look for "[Neuve]" in the
    // store afterwards.
    std::ofstream(File("neuve.ini"), std::ios::binary) << "[export]\r\nnom=Neuve\r\n"
                                                       << Variant("Neuve", {{"masse", "900"}});
  }
  // remove_all also deletes whatever the run or the prepare step added, such as links, folders and
  // temporaries.
  ~DataFolder() { fs::remove_all(path_); }

  // The name is joined with "/" and nothing more, so File(".") names the folder itself. That is
  // what "@." resolves to, both for --data-dir and for an export onto a folder.
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  const std::string& Path() const { return path_; }
  const std::string& Store() const { return store_; }
  const std::vector<std::string>& Pull() const { return pull_; }

  // The vehicle's section under another name with keys' values replaced or added.
  std::string Variant(const std::string& name,
                      const std::vector<std::pair<std::string, std::string>>& values) const {
    // The work is done on a copy, so keys_ stays the same across variants. A key that is already
    // present keeps its place and gets the new value, while a new key is appended. For example
    // {"masse", "abc"} replaces masse in place.
    std::vector<std::pair<std::string, std::string>> keys = keys_;
    for (const auto& [key, value] : values) {
      auto same = std::find_if(keys.begin(), keys.end(),
                               [&](const auto& entry) { return entry.first == key; });
      if (same == keys.end())
        keys.emplace_back(key, value);
      else
        same->second = value;
    }
    // Key order is kept. An empty value gives a bare "masse=" line, which is what MasseVide relies
    // on.
    std::string section = "[" + name + "]\r\n";
    for (const auto& [key, value] : keys)
      section += key + "=" + value + "\r\n";
    return section;
  }

 private:
  // path_ is declared first, so it is initialized before the constructor body runs and File()
  // already works there.
  std::string path_ = testing::MakeTempFolder("hostile");
  std::vector<std::pair<std::string, std::string>> keys_;
  std::string store_;
  std::vector<std::string> pull_;
};

// One hostile command: its arguments, the expected exit status and message text, an optional setup
// step and file check, and the run's environment, file-size limit and data folder.
struct Case {
  std::string label;
  std::vector<std::string> line;  // after "--data-dir FOLDER"; "@x" names the folder's file x
  int exitCode;
  std::string message;  // found in what the command printed
  // Runs on the fresh folder before the command starts.
  std::function<void(const DataFolder&)> prepare = nullptr;
  // Brace-initialized cases that set a later field, such as diskLimit, check or dataDir, must
  // spell out this default again, as the cases below do.
  std::vector<std::string> environment = {"KELVRA_DECIMAL_SEPARATOR=,"};
  // Zero runs the program with no limit. Any other value is passed to FileSizeLimit for the
  // duration of the run.
  rlim_t diskLimit = 0;
  // Checks of the files after the run; by default, the store as it was.
  std::function<void(const DataFolder&)> check = nullptr;
  // With nullopt, the folder itself ("@.") is the data folder.
  std::optional<std::string> dataDir = std::nullopt;  // "@x" as above
};

// For example "@pull.txt" becomes the folder path followed by "/pull.txt", while "/dev/null" or
// "2" pass through unchanged.
std::string Resolve(const DataFolder& data, const std::string& word) {
  return word.starts_with('@') ? data.File(word.substr(1)) : word;
}

// --data-dir always comes first, followed by the case's own words.
ProcessResult RunCase(const DataFolder& data, const Case& c) {
  std::vector<std::string> line{"--data-dir", Resolve(data, c.dataDir.value_or("@."))};
  for (const std::string& word : c.line)
    line.push_back(Resolve(data, word));
  // Every KELVRA_ variable of the test's environment is removed, so only the case's own settings
  // steer the program.
  std::vector<std::string> environment = testing::EnvironmentWithout("KELVRA_");
  environment.insert(environment.end(), c.environment.begin(), c.environment.end());
  if (c.diskLimit == 0)
    return testing::RunProcess(KELVRA_CLI_PATH, line, environment);
  // The limit object is created just before the run and destroyed when RunCase returns.
  const FileSizeLimit diskFull(c.diskLimit);
  return testing::RunProcess(KELVRA_CLI_PATH, line, environment);
}

// Forks a child that exits at once and reaps it, so the returned pid belonged to a process that
// has ended. A temporary named after it looks like the leftover of a killed save.
pid_t GonePid() {
  const pid_t gone = ::fork();
  if (gone == 0)
    ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  return gone;
}

std::vector<Case> Cases() {
  const std::vector<std::string> power{"power", "@pull.txt", "--vehicle", "Citadine"};
  // Appends extra options to the power command on pull.txt for Citadine.
  auto Power = [&](std::vector<std::string> more) {
    std::vector<std::string> line = power;
    line.insert(line.end(), more.begin(), more.end());
    return line;
  };
  // Picks another vehicle, and optionally another run file, for the power command.
  auto PowerOf = [](const std::string& vehicle, const std::string& run = "@pull.txt") {
    return std::vector<std::string>{"power", run, "--vehicle", vehicle};
  };
  const std::string refusedStore = "Écriture refusée : ";
  const std::string isStore = " est le fichier des véhicules (";
  return {
      // Outputs over the store, its lock and the program's files.
      {"power --export store", Power({"--export", "@vehicules.ini"}), 1, isStore},
      {"power --png store", Power({"--png", "@vehicules.ini"}), 1, isStore},
      {"power --export lock", Power({"--export", "@.kelvra.lock"}), 1,
       "est le verrou du fichier des véhicules"},
      {"power --export link to store", Power({"--export", "@lien.csv"}), 1, isStore,
       [](const DataFolder& d) {
         // The export path is a link to the store, so the refusal must follow the link and name
         // the store.
         fs::create_symlink(d.File("vehicules.ini"), d.File("lien.csv"));
       }},
      {"power --export store tmp", Power({"--export", "@vehicules.ini.tmp99"}), 1,
       "est un fichier temporaire du fichier des véhicules"},
      {"record --out store",
       {"record", "--port", "/dev/null", "--out", "@vehicules.ini"},
       1,
       isStore},
      {"poll --log store",
       {"poll", "--port", "/dev/null", "--pids", "010C", "--log", "@vehicules.ini"},
       1,
       isStore},
      {"vehicle export over store",
       {"vehicle", "export", "vehicules"},
       1,
       "Export impossible : Écriture refusée"},
      // Files and folders that cannot be written: the reason in French.
      {"lock is a folder",
       {"vehicle", "import", "@neuve.ini"},
       1,
       "/.kelvra.lock est un dossier. Supprimez ce dossier",
       [](const DataFolder& d) { fs::create_directory(d.File(".kelvra.lock")); }},
      {"data folder missing",
       {"vehicle", "import", "@neuve.ini"},
       1,
       "/absent/vehicules.ini : le dossier n'existe pas. Créez-le",
       nullptr,
       {"KELVRA_DECIMAL_SEPARATOR=,"},
       0,
       nullptr,
       "@absent"},
      {"store is a dangling link",
       {"vehicle", "import", "@neuve.ini"},
       1,
       "vehicules.ini (lien vers ",
       [](const DataFolder& d) {
         // The store is replaced by a link into a folder that does not exist. Its check only
         // asserts the link survives, because reading through the link gives no bytes to compare
         // with Store().
         fs::remove(d.File("vehicules.ini"));
         fs::create_symlink(d.File("absent/v.ini"), d.File("vehicules.ini"));
       },
       {"KELVRA_DECIMAL_SEPARATOR=,"},
       0,
       [](const DataFolder& d) { EXPECT_TRUE(fs::is_symlink(d.File("vehicules.ini"))); }},
      {"export name too long", Power({"--export", "@" + std::string(300, 'a') + ".csv"}), 1,
       "le nom est trop long. Choisissez un nom"},
      {"export on a full disk",
       Power({"--export", "@courbe.csv"}),
       1,
       "le disque est plein (ou le fichier dépasse la taille permise). Libérez de la place",
       nullptr,
       {"KELVRA_DECIMAL_SEPARATOR=,"},
       1000},
      {"export onto a folder", Power({"--export", "@."}), 1, "ne désigne pas un fichier ordinaire"},
      // Fields that do not convert: the field, the text in guillemets and what is expected.
      {"masse=abc",
       {"vehicle", "show", "MasseAbc"},
       1,
       "Masse à vide (kg) : « abc » n'est pas un nombre valide : tapez des chiffres"},
      {"masse=NaN", {"vehicle", "show", "MasseNaN"}, 1, "« NaN » n'est pas un nombre valide"},
      {"masse=inf", {"vehicle", "show", "MasseInf"}, 1, "« inf » n'est pas un nombre valide"},
      {"masse empty", {"vehicle", "show", "MasseVide"}, 1, "«  » n'est pas un nombre valide"},
      {"v3e=x",
       {"vehicle", "show", "V3x"},
       1,
       "Vitesse à 1000tr en troisième (km/h) : « x » n'est pas un nombre valide"},
      {"power with masse=abc", PowerOf("MasseAbc"), 1, "Masse à vide (kg) : « abc »"},
      // Values a computation divides by: the field and what to type.
      {"couple conique=0",
       {"vehicle", "show", "PontNul"},
       1,
       "Couple conique : « 0 » ne convient pas"},
      {"t°=-273,15",
       {"vehicle", "show", "ZeroAbsolu"},
       1,
       "Température extérieure (°C) : « -273,15 » ne convient pas : elle est au zéro absolu"},
      {"PT=100", PowerOf("PertesTotales"), 1,
       "Coefficient de pertes de transmission (%) : 100 ne convient pas"},
      {"cylindree=0", PowerOf("SansCylindree"), 1, "Cylindrée (cm^3) : 0 ne convient pas"},
      {"constant engine speed", PowerOf("Citadine", "@plat.txt"), 1,
       "le régime du relevé ne monte pas (régime constant",
       [](const DataFolder& d) {
         // Writes 200 lines at a constant 3000 tr/mn. The time column is i/50, a comma, then two
         // digits of (i%50)*2. For example i=7 gives "0,14;3000" and i=57 gives "1,14;3000".
         std::ofstream run(d.File("plat.txt"), std::ios::binary);
         for (int i = 0; i < 200; ++i)
           run << i / 50 << ',' << (i % 50) * 2 / 10 << (i % 50) * 2 % 10 << ";3000\r\n";
       }},
      {"engine speed not whole", PowerOf("Citadine", "@demi.txt"), 1,
       "Ligne 5 du relevé : « 2022,5 » n'est pas un nombre entier valide",
       [](const DataFolder& d) {
         // Copies the pull, but the fifth line (i == 4) keeps its time before ';' and gets the
         // engine speed "2022,5". The expected message therefore names "Ligne 5".
         std::ofstream run(d.File("demi.txt"), std::ios::binary);
         for (std::size_t i = 0; i < d.Pull().size(); ++i) {
           const std::string& line = d.Pull()[i];
           run << (i == 4 ? line.substr(0, line.find(';')) + ";2022,5" : line) << "\r\n";
         }
       }},
      // Ports: the system's reason in French.
      {"port missing",
       {"connect", "--port", "@absent-port", "--timeout", "2"},
       1,
       "absent-port n'existe pas"},
      {"port is a file",
       {"connect", "--port", "@pull.txt", "--timeout", "2"},
       1,
       "pull.txt n'est pas un port série : choisissez le port de l'adaptateur OBD."},
      {"port is /dev/null",
       {"connect", "--port", "/dev/null", "--timeout", "2"},
       1,
       "Impossible d'ouvrir le port /dev/null : /dev/null n'est pas un port série"},
      {"alt port is a file",
       {"connect", "--alt", "--port", "@pull.txt", "--timeout", "2"},
       1,
       "pull.txt : ce n'est pas un port série"},
      // Small wrong successes.
      {"masse=1e308",
       {"vehicle", "show", "MasseEnorme"},
       1,
       "Masse à vide (kg) : « 1e308 » ne convient pas : la valeur est trop grande"},
      {"show liste",
       {"vehicle", "show", "liste"},
       1,
       "« liste » est la section qui liste les véhicules"},
      {"power liste", {"power", "@pull.txt", "--vehicle", "LISTE"}, 1, "Véhicule inconnu : LISTE"},
      {"accel empty file", {"accel", "@vide.csv", "--vehicle", "Citadine"}, 1, "Aucune donnée : "},
      {"separator ;",
       {"vehicle", "show", "Citadine"},
       0,
       "KELVRA_DECIMAL_SEPARATOR=« ; » est ignoré : le séparateur décimal est « , » ou « . »",
       nullptr,
       {"KELVRA_DECIMAL_SEPARATOR=;", "LC_ALL=fr_FR.UTF-8"}},
      // A save removes what killed saves left.
      {"abandoned temporary",
       {"vehicle", "import", "@neuve.ini"},
       0,
       "Véhicule importé : Neuve",
       [](const DataFolder& d) {
         // Leaves a temporary holding the store's bytes, named after an ended pid. The import must
         // succeed, and the directory scan must then find it gone.
         std::ofstream(d.File("vehicules.ini.tmp" + std::to_string(GonePid()))) << d.Store();
       },
       {"KELVRA_DECIMAL_SEPARATOR=,"},
       0,
       [](const DataFolder& d) {
         // Replaces the default check, because a successful import changes the store.
         EXPECT_NE(ReadBytes(d.File("vehicules.ini")).find("[Neuve]"), std::string::npos);
       }},
  };
}

// Words of the system's and the toolkit's own error texts.
constexpr const char* kEnglish[] = {"Unable to",
                                    "No such file",
                                    "Permission denied",
                                    "not a valid",
                                    "division by zero",
                                    "Inappropriate ioctl",
                                    "Permission error",
                                    "Floating point",
                                    "Cannot ",
                                    "Unknown error",
                                    "Invalid argument",
                                    "Read-only file system",
                                    "No space left",
                                    "File name too long",
                                    "Is a directory",
                                    "Not a directory",
                                    "Too many levels",
                                    "Device or resource busy",
                                    "stoi",
                                    "stod",
                                    "basic_string",
                                    "std::",
                                    "terminate called",
                                    "what():"};

// Each case gets its own DataFolder, so no case sees files left by another.
TEST(HostileInput, EachCaseGetsItsFrenchMessageAndExitStatusAndLeavesTheStoreUsable) {
  std::string printed;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.label);
    const DataFolder data;
    if (c.prepare)
      c.prepare(data);
    const ProcessResult result = RunCase(data, c);
    // The output of every case is collected for the English-word search after the loop.
    printed += result.out + result.err;
    EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
    EXPECT_NE((result.out + result.err).find(c.message), std::string::npos)
        << "out: " << result.out << "\nerr: " << result.err;
    // A case's own check replaces the default byte-for-byte comparison with the store as written.
    if (c.check) {
      c.check(data);
    } else {
      EXPECT_EQ(ReadBytes(data.File("vehicules.ini")), data.Store());
    }
    // Nothing left behind that blocks or clutters the next run.
    for (const auto& entry : fs::directory_iterator(data.Path())) {
      const std::string name = entry.path().filename().string();
      // Any leftover vehicules.ini.tmp* file fails the case, except the name used by the store-tmp
      // export case.
      EXPECT_FALSE(name.starts_with("vehicules.ini.tmp") && name != "vehicules.ini.tmp99") << name;
    }
    // A follow-up import checks that the run left nothing blocking. It is skipped for cases with
    // another data folder or with the store replaced by a link. The lock is removed first with
    // remove_all, because the lock-is-a-folder case leaves a folder there, which remove would not
    // delete if it held anything.
    if (!c.dataDir && !fs::is_symlink(data.File("vehicules.ini"))) {
      fs::remove_all(data.File(".kelvra.lock"));
      const ProcessResult next =
          RunCliCommand(data.Path(), "vehicle", {"import", data.File("neuve.ini")});
      EXPECT_EQ(next.exitCode, 0) << next.err;
    }
  }
  // The search runs over all the output at once; a hit prints the fragment together with
  // everything printed.
  for (const char* english : kEnglish)
    EXPECT_EQ(printed.find(english), std::string::npos) << english << " in:\n" << printed;
}

// At the real delays: a save waits while another program holds the lock, says so, and goes on
// once the lock is free.
TEST(HostileInput, AnImportWaitsForTheLockWithAMessageAndSavesOnceItIsFree) {
  const DataFolder data;
  // Not inherited by the program started below, which would hold the lock then.
  const int lock = ::open(data.File(".kelvra.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // The exclusive lock is taken before the program starts, so its import finds the lock busy from
  // the first attempt.
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  testing::ChildProcess cli(
      KELVRA_CLI_PATH, {"--data-dir", data.Path(), "vehicle", "import", data.File("neuve.ini")},
      false);
  // The first line on stderr, read within 8 s, must be exactly kLockBusyMessage.
  EXPECT_EQ(cli.ReadErrorLine(std::chrono::seconds(8)), std::string(kLockBusyMessage));
  // While waiting, the program must not have touched the store.
  EXPECT_EQ(ReadBytes(data.File("vehicules.ini")), data.Store());
  ::close(lock);
  // Closing the descriptor releases the flock; the import must then finish with exit 0 within 8 s
  // and add Neuve.
  EXPECT_EQ(cli.Wait(std::chrono::seconds(8)), 0);
  EXPECT_NE(ReadBytes(data.File("vehicules.ini")).find("[Neuve]"), std::string::npos);
}

}  // namespace
}  // namespace kelvra::test
