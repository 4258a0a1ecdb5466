/*
 * Tests how the program picks its data folder from a DataFolderFacts value, and the single offer
 * to import a vehicules.ini found in an older install's folder. ChooseDataFolder and
 * OlderStoreToOffer work only on the facts they are given. OlderStoreToOffer also takes a list of
 * candidate folders and a predicate that says whether a path exists, so a set of paths can be
 * passed as the file system. The last test uses the real disk: take the offer, copy the store with
 * ImportOlderStore, then MarkImportOffered, after which no offer comes again.
 */
#include "common/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "common/errors.h"
#include "support/temp_folder.h"

namespace kelvra {
namespace {

// A program installed in /usr/bin, started by a user whose home is /home/lea.
DataFolderFacts Installed() {
  // installedBinary equal to executableFolder is what makes this program count as installed in the
  // cases below.
  DataFolderFacts facts;
  facts.executableFolder = "/usr/bin";
  facts.installedBinary = "/usr/bin";
  facts.home = "/home/lea";
  return facts;
}

// The same program run from where it was built.
DataFolderFacts BuildTree() {
  DataFolderFacts facts = Installed();
  // The executable folder now differs from installedBinary, so the cases expect the data folder to
  // be the executable's own folder.
  facts.executableFolder = "/home/lea/kelvra/build/src/app";
  return facts;
}

struct FolderCase {
  const char* what;
  DataFolderFacts facts;
  std::string expected;
};

TEST(DataFolder, ChoosesTheOptionTheVariableTheUsersFolderOrTheProgramsFolder) {
  // Copies the base facts, applies one change and returns the copy, so each case starts from
  // Installed() or BuildTree().
  auto with = [](DataFolderFacts facts, auto change) {
    change(facts);
    return facts;
  };
  // Order of choice: option, then environment, then the user folder. The user folder is
  // XDG_DATA_HOME plus Kelvra when that path is absolute, with no doubled slash; otherwise it is
  // home/.local/share/Kelvra. A trailing slash on installedBinary does not matter. A program
  // outside installedBinary, or an installed one with no home, uses its executable folder.
  const FolderCase cases[] = {
      {"installed", Installed(), "/home/lea/.local/share/Kelvra"},
      {"build tree", BuildTree(), "/home/lea/kelvra/build/src/app"},
      {"installed, --data-dir", with(Installed(), [](auto& f) { f.option = "/mnt/banc"; }),
       "/mnt/banc"},
      {"installed, variable", with(Installed(), [](auto& f) { f.environment = "/srv/k"; }),
       "/srv/k"},
      {"option over variable",
       with(Installed(),
            [](auto& f) {
              f.environment = "/srv/k";
              f.option = "/mnt/banc";
            }),
       "/mnt/banc"},
      {"build tree, variable", with(BuildTree(), [](auto& f) { f.environment = "/srv/k"; }),
       "/srv/k"},
      {"XDG_DATA_HOME", with(Installed(), [](auto& f) { f.xdgDataHome = "/data/lea/"; }),
       "/data/lea/Kelvra"},
      {"relative XDG_DATA_HOME ignored",
       with(Installed(), [](auto& f) { f.xdgDataHome = "donnees"; }),
       "/home/lea/.local/share/Kelvra"},
      {"installed, trailing slash",
       with(Installed(), [](auto& f) { f.installedBinary = "/usr/bin/"; }),
       "/home/lea/.local/share/Kelvra"},
      {"installed elsewhere",
       with(Installed(),
            [](auto& f) {
              f.installedBinary = "/usr/local/bin";
              f.executableFolder = "/usr/local/bin";
            }),
       "/home/lea/.local/share/Kelvra"},
      {"copied to /opt", with(Installed(), [](auto& f) { f.executableFolder = "/opt/kelvra"; }),
       "/opt/kelvra"},
      {"installed, no home", with(Installed(), [](auto& f) { f.home.clear(); }), "/usr/bin"},
  };
  for (const FolderCase& c : cases)
    EXPECT_EQ(ChooseDataFolder(c.facts), c.expected) << c.what;
}

// Files that exist, as a set of paths.
struct Files {
  std::set<std::string> paths;
  // Lets a Files value be passed directly as OlderStoreToOffer's existence predicate.
  bool operator()(const std::string& path) const { return paths.count(path) > 0; }
};

// An offer needs all of these: an installed program, no --data-dir, a vehicules.ini in one of the
// older folders, no store already in the user folder, and no kImportOfferedMark there. Each later
// check removes exactly one of these.
TEST(DataFolder, AnOlderStoreIsOfferedOnlyToAnInstalledProgramWithoutOneAndOnlyOnce) {
  const std::vector<std::string> older{"/usr/bin", "/usr/local/bin", "/opt/kelvra"};
  const Files oldStore{{"/usr/local/bin/vehicules.ini"}};
  EXPECT_EQ(OlderStoreToOffer(Installed(), older, oldStore), "/usr/local/bin/vehicules.ini");

  EXPECT_EQ(OlderStoreToOffer(Installed(), older, Files{}), std::nullopt) << "nothing to import";
  EXPECT_EQ(OlderStoreToOffer(BuildTree(), older, oldStore), std::nullopt) << "build tree";
  DataFolderFacts elsewhere = Installed();
  elsewhere.option = "/mnt/banc";
  EXPECT_EQ(OlderStoreToOffer(elsewhere, older, oldStore), std::nullopt) << "--data-dir";
  const Files alreadyThere{
      {"/usr/local/bin/vehicules.ini", "/home/lea/.local/share/Kelvra/vehicules.ini"}};
  EXPECT_EQ(OlderStoreToOffer(Installed(), older, alreadyThere), std::nullopt) << "has a store";
  const Files offeredBefore{{"/usr/local/bin/vehicules.ini",
                             std::string("/home/lea/.local/share/Kelvra/") + kImportOfferedMark}};
  EXPECT_EQ(OlderStoreToOffer(Installed(), older, offeredBefore), std::nullopt) << "offered";
}

TEST(DataFolder, TheImportCopiesTheStoreIntoANewFolderAndTheMarkStopsTheNextOffer) {
  testing::TempFolder root("data-folder");
  const std::string oldFolder = root.File("ancien");
  std::filesystem::create_directories(oldFolder);
  const std::string bytes = "[Clio]\r\nPoids=1050\r\nNom=Caf\xe9\r\n";
  std::ofstream(oldFolder + "/vehicules.ini", std::ios::binary) << bytes;

  DataFolderFacts facts = Installed();
  // home points inside the temporary root, so UserDataFolder and the mark land in the test's own
  // folder.
  facts.home = root.File("lea");
  const std::string user = UserDataFolder(facts);
  auto isFile = [](const std::string& path) { return std::filesystem::is_regular_file(path); };
  const auto offer = OlderStoreToOffer(facts, {oldFolder}, isFile);
  ASSERT_EQ(offer, oldFolder + "/vehicules.ini");

  ImportOlderStore(*offer, user);
  MarkImportOffered(user);
  std::ifstream copied(user + "/vehicules.ini", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), bytes);
  // With the copied store removed, only the mark is left to stop the second offer.
  std::filesystem::remove(user + "/vehicules.ini");
  EXPECT_EQ(OlderStoreToOffer(facts, {oldFolder}, isFile), std::nullopt);
  // Importing from a source that does not exist throws FileError.
  EXPECT_THROW(ImportOlderStore(root.File("absent/vehicules.ini"), user), FileError);
}

}  // namespace
}  // namespace kelvra
