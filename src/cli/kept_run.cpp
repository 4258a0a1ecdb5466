/*
 * Keeps a run's lines in a new numbered file, trying the temporary folder first and then the
 * current folder.
 */
#include "cli/kept_run.h"

#include <unistd.h>

#include <filesystem>

#include "acquisition/run_file.h"
#include "common/errors.h"

namespace kelvra::cli {

std::optional<std::string> KeepRunAside(const std::vector<std::string>& lines) {
  std::error_code error;
  std::vector<std::filesystem::path> folders;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
  if (!error)
    folders.push_back(temporary);
  // The current folder is added even when the temporary folder could not be found, so it is the
  // only candidate in that case.
  folders.push_back(std::filesystem::current_path(error));
  for (const std::filesystem::path& folder : folders) {
    // Tries names kelvra-run-<pid>-<n>.txt for n from 1 to 999. Any existing entry is skipped,
    // including a dangling link, because symlink_status looks at the link itself.
    for (int n = 1; n < 1000; ++n) {
      const std::filesystem::path path =
          folder / ("kelvra-run-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".txt");
      if (std::filesystem::exists(std::filesystem::symlink_status(path, error)))
        continue;
      try {
        acquisition::WriteRunFile(path.string(), lines);
        return path.string();
      } catch (const Error&) {
        break;  // that folder takes nothing: try the next one
      }
    }
  }
  return std::nullopt;
}

}  // namespace kelvra::cli
