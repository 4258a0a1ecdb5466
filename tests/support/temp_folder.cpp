/*
 * Creates unique folders with mkdtemp and removes them at scope exit, with a variant that makes
 * the folder the program's data folder while it lives.
 */
#include "support/temp_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <system_error>

#include "common/program_folder.h"

namespace kelvra::testing {

std::string MakeTempFolder(std::string_view label) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / ("kelvra-" + std::string(label) + "-XXXXXX"))
          .string();
  // mkdtemp rewrites the XXXXXX in the buffer in place, so the string becomes the new folder's
  // path.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  return pattern;
}

TempFolder::TempFolder(std::string_view label) : path_(MakeTempFolder(label)) {}

TempFolder::~TempFolder() {
  // The error_code overload keeps the destructor from throwing.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

TempProgramFolder::TempProgramFolder(std::string_view label) : TempFolder(label) {
  SetProgramFolder(Path());
}

TempProgramFolder::~TempProgramFolder() {
  SetProgramFolder("");
}

}  // namespace kelvra::testing
