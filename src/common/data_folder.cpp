/*
 * Chooses the program's data folder from plain facts and, for an installed program, offers once to
 * copy an older install's vehicules.ini. CurrentDataFolderFacts gathers the facts from the
 * process. ChooseDataFolder and OlderStoreToOffer decide from those facts alone, with the file
 * check passed in, while ImportOlderStore and MarkImportOffered do the writing.
 */
#include "common/data_folder.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>

#include "common/errors.h"
#include "common/file_access.h"

#ifndef KELVRA_INSTALLED_BINDIR
// The installed bin folder when the build defines none; RunsInstalled compares the program's
// folder with it.
#define KELVRA_INSTALLED_BINDIR "/usr/bin"
#endif

namespace kelvra {

namespace {

namespace fs = std::filesystem;

std::string Normalised(const std::string& folder) {
  // Lexical only, so no symlink is resolved. Trailing slashes are removed but a lone '/' is kept,
  // so '/usr/bin/' and '/usr/bin' compare equal.
  std::string text = fs::path(folder).lexically_normal().string();
  while (text.size() > 1 && text.back() == '/')
    text.pop_back();
  return text;
}

std::string Joined(const std::string& folder, const std::string& name) {
  return (fs::path(folder) / name).string();
}

std::string Variable(const char* name) {
  // An unset variable and an empty one both give an empty string, and every later check treats
  // them alike.
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

bool RunsInstalled(const DataFolderFacts& facts) {
  // False whenever either folder is unknown.
  return !facts.executableFolder.empty() && !facts.installedBinary.empty() &&
         Normalised(facts.executableFolder) == Normalised(facts.installedBinary);
}

std::string UserDataFolder(const DataFolderFacts& facts) {
  // The XDG rule: a relative XDG_DATA_HOME is invalid and ignored.
  if (!facts.xdgDataHome.empty() && facts.xdgDataHome.front() == '/')
    return Joined(Normalised(facts.xdgDataHome), kUserDataFolderName);
  // For example, HOME=/home/u gives /home/u/.local/share/Kelvra.
  if (!facts.home.empty())
    return Joined(Joined(Normalised(facts.home), ".local/share"), kUserDataFolderName);
  return {};
}

std::string ChooseDataFolder(const DataFolderFacts& facts) {
  // The option and the variable are returned as given, without normalising.
  if (!facts.option.empty())
    return facts.option;
  if (!facts.environment.empty())
    return facts.environment;
  if (RunsInstalled(facts)) {
    const std::string user = UserDataFolder(facts);
    if (!user.empty())
      return user;
  }
  if (!facts.executableFolder.empty())
    return facts.executableFolder;
  // Last resort: the working directory, or '.' when it cannot be read.
  std::error_code error;
  const fs::path current = fs::current_path(error);
  return error ? std::string(".") : current.string();
}

DataFolderFacts CurrentDataFolderFacts(const std::string& option) {
  DataFolderFacts facts;
  facts.option = option;
  facts.environment = Variable("KELVRA_DATA_DIR");
  std::error_code error;
  // The running program's path through the Linux /proc link. On failure executableFolder stays
  // empty, which also makes RunsInstalled false.
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (!error && executable.has_parent_path())
    facts.executableFolder = executable.parent_path().string();
  facts.installedBinary = KELVRA_INSTALLED_BINDIR;
  facts.home = Variable("HOME");
  facts.xdgDataHome = Variable("XDG_DATA_HOME");
  return facts;
}

std::optional<std::string> OlderStoreToOffer(
    const DataFolderFacts& facts, const std::vector<std::string>& olderFolders,
    const std::function<bool(const std::string&)>& isFile) {
  const std::string user = UserDataFolder(facts);
  // Offered only when the chosen folder is the user's data folder, so an option or a variable
  // naming another folder prevents the offer.
  if (user.empty() || !RunsInstalled(facts) || ChooseDataFolder(facts) != user)
    return std::nullopt;
  if (isFile(Joined(user, "vehicules.ini")) || isFile(Joined(user, kImportOfferedMark)))
    return std::nullopt;
  // Empty entries and the user's own folder are skipped; the first folder holding vehicules.ini is
  // returned.
  for (const std::string& folder : olderFolders) {
    if (folder.empty() || Normalised(folder) == Normalised(user))
      continue;
    const std::string store = Joined(folder, "vehicules.ini");
    if (isFile(store))
      return store;
  }
  return std::nullopt;
}

void ImportOlderStore(const std::string& olderStore, const std::string& dataFolder) {
  const std::optional<std::string> bytes = ReadFileIfPresent(olderStore);
  if (!bytes)
    throw FileError("Fichier introuvable : " + olderStore);
  std::error_code error;
  // A creation error is ignored here: if the folder is still missing, the write below fails and
  // throws.
  fs::create_directories(dataFolder, error);
  ReplaceFileContents(Joined(dataFolder, "vehicules.ini"), *bytes);
}

void MarkImportOffered(const std::string& dataFolder) {
  try {
    std::error_code error;
    fs::create_directories(dataFolder, error);
    ReplaceFileContents(Joined(dataFolder, kImportOfferedMark),
                        "vehicules.ini d'une installation précédente proposé à l'import\n");
  } catch (const std::exception&) {
    // Not marked: the offer comes again at the next start, nothing else is lost.
  }
}

}  // namespace kelvra
