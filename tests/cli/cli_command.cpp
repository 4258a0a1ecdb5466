/*
 * Runs kelvra-cli on a given data folder with every KELVRA_ variable removed from the caller's
 * environment and the comma set as the decimal separator.
 */
#include "cli_command.h"

namespace kelvra::test {

ProcessResult RunCliCommand(const std::string& folder, const std::string& command,
                            const std::vector<std::string>& arguments) {
  std::vector<std::string> environment = testing::EnvironmentWithout("KELVRA_");
  environment.push_back("KELVRA_DECIMAL_SEPARATOR=,");
  std::vector<std::string> line{"--data-dir", folder, command};
  line.insert(line.end(), arguments.begin(), arguments.end());
  return RunProcess(KELVRA_CLI_PATH, line, environment);
}

}  // namespace kelvra::test
