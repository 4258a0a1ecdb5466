#pragma once

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_folder.h"

namespace kelvra::test {

using testing::ProcessResult;
using testing::RunProcess;

// A new empty folder under the temporary directory, for one test's data; the caller removes it.
inline std::string MakeTemporaryFolder() {
  return testing::MakeTempFolder("cli");
}

// kelvra-cli COMMAND ARGUMENTS... on the data folder `folder`, with the caller's environment
// except its KELVRA_ settings, and the comma as decimal separator.
ProcessResult RunCliCommand(const std::string& folder, const std::string& command,
                            const std::vector<std::string>& arguments);

}  // namespace kelvra::test
