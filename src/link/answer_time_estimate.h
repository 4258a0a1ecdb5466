#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace kelvra::link {

// How long the adapter takes to answer, learnt from its last answers while online, and how long
// the link waits for an answer before it counts it lost: a few times the usual answer time, never
// less than a floor that covers an exchange's bytes at the line's speed plus the computer's own
// hiccups, never more than the fixed wait of before. Until enough answers came, the fixed wait.
class AnswerTimeEstimate {
 public:
  static constexpr int kCeilingMs = 2500;
  // The answers kept, and how many make an estimate.
  static constexpr std::size_t kWindow = 32;
  static constexpr std::size_t kLeastAnswers = 8;
  // The wait: this many medians, or this many of the 90th percentile, whichever is longer (an
  // adapter whose answers spread is given room for its slow ones).
  static constexpr double kMedianFactor = 4;
  static constexpr double kQuantileFactor = 2;
  // The floor: the bytes of a long exchange (a request and a multi-line answer) at the line's
  // speed, plus time for the program or the system to be late in reading them.
  static constexpr int kExchangeBytes = 64;
  static constexpr int kSlackMs = 100;

  // Forgets every answer; the line's speed in bauds (0 when unknown: a TCP adapter) sets the floor.
  void Restart(int baudRate);
  // One answer time, from the request's last byte written to the answer's last byte read.
  void Add(double seconds);

  std::size_t Answers() const { return count_; }
  bool Learnt() const { return count_ >= kLeastAnswers; }
  // Of the answers kept; none before the first.
  std::optional<double> MedianMs() const;
  std::optional<double> HighQuantileMs() const;
  int FloorMs() const;
  // The wait for an answer now.
  int WaitMs() const;

 private:
  std::optional<double> QuantileMs(double share) const;

  std::array<double, kWindow> seconds_{};
  std::size_t next_ = 0;
  std::size_t count_ = 0;
  int baudRate_ = 0;
};

}  // namespace kelvra::link
