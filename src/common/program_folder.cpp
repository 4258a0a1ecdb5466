#include "common/program_folder.h"

#include <filesystem>
#include <system_error>

#include "common/data_folder.h"

namespace kelvra {

namespace {

std::string pinnedFolder;

}  // namespace

std::string ProgramFolder() {
  const DataFolderFacts facts = CurrentDataFolderFacts(pinnedFolder);
  const std::string folder = ChooseDataFolder(facts);
  // The user's data folder is the program's to make; a folder the user names is not.
  if (folder == UserDataFolder(facts)) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
  }
  return folder;
}

void SetProgramFolder(const std::string& folder) {
  pinnedFolder = folder;
}

std::string ProgramFile(const std::string& fileName) {
  std::string folder = ProgramFolder();
  if (folder.empty())
    return fileName;
  if (folder.back() != '/')
    folder += '/';
  return folder + fileName;
}

}  // namespace kelvra
