#pragma once

#include <cstddef>
#include <vector>

#include "form/chart.h"

namespace kelvra::form {

// What a line series shows on screen once it holds more points than a view has pixels: the lowest
// and the highest point of each run of consecutive points, in their order, so the drawn line keeps
// its full envelope while the number drawn stays bounded. Up to `capacity` points are shown as they
// are; past that, runs double in length and neighbouring runs merge, so adding a point costs the
// same however many came before.
class SeriesEnvelope {
 public:
  // About two points per pixel column of a chart as wide as the live chart window.
  explicit SeriesEnvelope(std::size_t capacity = 1200);

  void Add(const ChartPoint& point);
  void Clear();
  std::size_t Added() const { return added_; }
  // The points to draw, at most `capacity` + 2 of them.
  std::vector<ChartPoint> Points() const;

 private:
  struct Extreme {
    ChartPoint point;
    std::size_t index = 0;
  };
  struct Run {
    Extreme low;
    Extreme high;
  };
  static Run Merge(const Run& a, const Run& b);
  void Close();
  void Halve();

  std::size_t maxRuns_;
  std::size_t runLength_ = 1;
  std::vector<Run> runs_;
  Run open_;
  std::size_t openCount_ = 0;
  std::size_t added_ = 0;
};

}  // namespace kelvra::form
