// The PID decoding of a classified answer line, of one PID or several (one line or frames).
#include <cstdint>
#include <string_view>

#include "common/errors.h"
#include "diagnostics/pid_table.h"
#include "link/obd_requests.h"

using namespace kelvra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  diagnostics::ValueSlots slots{};
  try {
    const int row = diagnostics::DecodePidAnswer(line, slots);
    if (row < -1 || row >= diagnostics::kPidCount)
      __builtin_trap();
  } catch (const ConversionError&) {
    // a row matched but its data digits do not convert: reported to the user
  }
  if (const auto values = link::ParsePackedAnswer(line)) {
    // Every value is one or two whole data bytes of a PID the program knows.
    for (const link::PackedValue& value : *values) {
      if (value.data > 0xffff || static_cast<std::size_t>(value.pid) >= link::kObdRequests.size())
        __builtin_trap();
    }
  }
  (void)link::DecodeAnyAnswer(line, link::ObdPid::EngineSpeed);
  return 0;
}
