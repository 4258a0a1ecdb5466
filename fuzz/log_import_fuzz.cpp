// Another logger's log read from disk as the import reads it, then its pulls found and made into
// run lines. Every refusal is a LogRefused or a FileError; a pull always lies within the log and
// rises by its minimum.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "fuzz_input.h"
#include "logimport/engine_log.h"
#include "logimport/log_refused.h"
#include "logimport/pull_finder.h"
#include "logimport/pull_run.h"

using namespace kelvra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz::TempPath("log") + ".csv";
  fuzz::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    const auto log = logimport::ReadEngineLog(path);
    const double gears[] = {7.5, 13, 19, 25.5, 32, 38};
    for (const logimport::Pull& pull : logimport::FindPulls(*log, gears)) {
      if (pull.last >= log->size() || pull.first > pull.last || pull.rpmTo - pull.rpmFrom < 1500)
        __builtin_trap();
      logimport::PullRunLines(*log, pull);
      logimport::PullSummary(*log, pull, 1);
    }
  } catch (const logimport::LogRefused&) {
  } catch (const FileError&) {
  }
  return 0;
}
