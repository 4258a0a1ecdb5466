#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvra {

// Where the program's data (vehicules.ini, exports, runs, logs) lives, decided from what the
// program knows of itself and of the user. Plain values in, a path out: no file is touched here.
struct DataFolderFacts {
  std::string option;            // --data-dir, empty when not given
  std::string environment;       // KELVRA_DATA_DIR, empty when not set
  std::string executableFolder;  // the folder of the running program
  std::string installedBinary;   // the folder an installed program runs from (/usr/bin)
  std::string home;              // HOME, empty when not set
  std::string xdgDataHome;       // XDG_DATA_HOME, empty when not set
};

// The name of the program's folder in the user's data folder.
inline constexpr const char* kUserDataFolderName = "Kelvra";

// The option, else the variable, else, for an installed program, the user's data folder
// ($XDG_DATA_HOME/Kelvra or ~/.local/share/Kelvra), else the program's own folder: a program run
// from where it was built, or copied to a folder of its own, keeps its data beside it.
std::string ChooseDataFolder(const DataFolderFacts& facts);

// The user's data folder of an installed program, or empty when neither XDG_DATA_HOME (absolute)
// nor HOME says where it is.
std::string UserDataFolder(const DataFolderFacts& facts);

// True when the running program is the installed one: its folder is the installation's.
bool RunsInstalled(const DataFolderFacts& facts);

// The facts of this process: the environment, /proc/self/exe, and the option set by
// SetProgramFolder. `installedBinary` is the installation's bin folder the build was made for.
DataFolderFacts CurrentDataFolderFacts(const std::string& option);

// The name of the mark left in the user's data folder once the store of an older install has
// been offered, so that it is offered only once.
inline constexpr const char* kImportOfferedMark = ".import-proposee";

// A store (vehicules.ini) kept beside an older install, to offer for import into the user's data
// folder: the first of `olderFolders` that holds one, when the program runs installed in its
// user's data folder, that folder has no store yet, and no offer was made before. `isFile` says
// whether a path names a regular file.
std::optional<std::string> OlderStoreToOffer(const DataFolderFacts& facts,
                                             const std::vector<std::string>& olderFolders,
                                             const std::function<bool(const std::string&)>& isFile);

// Copies the store at `olderStore` into `dataFolder` (created if needed; the copy is written
// beside and renamed). Throws FileError when it cannot be read or written.
void ImportOlderStore(const std::string& olderStore, const std::string& dataFolder);

// Leaves the mark that the offer was made, whatever the answer. Failing to write it only means
// the offer comes again, so errors are ignored.
void MarkImportOffered(const std::string& dataFolder);

}  // namespace kelvra
