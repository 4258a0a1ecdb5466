#include "link/answer_time_estimate.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelvra::link {

void AnswerTimeEstimate::Restart(int baudRate) {
  next_ = 0;
  count_ = 0;
  baudRate_ = baudRate;
}

void AnswerTimeEstimate::Add(double seconds) {
  // A clock that stepped back gives nothing to learn from.
  if (!(seconds >= 0))
    return;
  seconds_[next_] = seconds;
  next_ = (next_ + 1) % kWindow;
  count_ = std::min(count_ + 1, kWindow);
}

std::optional<double> AnswerTimeEstimate::QuantileMs(double share) const {
  if (count_ == 0)
    return std::nullopt;
  std::vector<double> kept(seconds_.begin(), seconds_.begin() + static_cast<long>(count_));
  // The nearest rank: an answer time that was really seen.
  const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(count_)));
  const std::size_t index = std::min(count_ - 1, rank == 0 ? 0 : rank - 1);
  std::nth_element(kept.begin(), kept.begin() + static_cast<long>(index), kept.end());
  return kept[index] * 1000;
}

std::optional<double> AnswerTimeEstimate::MedianMs() const {
  return QuantileMs(0.5);
}

std::optional<double> AnswerTimeEstimate::HighQuantileMs() const {
  return QuantileMs(0.9);
}

int AnswerTimeEstimate::FloorMs() const {
  // 10 bits a byte; a TCP adapter's line is counted as the fastest cable's.
  const int baud = baudRate_ > 0 ? baudRate_ : 38400;
  const double wireMs = kExchangeBytes * 10.0 * 1000 / baud;
  return static_cast<int>(std::ceil(wireMs)) + kSlackMs;
}

int AnswerTimeEstimate::WaitMs() const {
  if (!Learnt())
    return kCeilingMs;
  const double learnt = std::max(kMedianFactor * *MedianMs(), kQuantileFactor * *HighQuantileMs());
  // Whole milliseconds: the clock's own rounding must not add one.
  const int wait = static_cast<int>(std::lround(learnt));
  return std::clamp(wait, std::min(FloorMs(), kCeilingMs), kCeilingMs);
}

}  // namespace kelvra::link
