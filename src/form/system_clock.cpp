/*
 * Local time from LocalNow, and monotonic seconds from std::chrono::steady_clock since its epoch.
 */
#include "form/system_clock.h"

#include <chrono>

namespace kelvra::form {

DateTime SystemClock::Now() const {
  return LocalNow();
}

double SystemClock::MonotonicSeconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace kelvra::form
