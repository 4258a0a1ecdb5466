#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kelvra::testing {

// A new empty folder under the temporary directory, for one test's files, removed with what it
// holds at the end. Its name is made by mkdtemp, so no two tests share one, whether they run in
// the same process, side by side under ctest -j or in two checkouts at once.
class TempFolder {
 public:
  // label names the folder for whoever finds it left behind: /tmp/kelvra-<label>-XXXXXX.
  explicit TempFolder(std::string_view label = "test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  // A path inside the folder.
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }
  operator std::filesystem::path() const { return path_; }

 private:
  std::string path_;
};

// A temporary folder made the program's data folder while it lives.
class TempProgramFolder : public TempFolder {
 public:
  explicit TempProgramFolder(std::string_view label = "program");
  ~TempProgramFolder();
};

// A new empty folder that the caller removes, where the folder must outlive a scope.
std::string MakeTempFolder(std::string_view label);

}  // namespace kelvra::testing
