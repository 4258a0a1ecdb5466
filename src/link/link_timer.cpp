/*
 * Keeps one scheduled callback on the timer service; any change of the enabled state or the
 * interval cancels it and schedules a fresh one.
 */
#include "link/link_timer.h"

namespace kelvra::link {

LinkTimer::LinkTimer(form::Services& services, int intervalMs)
    : services_(services), interval_(intervalMs) {}

LinkTimer::~LinkTimer() {
  Stop();
}

void LinkTimer::SetEnabled(bool enabled) {
  if (enabled_ == enabled)
    return;
  enabled_ = enabled;
  Restart();
}

void LinkTimer::SetInterval(int intervalMs) {
  if (interval_ == intervalMs)
    return;
  interval_ = intervalMs;
  Restart();
}

void LinkTimer::Stop() {
  if (!scheduled_)
    return;
  services_.timers.Cancel(id_);
  scheduled_ = false;
}

void LinkTimer::Restart() {
  Stop();
  // A zero or negative interval leaves nothing scheduled, even while enabled.
  if (!enabled_ || interval_ <= 0)
    return;
  id_ = services_.timers.Schedule(interval_, [this] {
    // The handler runs through Dispatch, not inside the timer service's callback.
    if (enabled_ && onTimer)
      services_.Dispatch([this] { onTimer(); });
  });
  scheduled_ = true;
}

}  // namespace kelvra::link
