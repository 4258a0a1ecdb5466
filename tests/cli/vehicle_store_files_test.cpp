// kelvra-cli vehicle against stores that are not plain, readable, single-writer files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "cli_command.h"

namespace kelvra::test {
namespace {

namespace fs = std::filesystem;

class VehicleStoreFilesTest : public ::testing::Test {
 protected:
  ProcessResult Run(const std::vector<std::string>& arguments) const {
    return RunCliCommand(folder, "vehicle", arguments);
  }
  std::string File(const std::string& name) const { return folder + "/" + name; }
  void Write(const std::string& path, const std::string& bytes) const {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // An export file of one vehicle, to import.
  std::string ExportFile(const std::string& name) const {
    const std::string path = folder + ".export-" + name + ".ini";
    Write(path, "[export]\r\nnom=" + name + "\r\n[" + name + "]\r\nmasse=900\r\n");
    return path;
  }

  testing::TempFolder temp{"cli"};
  std::string folder = temp.Path();
};

// Something in the store's place that is no readable file must never pass for an empty store:
// the listing fails instead of showing nothing, and an import writes nothing over it. A fifo
// must not block.
TEST_F(VehicleStoreFilesTest, AStoreThatCannotBeReadIsAnErrorAndStaysAsItWas) {
  const std::string import = ExportFile("Car4");
  const std::string store = File("vehicules.ini");
  for (const std::string kind : {"fifo", "folder"}) {
    if (kind == "fifo") {
      ASSERT_EQ(::mkfifo(store.c_str(), 0644), 0);
    } else {
      fs::create_directory(store);
    }
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"list"}, {"show", "Car4"}, {"import", import}}) {
      const ProcessResult result = Run(arguments);
      EXPECT_EQ(result.exitCode, 1) << kind << ' ' << arguments[0];
      EXPECT_NE(result.err.find("ne désigne pas un fichier ordinaire"), std::string::npos)
          << result.err;
      EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(kind == "fifo", fs::is_fifo(store));
    EXPECT_EQ(kind == "folder", fs::is_directory(store));
    fs::remove(store);
  }
  fs::remove(import);
}

TEST_F(VehicleStoreFilesTest, AByteOrderMarkIsSkippedAndNotRepeated) {
  Write(File("vehicules.ini"), "\xEF\xBB\xBF[liste]\r\nClio=Clio\r\n[Clio]\r\nmasse=1100\r\n");
  EXPECT_EQ(Run({"list"}).out, "Clio\n");
  const std::string import = ExportFile("Car4");
  EXPECT_EQ(Run({"import", import}).exitCode, 0);
  fs::remove(import);
  EXPECT_EQ(Run({"list"}).out, "Clio\nCar4\n");
  const std::string bytes = Read(File("vehicules.ini"));
  EXPECT_EQ(bytes.substr(0, 31), "[liste]\r\nClio=Clio\r\nCar4=Car4\r\n");
  EXPECT_EQ(bytes.find("[liste]", 1), std::string::npos);
}

// A store kept elsewhere through a link is updated where it lives; the link stays a link.
TEST_F(VehicleStoreFilesTest, ALinkedStoreIsWrittenThroughToItsTarget) {
  const std::string target = folder + ".shared.ini";
  Write(target, "[liste]\r\nClio=Clio\r\n");
  fs::create_symlink(target, File("vehicules.ini"));
  const std::string import = ExportFile("Car4");
  EXPECT_EQ(Run({"import", import}).exitCode, 0);
  fs::remove(import);
  EXPECT_TRUE(fs::is_symlink(File("vehicules.ini")));
  EXPECT_EQ(Read(target).substr(0, 31), "[liste]\r\nClio=Clio\r\nCar4=Car4\r\n");
  fs::remove(target);
}

// Two scripts importing different vehicles into one folder at the same moment, again and again:
// each save takes the folder's lock and merges what the other saved, so no vehicle is lost.
TEST_F(VehicleStoreFilesTest, TwoProcessesSavingAtOnceLoseNothing) {
  constexpr int kRounds = 12;
  std::vector<std::string> expected;
  for (int round = 0; round < kRounds; ++round) {
    const std::string first = "A" + std::to_string(round);
    const std::string second = "B" + std::to_string(round);
    const std::string firstFile = ExportFile(first);
    const std::string secondFile = ExportFile(second);
    auto a = std::async(std::launch::async, [&] { return Run({"import", firstFile}); });
    auto b = std::async(std::launch::async, [&] { return Run({"import", secondFile}); });
    const ProcessResult ra = a.get();
    const ProcessResult rb = b.get();
    EXPECT_EQ(ra.exitCode, 0) << ra.err;
    EXPECT_EQ(rb.exitCode, 0) << rb.err;
    fs::remove(firstFile);
    fs::remove(secondFile);
    expected.push_back(first);
    expected.push_back(second);
  }
  const ProcessResult listed = Run({"list"});
  std::vector<std::string> names;
  std::string line;
  for (char c : listed.out) {
    if (c == '\n') {
      names.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace kelvra::test
