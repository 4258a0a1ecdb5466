/*
 * Repeating timers on the services' timer service, and a Timer control that wraps one. The
 * control's enabled state drives the inner timer through EnabledChanged, and each tick reaches its
 * handler through Services::Dispatch.
 */
#include "form/timer.h"

#include "form/window.h"

namespace kelvra::form {

RepeatingTimer::RepeatingTimer(Services& services, int intervalMs)
    : services_(services), interval_(intervalMs) {}

RepeatingTimer::~RepeatingTimer() {
  Stop();
}

void RepeatingTimer::SetEnabled(bool enabled) {
  if (enabled_ == enabled)
    return;
  enabled_ = enabled;
  Restart();
}

void RepeatingTimer::SetInterval(int intervalMs) {
  if (interval_ == intervalMs)
    return;
  interval_ = intervalMs;
  Restart();
}

void RepeatingTimer::Stop() {
  if (!scheduled_)
    return;
  services_.timers.Cancel(id_);
  scheduled_ = false;
}

void RepeatingTimer::Restart() {
  Stop();
  // The old schedule is always cancelled first, so enabling the timer or changing its interval
  // starts a fresh countdown; a zero or negative interval leaves it stopped.
  if (!enabled_ || interval_ <= 0)
    return;
  // The callback captures this, which is why the destructor stops the schedule.
  id_ = services_.timers.Schedule(interval_, [this] {
    if (enabled_ && onTimer)
      services_.Dispatch(onTimer);
  });
  scheduled_ = true;
}

Timer::Timer(Window& owner, std::string name, Container* parent, int intervalMs, bool enabled)
    : Control(owner, std::move(name), ControlKind::Timer, parent),
      ticks_(owner.services(), intervalMs) {
  ticks_.onTimer = [this] {
    // The control's own Enabled state gates each tick, on top of the inner timer's.
    if (Enabled() && onTimer)
      onTimer(*this);
  };
  // Enabled only once the owner assigns the handler and enables it; no schedule from the ctor.
  Control::SetEnabled(false);
  if (enabled)
    SetEnabled(true);
}

}  // namespace kelvra::form
