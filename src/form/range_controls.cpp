/*
 * Integer controls bounded by a range whose maximum is never below its minimum, with a position
 * kept clamped into it. A track bar starts at a given position, a progress bar at its minimum.
 */
#include "form/range_controls.h"

#include <algorithm>

namespace kelvra::form {

// A maximum below the minimum is raised to it; e.g. minimum 10, maximum 5, position 7 gives range
// 10..10 and position 10.
RangeControl::RangeControl(Window& owner, std::string name, ControlKind kind, Container* parent,
                           int minimum, int maximum, int position)
    : Control(owner, std::move(name), kind, parent),
      minimum_(minimum),
      maximum_(std::max(minimum, maximum)),
      position_(std::clamp(position, minimum_, maximum_)) {}

void RangeControl::SetRange(int minimum, int maximum) {
  maximum = std::max(minimum, maximum);
  if (minimum == minimum_ && maximum == maximum_)
    return;
  minimum_ = minimum;
  maximum_ = maximum;
  Notify(Aspect::Range);
  // The position is clamped again after the Range notification, so views see the new range before
  // any position change it causes.
  SetPosition(position_);
}

void RangeControl::SetPosition(int position) {
  position = std::clamp(position, minimum_, maximum_);
  // PositionChanged runs only when Change reports that the stored position moved.
  if (Change(position_, position, Aspect::Position))
    PositionChanged();
}

TrackBar::TrackBar(Window& owner, std::string name, Container* parent, int minimum, int maximum,
                   int position)
    : RangeControl(owner, std::move(name), ControlKind::TrackBar, parent, minimum, maximum,
                   position) {}

ProgressBar::ProgressBar(Window& owner, std::string name, Container* parent, int minimum,
                         int maximum)
    : RangeControl(owner, std::move(name), ControlKind::ProgressBar, parent, minimum, maximum,
                   minimum) {}

}  // namespace kelvra::form
