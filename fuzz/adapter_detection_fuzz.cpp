// The adapter search fed whatever a port may send back to its questions: noise at a wrong speed,
// a chip's answers cut anywhere, binary frames. It must end once, name only what it read.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "form/manual_services.h"
#include "fuzz_input.h"
#include "link/adapter_detection.h"
#include "support/fake_serial_port.h"

using namespace kelvra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  form::ManualServices env;
  testing::FakeSerialPort* port = nullptr;
  link::AdapterDetection detection(env.services, [&] {
    auto made = std::make_unique<testing::FakeSerialPort>();
    port = made.get();
    return made;
  });
  int finishes = 0;
  detection.onFinished = [&](const std::optional<link::DetectedAdapter>& found) {
    ++finishes;
    if (found) {
      for (char c : found->identity) {
        if (c < 0x20 || c >= 0x7F)
          __builtin_trap();
      }
    }
  };
  detection.Start({"/dev/ttyUSB0", "tcp://192.168.0.10:35000"});
  while (!input.Empty() && finishes == 0) {
    const unsigned char option = input.Option();
    const std::string_view batch = input.Batch();
    if (port != nullptr && port->IsOpen())
      port->Feed(batch);
    env.clock.Advance((option & 0x7F) * 10.0);
  }
  env.clock.Advance(60000);
  if (finishes != 1)
    __builtin_trap();
  (void)link::ElmIdentityInAnswer(std::string_view(reinterpret_cast<const char*>(data), size));
  (void)link::IsMobydicProtocolAnswer(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
