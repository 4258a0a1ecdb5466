#pragma once

#include <cstddef>
#include <vector>

#include "acquisition/run_buffer.h"
#include "power/curve_computation.h"
#include "power/power_sample.h"

namespace kelvra::history {

// The power and torque of the samples of a pull under way, computed as a curve's samples are (the
// run text's rates, then the road-load power of each sample), for the chart to show them while
// the pull goes on. Each sample gets its point once the next one is in: its rate needs both
// neighbours. The rates come from the last kWindow samples, so that a point costs the same at the
// end of a long pull as at its start.
class LivePullPoints {
 public:
  static constexpr std::size_t kWindow = 40;

  void Reset() { points_.clear(); }
  // Adds the points of the samples that now have their neighbours; returns how many were added.
  // A stretch the computation refuses (a time going back) adds nothing.
  std::size_t Update(const acquisition::RunBuffer& buffer, const power::PowerInputs& inputs);
  // Point j is the run's sample j + 1, in engine speed, 0.1 cv and 0.1 N·m.
  const power::PowerSampleTable& Points() const { return points_; }

 private:
  power::PowerSampleTable points_;
};

}  // namespace kelvra::history
