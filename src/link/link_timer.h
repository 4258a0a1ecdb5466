#pragma once

#include <functional>

#include "form/services.h"

namespace kelvra::link {

// A repeating timer of the link on the program's timer service, with no window to belong to. It
// runs while enabled with a positive interval; enabling it again or changing the interval starts a
// fresh countdown. Each tick is a user action of its own: an error in the handler is shown and the
// timer goes on (as the window's timers do).
class LinkTimer {
 public:
  LinkTimer(form::Services& services, int intervalMs);
  ~LinkTimer();
  LinkTimer(const LinkTimer&) = delete;
  LinkTimer& operator=(const LinkTimer&) = delete;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  int Interval() const { return interval_; }
  void SetInterval(int intervalMs);
  bool Running() const { return scheduled_; }

  std::function<void()> onTimer;

 private:
  void Restart();
  void Stop();

  form::Services& services_;
  int interval_;
  bool enabled_ = false;
  bool scheduled_ = false;
  form::TimerId id_ = 0;
};

}  // namespace kelvra::link
