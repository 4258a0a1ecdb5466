#pragma once

#include <string_view>

namespace kelvra::link {

// What the link tells those who follow its progress (the run recorder, the command-line session),
// so that nobody has to read the state trace's wording to know where the link stands.
class LinkListener {
 public:
  virtual ~LinkListener() = default;
  // The connection sequence reached its end: the link is online.
  virtual void LinkOnline() {}
  // The connection sequence starts again from the reset (port opened, "Reset", or a restart
  // after too many faults); wasOnline tells whether the link was online until now.
  virtual void LinkRestarting(bool wasOnline) { (void)wasOnline; }
  // The sequence stopped and will not go on by itself (PID not supported at the first request).
  virtual void LinkStopped(std::string_view why) { (void)why; }
  // The port closed (the user's "Déconnecter", a reconnection, or a line that hung up).
  virtual void LinkPortClosed() {}
  // The port reported an error.
  virtual void LinkPortError(std::string_view what) { (void)what; }
  // The answer awaited did not come in time ("Timeout."): the request is asked again, or the
  // link restarts.
  virtual void LinkAnswerTimedOut() {}
  // An online answer that no activity could use (NO DATA, a malformed or unexpected answer).
  virtual void LinkUnusableAnswer(std::string_view line) { (void)line; }
};

}  // namespace kelvra::link
