#pragma once

#include <QSocketNotifier>
#include <csignal>
#include <functional>
#include <memory>

namespace kelvra::cli {

// Turns SIGINT and SIGTERM into a call on the event loop, so that a command stopped from the
// keyboard or by its parent ends as it chooses (samples written, port closed) instead of dying
// with them. A second signal of either kind ends the process at once, as without the watch.
class SignalWatch {
 public:
  explicit SignalWatch(std::function<void(int signal)> caught);
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // The exit status a shell gives a process that the signal ended: 130 for SIGINT, 143 for
  // SIGTERM.
  static int ExitCode(int signal) { return 128 + signal; }
  // "SIGINT", "SIGTERM".
  static const char* Name(int signal);

 private:
  void Read();

  std::function<void(int)> caught_;
  std::unique_ptr<QSocketNotifier> notifier_;
  struct sigaction previousInt_ {};
  struct sigaction previousTerm_ {};
};

}  // namespace kelvra::cli
