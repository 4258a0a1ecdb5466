#pragma once

#include <chrono>
#include <optional>

namespace kelvra::simulator {

// How a real ELM327 paces an OBD request, when the simulated car is asked to (ecuLatency set):
// the engine computer answers after its latency; the chip then keeps listening for further
// computers until its timeout runs out, unless the request said how many answers to expect and
// that many came. The timeout is AT ST (hh × 4 ms, 200 ms after power-up); adaptive timing
// (AT AT1, on after power-up, or the more aggressive AT AT2) shortens the wait after an answer.
struct AdapterTimingOptions {
  // None: every answer at once, as the tests that do not look at the chip's timing want.
  std::optional<std::chrono::milliseconds> ecuLatency;
  // The chip's timeout after power-up.
  std::chrono::milliseconds timeout{200};
};

// The chip's timing settings and the waits they give. The real chip's adaptive algorithm is its
// maker's; this model keeps its shape: the wait after an answer follows the answer times seen,
// with a margin, and never exceeds AT ST.
class AdapterTiming {
 public:
  explicit AdapterTiming(const AdapterTimingOptions& options) : options_(options) { PowerUp(); }

  bool Modelled() const { return options_.ecuLatency.has_value(); }
  void PowerUp() {
    timeout_ = options_.timeout;
    adaptive_ = 1;
  }
  // AT ST hh: hh × 4 ms; 00 restores the power-up value, as on the chip.
  void SetTimeoutCode(int code) {
    timeout_ = code == 0 ? options_.timeout : std::chrono::milliseconds(4 * code);
  }
  // AT AT0, AT1, AT2.
  void SetAdaptive(int mode) { adaptive_ = mode; }

  std::chrono::milliseconds EcuLatency() const {
    return options_.ecuLatency.value_or(std::chrono::milliseconds(0));
  }
  // How long the chip waits for the first answer before it says NO DATA.
  std::chrono::milliseconds FirstAnswerWait() const { return timeout_; }
  // How long the chip listens for more answers after one came (the expected count not reached).
  std::chrono::milliseconds WaitAfterAnswer() const;
  std::chrono::milliseconds Timeout() const { return timeout_; }
  int Adaptive() const { return adaptive_; }

 private:
  const AdapterTimingOptions& options_;
  std::chrono::milliseconds timeout_{200};
  int adaptive_ = 1;
};

}  // namespace kelvra::simulator
