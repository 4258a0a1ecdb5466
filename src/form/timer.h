#pragma once

#include <functional>
#include <string>

#include "form/control.h"
#include "form/services.h"

namespace kelvra::form {

// A repeating timer on the services' timer service, with no window to belong to (the link's
// timers). It runs while enabled with a positive interval and a handler; enabling it again or
// changing the interval starts a fresh countdown. Each tick is a user action of its own: an error
// in the handler is shown and the timer goes on.
class RepeatingTimer {
 public:
  RepeatingTimer(Services& services, int intervalMs);
  ~RepeatingTimer();
  RepeatingTimer(const RepeatingTimer&) = delete;
  RepeatingTimer& operator=(const RepeatingTimer&) = delete;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  int Interval() const { return interval_; }
  void SetInterval(int intervalMs);
  bool Running() const { return scheduled_; }

  std::function<void()> onTimer;

 private:
  void Restart();
  void Stop();

  Services& services_;
  int interval_;
  bool enabled_ = false;
  bool scheduled_ = false;
  TimerId id_ = 0;
};

// A repeating timer of a window: a control, enabled and disabled as one, raising onTimer.
class Timer : public Control {
 public:
  Timer(Window& owner, std::string name, Container* parent, int intervalMs = 1000,
        bool enabled = false);

  int Interval() const { return ticks_.Interval(); }
  void SetInterval(int intervalMs) { ticks_.SetInterval(intervalMs); }
  bool Running() const { return ticks_.Running(); }

  Handler onTimer;

 protected:
  void EnabledChanged() override { ticks_.SetEnabled(Enabled()); }

 private:
  RepeatingTimer ticks_;
};

}  // namespace kelvra::form
