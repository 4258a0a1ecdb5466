#include <gtest/gtest.h>

#include "cli_command.h"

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
  EXPECT_EQ(version.out, "Kelvra 2.0.0\n");
}

}  // namespace
}  // namespace kelvra::test
