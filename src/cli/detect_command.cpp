#include <QCoreApplication>
#include <QTimer>
#include <memory>
#include <ostream>

#include "cli/checked_option.h"
#include "cli/commands.h"
#include "cli/console_services.h"
#include "form/system_clock.h"
#include "link/adapter_detection.h"
#include "qt/qt_serial_port.h"
#include "qt/qt_timer_service.h"

namespace kelvra::cli {

namespace {

// The tries' own failures (a port that will not open, an address that refuses) are part of the
// search, said in its summary: not errors of their own.
class QuietDialogs : public form::Dialogs {
 public:
  void ShowMessage(const std::string&) override {}
  void ShowError(const std::string&) override {}
  bool Confirm(const std::string&, const std::string&) override { return false; }
  std::optional<std::string> OpenFile(const form::FileDialogRequest&) override {
    return std::nullopt;
  }
  std::optional<std::string> SaveFile(const form::FileDialogRequest&) override {
    return std::nullopt;
  }
};

std::string FamilyName(link::ProbeFamily family) {
  return family == link::ProbeFamily::Elm ? "ELM" : "mOByDic";
}

}  // namespace

// Tries the given port, or every serial port of the system, at each speed adapters use and in each
// interface's way, and says which answered first.
int RunDetect(const Invocation& invocation) {
  std::string port;
  OptionReader reader("detect");
  reader.Text("--port", port);
  if (!reader.Read(invocation.arguments, invocation.err))
    return kExitUsage;

  form::SystemClock clock;
  qt::QtTimerService timers;
  QuietDialogs dialogs;
  qt::QtEventPump pump;
  SilentBeeper beeper;
  form::Services services{clock, timers, dialogs, pump, beeper};
  link::AdapterDetection detection(services,
                                   [&] { return std::make_unique<qt::QtSerialPort>(services); });

  const std::vector<std::string> ports =
      port.empty() ? qt::ListSerialPorts() : std::vector<std::string>{port};
  if (ports.empty())
    invocation.out << "Aucun port série trouvé" << std::endl;
  int result = kExitFailure;
  detection.onAttempt = [&](const link::DetectionAttempt& attempt, int rank, int planned) {
    invocation.out << "Essai " << rank << "/" << planned << " : " << attempt.port;
    if (attempt.baudRate > 0)
      invocation.out << " à " << attempt.baudRate << " bauds";
    invocation.out << ", " << FamilyName(attempt.family) << std::endl;
  };
  detection.onFinished = [&](const std::optional<link::DetectedAdapter>& found) {
    if (found) {
      invocation.out << found->Text() << std::endl;
      result = kExitOk;
    } else {
      for (const std::string& failure : detection.Failures())
        invocation.err << failure << std::endl;
      invocation.out << link::kNoAdapterFound << std::endl;
    }
    QCoreApplication::quit();
  };
  QTimer::singleShot(0, [&] { services.Dispatch([&] { detection.Start(ports); }); });
  QCoreApplication::exec();
  return result;
}

}  // namespace kelvra::cli
