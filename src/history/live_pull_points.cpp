/*
 * Turns the samples of a pull under way into power and torque points. It writes the newest window
 * of samples as run text lines, loads them as a curve's samples are loaded, and computes each new
 * sample's power and torque.
 */
#include "history/live_pull_points.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/errors.h"
#include "common/number_text.h"
#include "power/run_text_loader.h"
#include "power/sample_power.h"

namespace kelvra::history {

std::size_t LivePullPoints::Update(const acquisition::RunBuffer& buffer,
                                   const power::PowerInputs& inputs) {
  const std::size_t n = buffer.count;
  const std::size_t firstNew = points_.size() + 1;  // the run's sample of the next point
  if (n < 3 || firstNew + 1 >= n)
    return 0;
  // Starts at most kWindow back, but never after the previous sample, which is the first new one's
  // neighbour. With 50 samples and 10 points, firstNew is 11 and the lines start at sample 10.
  const std::size_t from = std::min(n > kWindow ? n - kWindow : 0, firstNew - 1);
  std::vector<std::string> lines;
  lines.reserve(n - from);
  for (std::size_t i = from; i < n; ++i) {
    const acquisition::RunSample& s = buffer.samples[i];
    lines.push_back(FormatGeneral(s.time) + ";" + FormatGeneral(s.rpm));
  }
  power::PowerSampleTable table;
  try {
    power::LoadRunText(lines, table, inputs.rate);
  } catch (const Error&) {
    return 0;
  }
  std::size_t added = 0;
  for (std::size_t j = firstNew; j + 1 < n; ++j) {
    power::PowerSample sample = table[j - from];
    try {
      sample.power10 = static_cast<float>(std::trunc(
          10 * static_cast<double>(power::SamplePower(sample, inputs.speedPer1000, inputs.load))));
      sample.torque10 = power::SampleTorque10(sample.power10, sample.rpm);
    } catch (const Error&) {
      return added;
    }
    points_.push_back(sample);
    ++added;
  }
  return added;
}

}  // namespace kelvra::history
