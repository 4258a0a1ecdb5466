/*
 * Tests the offer to bring an older install's vehicules.ini into the user's data folder. OfferRig
 * gives the program facts of an installed binary with a home inside a temporary folder, so
 * UserDataFolder lies there and the older folder holds a small store. OfferOlderStore asks through
 * a confirm dialog, copies on yes and says where, or reports why the copy failed.
 */
#include "app/older_store_offer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "form/manual_services.h"
#include "support/temp_folder.h"

namespace kelvra::app {
namespace {

// An installed program started by a user with an empty data folder, and an older install's
// folder holding a store.
struct OfferRig {
  testing::TempFolder root{"older-store"};
  std::string older = root.File("ancien");
  DataFolderFacts facts;
  form::ScriptedDialogs dialogs;

  OfferRig() {
    std::filesystem::create_directories(older);
    std::ofstream(older + "/vehicules.ini", std::ios::binary) << "[Clio]\r\nPoids=1050\r\n";
    // Matching folders make the program count as installed, so its data folder is derived from
    // home.
    facts.executableFolder = "/usr/bin";
    facts.installedBinary = "/usr/bin";
    facts.home = root.File("lea");
  }
  std::string Store() const { return UserDataFolder(facts) + "/vehicules.ini"; }
  void Offer() { OfferOlderStore(dialogs, facts, {older}); }
};

TEST(OlderStoreOffer, YesImportsTheStoreAndSaysWhere) {
  OfferRig rig;
  rig.dialogs.confirmAnswers = {true};
  rig.Offer();
  ASSERT_EQ(rig.dialogs.confirms.size(), 1u);
  EXPECT_NE(rig.dialogs.confirms[0].find(rig.older + "/vehicules.ini"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_regular_file(rig.Store()));
  EXPECT_EQ(rig.dialogs.messages,
            std::vector<std::string>{"Véhicules importés dans " + rig.Store()});
}

TEST(OlderStoreOffer, NoImportsNothingAndIsNotAskedAgain) {
  OfferRig rig;
  rig.dialogs.confirmAnswers = {false};
  rig.Offer();
  // The second offer asks nothing after a No, so confirms stays at one.
  rig.Offer();
  EXPECT_EQ(rig.dialogs.confirms.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(rig.Store()));
  EXPECT_TRUE(rig.dialogs.messages.empty());
}

TEST(OlderStoreOffer, AFolderIsNoStoreAndACopyThatFailsIsSaid) {
  OfferRig rig;
  std::filesystem::remove(rig.older + "/vehicules.ini");
  // A directory under the store's name is not offered at all.
  std::filesystem::create_directories(rig.older + "/vehicules.ini");  // a folder, not a store
  rig.dialogs.confirmAnswers = {true};
  rig.Offer();
  EXPECT_TRUE(rig.dialogs.confirms.empty()) << "a folder is no store to offer";

  // The data folder's place taken by a file: the copy cannot be written.
  OfferRig blocked;
  const std::string folder = UserDataFolder(blocked.facts);
  std::filesystem::create_directories(std::filesystem::path(folder).parent_path());
  // A file at the data folder's path keeps the folder from being made, so the copy fails with an
  // error and no success message.
  std::ofstream(folder) << "pas un dossier";
  blocked.dialogs.confirmAnswers = {true};
  blocked.Offer();
  ASSERT_EQ(blocked.dialogs.errors.size(), 1u);
  EXPECT_EQ(blocked.dialogs.errors[0].rfind("Import des véhicules impossible : ", 0), 0u);
  EXPECT_TRUE(blocked.dialogs.messages.empty());
}

}  // namespace
}  // namespace kelvra::app
