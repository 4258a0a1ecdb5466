#include <gtest/gtest.h>

#include "cli_command.h"
#include "common/version.h"

namespace kelvra::test {
namespace {

// kelvra --help and --version answer on a machine without a display: neither DISPLAY nor
// QT_QPA_PLATFORM in the environment, so Qt could not open a window.
TEST(KelvraApp, HelpAndVersionWorkWithoutADisplay) {
  const std::vector<std::string> bare{"PATH=/usr/bin:/bin"};
  const ProcessResult help = RunProcess(KELVRA_APP_PATH, {"--help"}, bare);
  EXPECT_EQ(help.exitCode, 0) << help.err;
  EXPECT_EQ(help.out.rfind("Usage : kelvra ", 0), 0u) << help.out;
  const ProcessResult version = RunProcess(KELVRA_APP_PATH, {"--version"}, bare);
  EXPECT_EQ(version.exitCode, 0) << version.err;
  EXPECT_EQ(version.out, std::string("Kelvra ") + kVersion + "\n");
}

// One version, from the build's project version, for both programs.
TEST(KelvraApp, BothProgramsGiveTheSameVersion) {
  const ProcessResult app = RunProcess(KELVRA_APP_PATH, {"--version"}, {"PATH=/usr/bin:/bin"});
  const ProcessResult cli = RunProcess(KELVRA_CLI_PATH, {"--version"}, {"PATH=/usr/bin:/bin"});
  ASSERT_EQ(app.out.rfind("Kelvra ", 0), 0u) << app.out;
  const std::string version = app.out.substr(7, app.out.size() - 8);
  EXPECT_EQ(cli.out, "kelvra-cli " + version + " (022g)\n");
  EXPECT_EQ(version, KELVRA_PROJECT_VERSION);
}

}  // namespace
}  // namespace kelvra::test
