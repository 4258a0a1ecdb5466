#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "link/response_token.h"
#include "link/shared_state.h"

namespace kelvra::link {

// What the status bar says of the link.
enum class LinkStatus {
  Offline,     // "OBD Offline"
  Connecting,  // "Connexion OBD": a connection is under way
  Online,      // "OBD Online"
};

// One classified answer of the interface, as the answer handling receives it.
struct LinkAnswer {
  std::string line;  // normalised: lower case, no spaces ("410c0bb8")
  Token token = Token::Undef;
  double arrival = 0;  // when its last bytes arrived (monotonic seconds)
};

// What the link tells those who follow its progress (the window's status and controls, the run
// recorder, the command-line session), so that nobody has to read the state trace's wording to
// know where the link stands. Every call has a default that does nothing.
class LinkListener {
 public:
  virtual ~LinkListener() = default;
  // The status changed: Online and Offline also say whether the online-only actions (engine-speed
  // view, acquisition, diagnostics, manual command) are possible.
  virtual void LinkStatusChanged(LinkStatus status) { (void)status; }
  // The link can be reset now (a port was opened or is being opened), or not any more.
  virtual void LinkResetAvailable(bool available) { (void)available; }
  // The connection sequence moved to another step.
  virtual void LinkStepChanged(LinkStep step) { (void)step; }
  // A classified answer arrived, before it is handled.
  virtual void LinkAnswered(const LinkAnswer& answer) { (void)answer; }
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
