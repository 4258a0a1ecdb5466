#pragma once

#include <cmath>

#include "form/canvas.h"

namespace kelvra::power {

// A polyline drawn in dashes: the pen goes down for `dash` units, up for `gap`, along the path, so
// a dashed curve keeps its rhythm however its points are spaced.
class DashedLine {
 public:
  DashedLine(form::Canvas& canvas, double dash, double gap)
      : canvas_(canvas), dash_(dash), gap_(gap) {}
  void To(int x, int y) {
    if (!started_) {
      canvas_.MoveTo(x, y);
      started_ = true;
    } else {
      along_ += std::hypot(x - last_.x, y - last_.y);
      if (std::fmod(along_, dash_ + gap_) < dash_)
        canvas_.LineTo(x, y);
      else
        canvas_.MoveTo(x, y);
    }
    last_ = {x, y};
  }

 private:
  form::Canvas& canvas_;
  double dash_;
  double gap_;
  bool started_ = false;
  double along_ = 0;
  form::Point last_;
};

}  // namespace kelvra::power
