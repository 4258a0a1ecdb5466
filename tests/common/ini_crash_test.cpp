#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "common/ini_file.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace kelvra {
namespace {

// A process killed at random moments while it saves the file again and again: the file on disk
// is always one whole generation, never a mix or a cut. A kill that lands in the middle of a save
// leaves that save's temporary file behind (named after the process, until a later save removes
// it); the rounds go on until enough kills did, so the test proves something whatever the
// machine's pace. The temporary files of the killed processes do not pile up.
TEST(IniFileCrash, KilledInTheMiddleOfASaveLeavesTheOldOrTheNewFile) {
  const testing::TempFolder temp("ini-crash");
  const std::filesystem::path folder = temp;
  const std::string path = temp.File("vehicules.ini");
  constexpr int kSections = 60;
  std::mt19937 random(7);
  std::uniform_int_distribution<int> delayUs(0, 20000);
  constexpr int kWantedCuts = 10;
  constexpr int kMaxRounds = 300;
  const auto temporaries = [&] {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().filename().string().starts_with("vehicules.ini.tmp"))
        names.insert(entry.path().filename().string());
    }
    return names;
  };
  std::set<std::string> cutSaves;
  int kills = 0;
  for (int round = 0; round < kMaxRounds && cutSaves.size() < kWantedCuts; ++round) {
    testing::ChildProcess child(KELVRA_INI_SAVE_LOOP, {path, std::to_string(kSections)}, false);
    // Until its first save is on disk (the first round starts without a file), then a while.
    for (int i = 0; i < 2000 && !std::filesystem::exists(path); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    child.Signal(SIGKILL);
    ASSERT_EQ(child.Wait(), 128 + SIGKILL) << "the saving process ended on its own";
    ++kills;
    for (const std::string& name : temporaries())
      cutSaves.insert(name);

    IniFile ini(path);
    const std::vector<std::string> sections = ini.Sections();
    ASSERT_EQ(sections.size(), static_cast<std::size_t>(kSections)) << "round " << round;
    const std::string generation = ini.ReadString(sections.front(), "generation", "");
    ASSERT_FALSE(generation.empty());
    for (const std::string& section : sections) {
      ASSERT_EQ(ini.ReadString(section, "generation", ""), generation) << section;
      ASSERT_EQ(ini.ReadString(section, "commentaire", "").size(), 200u) << section;
    }
  }
  std::printf("%zu of %d kills landed in the middle of a save\n", cutSaves.size(), kills);
  EXPECT_GE(cutSaves.size(), static_cast<std::size_t>(kWantedCuts))
      << "too few kills landed in the middle of a save";
  IniFile(path).WriteString("liste", "fin", "fin");
  EXPECT_TRUE(temporaries().empty()) << "a save removes what the killed saves left";
}

}  // namespace
}  // namespace kelvra
