#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "app/app_options.h"
#include "app/kelvra_windows.h"
#include "app/older_store_offer.h"
#include "app/standard_translations.h"
#include "app/window_arrangement.h"
#include "common/data_folder.h"
#include "common/file_access.h"
#include "common/number_text.h"
#include "common/program_folder.h"
#include "common/version.h"
#include "form/system_clock.h"
#include "link/alternative_port.h"
#include "qt/dyno_sheet_writer.h"
#include "qt/folder_watch.h"
#include "qt/qt_dialogs.h"
#include "qt/qt_serial_port.h"
#include "qt/qt_timer_service.h"
#include "qt/window_view.h"
#include "vehicle/vehicle_store.h"

namespace {

// Boxes nobody sees (see the adapter search's ports below).
class QuietDialogs : public kelvra::form::Dialogs {
 public:
  void ShowMessage(const std::string&) override {}
  void ShowError(const std::string&) override {}
  bool Confirm(const std::string&, const std::string&) override { return false; }
  std::optional<std::string> OpenFile(const kelvra::form::FileDialogRequest&) override {
    return std::nullopt;
  }
  std::optional<std::string> SaveFile(const kelvra::form::FileDialogRequest&) override {
    return std::nullopt;
  }
};

// Quits the program right after the first paint of the watched window.
class FirstPaintExit : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !done_) {
      done_ = true;
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    return false;
  }

 private:
  bool done_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  // Answered before the application exists, so that they work without a display.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg == "--data-dir") {
      ++i;  // its folder, whatever it is called
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kelvra::app::AppUsage(), stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("%s %s\n", kelvra::kProgramName, kelvra::kVersion);
      return 0;
    }
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(kelvra::kProgramName);
  QApplication::setApplicationVersion(kelvra::kVersion);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSize(8);
  QApplication::setFont(font);
  kelvra::app::StandardTranslations standardTexts;
  if (!standardTexts.InstallFrench())
    std::fprintf(stderr, "Traduction française de Qt introuvable : boîtes standard en anglais\n");

  std::vector<std::string> args;
  for (const QString& arg : QApplication::arguments().mid(1))
    args.push_back(arg.toStdString());
  kelvra::app::AppOptions options;
  try {
    options = kelvra::app::ParseAppOptions(args);
  } catch (const std::invalid_argument& error) {
    std::fprintf(stderr, "%s\n%s", error.what(), kelvra::app::AppUsage());
    return 2;
  }
  if (options.help) {
    std::fputs(kelvra::app::AppUsage(), stdout);
    return 0;
  }
  if (options.dataDir)
    kelvra::SetProgramFolder(*options.dataDir);

  kelvra::form::SystemClock clock;
  kelvra::qt::QtTimerService timers;
  kelvra::qt::QtDialogs dialogs(QString::fromUtf8(kelvra::kProgramName));
  kelvra::qt::QtEventPump pump;
  kelvra::qt::QtBeeper beeper;
  kelvra::form::Services services(clock, timers, dialogs, pump, beeper);
  const kelvra::DataFolderFacts folderFacts =
      kelvra::CurrentDataFolderFacts(options.dataDir.value_or(""));
  kelvra::app::OfferOlderStore(dialogs, folderFacts, kelvra::app::OlderInstallFolders(folderFacts));

  try {
    kelvra::qt::QtSerialPort componentPort(services);
    kelvra::link::AlternativePort alternativePort(services);
    kelvra::app::KelvraWindows windows(services, componentPort, alternativePort);
    // The adapter search's ports say nothing in boxes: a port that will not open or an address
    // that refuses is one try that failed, which the search reports itself.
    QuietDialogs quietDialogs;
    kelvra::form::Services quietServices(clock, timers, quietDialogs, pump, beeper);
    windows.mainWindow.connection.makeDetectionPort = [&quietServices] {
      return std::make_unique<kelvra::qt::QtSerialPort>(quietServices);
    };
    kelvra::qt::WindowView view(windows.mainWindow);
    kelvra::qt::WindowView gearSpeedView(windows.gearSpeedWindow);
    kelvra::qt::WindowView liveChartView(windows.liveChartWindow);
    kelvra::qt::WindowView dragRaceView(windows.dragRaceWindow);
    kelvra::qt::WindowView simulatedCar(windows.simulatedCar);
    kelvra::qt::WindowView historyView(windows.history);
    kelvra::qt::WindowView logImportView(windows.logImport);
    kelvra::app::ArrangeWindows(view, gearSpeedView, liveChartView, dragRaceView, simulatedCar);
    dialogs.SetParent(&view);
    windows.mainWindow.powerTab->sheet.write = &kelvra::qt::WriteDynoSheet;
    windows.mainWindow.whereOnScreen = [&view]() -> std::optional<std::pair<int, int>> {
      if (!view.isVisible())
        return std::nullopt;
      return std::make_pair(view.frameGeometry().x(), view.frameGeometry().y());
    };
    services.Dispatch([&] { windows.mainWindow.Start(kelvra::qt::ListSerialPorts()); });
    // Where the last session left it, when that place is still on a screen.
    if (const auto at = windows.mainWindow.RestoredPlacement()) {
      const QPoint corner(at->first, at->second);
      const QPoint farCorner = corner + QPoint(view.width(), view.height());
      if (QGuiApplication::screenAt(corner) != nullptr &&
          QGuiApplication::screenAt(farCorner) != nullptr) {
        view.SetPlacement(kelvra::qt::Placement::System);
        view.move(corner);
      }
    }
    // Another window or a script may save vehicles meanwhile: the list follows the file, in the
    // program's folder and, for a linked store, where its target lives.
    const std::string store = kelvra::vehicle::VehicleStore().Path();
    QStringList folders{QString::fromStdString(kelvra::ProgramFolder())};
    folders << QFileInfo(QString::fromStdString(kelvra::WriteTarget(store))).absolutePath();
    folders.removeDuplicates();
    kelvra::qt::FolderWatch storeWatch(
        folders, [&] { services.Dispatch([&] { windows.mainWindow.vehicles.ReloadList(); }); });
    if (options.debug)
      windows.mainWindow.ShowDebugControls();
    // The language covers the boxes and the standard dialogs too.
    dialogs.SetWording(&services.wording);
    const int standardLanguage = services.wording.AddListener([&] {
      if (services.wording.English())
        standardTexts.Remove();
      else
        standardTexts.InstallFrench();
    });
    FirstPaintExit exitAfterPaint;
    if (options.exitAfterPaint)
      view.installEventFilter(&exitAfterPaint);
    // Closing the main window ends the program, even with a secondary window still shown.
    QApplication::setQuitOnLastWindowClosed(false);
    windows.mainWindow.onClose = [](kelvra::form::Window&) { QCoreApplication::quit(); };
    windows.mainWindow.Show();
    // A separator that numbers cannot be read back with is ignored, and the user told why.
    if (const auto warning = kelvra::DecimalSeparatorWarning())
      dialogs.ShowMessage(*warning);
    const int status = QApplication::exec();
    services.wording.RemoveListener(standardLanguage);
    return status;
  } catch (const std::exception& error) {
    // An error that reaches the entry is shown like any other, then the program ends.
    dialogs.SetParent(nullptr);
    dialogs.ShowError(error.what());
    return 1;
  }
}
