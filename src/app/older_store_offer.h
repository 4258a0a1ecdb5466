#pragma once

#include <string>
#include <vector>

#include "common/data_folder.h"
#include "form/services.h"

namespace kelvra::app {

// Where versions that kept their data beside the program were usually put: the installed
// program's own folder, then the folders a user copies a program to by hand.
std::vector<std::string> OlderInstallFolders(const DataFolderFacts& facts);

// At the start of an installed program whose data folder has no vehicules.ini yet: asks once
// whether to import the one kept beside an older install, and copies it on yes. A failed copy is
// said in French; the program goes on with an empty store.
void OfferOlderStore(form::Dialogs& dialogs, const DataFolderFacts& facts,
                     const std::vector<std::string>& olderFolders);

}  // namespace kelvra::app
