#include "cli/signal_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kelvra::cli {

namespace {

// The handler may only write to a descriptor: the event loop reads the other end.
int signalPipe[2] = {-1, -1};

extern "C" void OnSignal(int signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
  // The next one of either kind is not caught: a command that does not end quickly enough is
  // still stopped by a second Ctrl+C.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  ::sigaction(SIGINT, &plain, nullptr);
  ::sigaction(SIGTERM, &plain, nullptr);
  errno = saved;
}

}  // namespace

SignalWatch::SignalWatch(std::function<void(int)> caught) : caught_(std::move(caught)) {
  if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    return;  // no watch: the signals keep their usual effect
  notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Read(); });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, &previousInt_);
  ::sigaction(SIGTERM, &action, &previousTerm_);
}

SignalWatch::~SignalWatch() {
  if (!notifier_)
    return;
  ::sigaction(SIGINT, &previousInt_, nullptr);
  ::sigaction(SIGTERM, &previousTerm_, nullptr);
  notifier_.reset();
  // A signal caught but not yet read belongs to this watch only.
  unsigned char byte = 0;
  while (::read(signalPipe[0], &byte, 1) > 0) {
  }
}

const char* SignalWatch::Name(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "signal";
  }
}

void SignalWatch::Read() {
  unsigned char byte = 0;
  while (::read(signalPipe[0], &byte, 1) > 0) {
    if (caught_)
      caught_(byte);
  }
}

}  // namespace kelvra::cli
