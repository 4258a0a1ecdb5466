// The run-text reader: a run file read from disk, then its lines loaded into the sample table.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/errors.h"
#include "fuzz_input.h"
#include "power/run_text_loader.h"

using namespace kelvra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz::TempPath("run") + ".txt";
  fuzz::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  const auto lines = power::ReadRunFile(path);
  if (!lines)
    return 0;
  power::PowerSampleTable table;
  try {
    power::LoadRunText(*lines, table);
  } catch (const Error&) {
    // a number that does not convert, or a time repeated: reported to the user
  }
  if (table.size() > lines->size())
    __builtin_trap();
  return 0;
}
