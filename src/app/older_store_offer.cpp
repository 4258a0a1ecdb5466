/*
 * Offers, once, to import a vehicle store left beside an older install. OlderStoreToOffer picks a
 * candidate using a regular-file test. The offer is marked before the question is asked, and a yes
 * copies the store into the user's data folder. Any exception during the copy is shown as an
 * error, and the program goes on.
 */
#include "app/older_store_offer.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

namespace kelvra::app {

std::vector<std::string> OlderInstallFolders(const DataFolderFacts& facts) {
  // The executable's own folder comes first, then the usual hand-install folders in a fixed order.
  return {facts.executableFolder, "/usr/local/bin", "/opt/kelvra", "/opt/Kelvra"};
}

void OfferOlderStore(form::Dialogs& dialogs, const DataFolderFacts& facts,
                     const std::vector<std::string>& olderFolders) {
  const std::optional<std::string> store =
      OlderStoreToOffer(facts, olderFolders, [](const std::string& path) {
        // The error_code overload makes a path that cannot be examined count as absent, instead of
        // throwing.
        std::error_code error;
        return std::filesystem::is_regular_file(path, error);
      });
  if (!store)
    return;
  const std::string folder = UserDataFolder(facts);
  // Marked before the question, so a "no" or a failed import still counts as offered and is not
  // asked again.
  MarkImportOffered(folder);
  const std::string question =
      "Un fichier de véhicules d'une version précédente a été trouvé :\n" + *store +
      "\n\nL'importer dans votre dossier de données " + folder +
      " ?\n\n(Les fichiers de mesures et les journaux restent où ils sont.)";
  if (!dialogs.Confirm(question, "Importer les véhicules"))
    return;
  try {
    ImportOlderStore(*store, folder);
    dialogs.ShowMessage("Véhicules importés dans " + folder + "/vehicules.ini");
  } catch (const std::exception& error) {
    dialogs.ShowError(std::string("Import des véhicules impossible : ") + error.what());
  }
}

}  // namespace kelvra::app
