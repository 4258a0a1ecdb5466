#include "form/manual_services.h"

#include <utility>

namespace kelvra::form {

ManualClock::ManualClock(DateTime start) : now_(start) {}

TimerId ManualClock::Schedule(int intervalMs, std::function<void()> fire) {
  // Ids count up from 1 and are never reused; the first firing is due intervalMs after the current
  // elapsed time.
  const TimerId id = nextId_++;
  timers_[id] = Entry{intervalMs, elapsedMs_ + intervalMs, std::move(fire)};
  return id;
}

void ManualClock::Cancel(TimerId id) {
  timers_.erase(id);
}

void ManualClock::Advance(double ms) {
  // Each pass fires the earliest timer due by target; the map iterates in id order and the
  // comparison is strict, so ties go to the lower id. E.g. Advance(250) with a 100 ms timer fires
  // at 100 and 200, then settles at 250.
  const double target = elapsedMs_ + ms;
  for (;;) {
    // The earliest due timer; ties go to the one scheduled first.
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->second.dueMs <= target &&
          (next == timers_.end() || it->second.dueMs < next->second.dueMs)) {
        next = it;
      }
    }
    if (next == timers_.end())
      break;
    // Now is kept in days, so the milliseconds moved are divided by kMillisecondsPerDay before
    // being added.
    now_ += (next->second.dueMs - elapsedMs_) / kMillisecondsPerDay;
    elapsedMs_ = next->second.dueMs;
    // A zero or negative interval still moves the due time by 1 ms, so one Advance cannot fire the
    // same timer forever at one instant.
    next->second.dueMs += next->second.interval > 0 ? next->second.interval : 1;
    // A copy: the handler may cancel or reschedule its own timer.
    auto fire = next->second.fire;
    fire();
  }
  now_ += (target - elapsedMs_) / kMillisecondsPerDay;
  elapsedMs_ = target;
}

namespace {

// The next scripted answer, or whenEmpty once the script has run out.
template <class T>
T NextAnswer(std::deque<T>& script, T whenEmpty) {
  if (script.empty())
    return whenEmpty;
  T answer = std::move(script.front());
  script.pop_front();
  return answer;
}

}  // namespace

bool ScriptedDialogs::Confirm(const std::string& text, const std::string& caption) {
  confirms.push_back(caption + ": " + text);
  return NextAnswer(confirmAnswers, false);
}

std::optional<std::string> ScriptedDialogs::OpenFile(const FileDialogRequest& request) {
  fileRequests.push_back(request);
  return NextAnswer(openAnswers, std::optional<std::string>());
}

std::optional<std::string> ScriptedDialogs::SaveFile(const FileDialogRequest& request) {
  fileRequests.push_back(request);
  return NextAnswer(saveAnswers, std::optional<std::string>());
}

}  // namespace kelvra::form
