/*
 * Builds the version line from the program name, the version and the build name, and prints it for
 * the version command, which takes no arguments.
 */
#include "cli/commands.h"

#include "common/version.h"

namespace kelvra::cli {

std::string VersionLine() {
  return std::string("kelvra-cli ") + kVersion + " (" + kBuildName + ")";
}

int RunVersion(const Invocation& invocation) {
  return PrintWithoutArguments("version", invocation, VersionLine);
}

}  // namespace kelvra::cli
