#include "cli/commands.h"

#include "common/program_folder.h"

namespace kelvra::cli {

// Shows which folder the other commands read and write, to check --data-dir and KELVRA_DATA_DIR.
int RunFolder(const Invocation& invocation) {
  return PrintWithoutArguments("folder", invocation, ProgramFolder);
}

}  // namespace kelvra::cli
