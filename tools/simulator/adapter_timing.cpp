#include "simulator/adapter_timing.h"

#include <algorithm>

namespace kelvra::simulator {

namespace {

using std::chrono::milliseconds;

// AT1 waits four answer times (at least 20 ms); AT2 two (at least 10 ms). With a 15 ms computer
// and a 200 ms timeout: 200 ms with AT0, 60 ms with AT1, 30 ms with AT2.
constexpr int kAt1Factor = 4;
constexpr milliseconds kAt1Least{20};
constexpr int kAt2Factor = 2;
constexpr milliseconds kAt2Least{10};

}  // namespace

milliseconds AdapterTiming::WaitAfterAnswer() const {
  const milliseconds latency = EcuLatency();
  switch (adaptive_) {
    case 1:
      return std::min(timeout_, std::max(kAt1Least, kAt1Factor * latency));
    case 2:
      return std::min(timeout_, std::max(kAt2Least, kAt2Factor * latency));
    default:
      return timeout_;
  }
}

}  // namespace kelvra::simulator
