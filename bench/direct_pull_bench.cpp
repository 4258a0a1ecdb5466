// Samples a second recorded during a pull of the simulated car on its pseudo-terminal (a chip's
// pace at 38400 baud), through the real program offscreen: "Lancer acquisition" alone against
// "Essai direct", which draws the pull's power and torque on the chart at each sample. Pulls
// alternate, in the same run. Target: the live curve keeps at least 0.95 of the samples a second.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cstdio>
#include <vector>

#include "support/program.h"

using namespace kelvra;

namespace {

struct Bench : testing::Program {
  ~Bench() { windows.mainWindow.engine.Disconnect(true); }

  bool Connect() {
    ShowPage("TabSheet2");
    QTest::mouseClick(Widget<QPushButton>("btSimVeh"), Qt::LeftButton);
    ShowPage("TabSheet3");
    auto* interfaces = Widget<QComboBox>("cbIf");
    interfaces->setCurrentIndex(1);
    emit interfaces->activated(1);
    QTest::mouseClick(Widget<QPushButton>("Button1"), Qt::LeftButton);
    return QTest::qWaitFor([&] { return main.state.online; }, 20000);
  }

  // One pull in third from 1500 tr/mn, recorded from 2000 to 6300 tr/mn; samples a second.
  double Pull(bool direct) {
    app::MainWindow& w = main;
    w.acquisition.recorder.startRpm.SetText("2000");
    w.acquisition.recorder.stopRpm.SetText("6300");
    if (direct)
      w.powerTab->directPull.UserClick();
    else
      w.acquisition.acquire.UserClick();
    windows.simulatedCar.pullRpm.SetText("1500");
    windows.simulatedCar.pull.UserClick();
    const bool armedBefore = w.recorder.Armed();
    if (!QTest::qWaitFor([&] { return !w.recorder.Armed() && !w.recorder.Recording(); }, 60000))
      return 0;
    const acquisition::RunBuffer& run = w.recorder.Buffer();
    const double rate = armedBefore && run.LastTime() > 0 ? (run.count - 1) / run.LastTime() : 0;
    windows.simulatedCar.idle.UserClick();
    QTest::qWait(1500);
    if (direct)
      w.powerTab->ClearCurves();
    return rate;
  }
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Bench bench;
  bench.view.show();
  if (!bench.Connect()) {
    std::printf("la liaison avec la voiture simulée n'a pas abouti\n");
    return 1;
  }
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
  double plain = 0;
  double live = 0;
  for (int i = 0; i < rounds; ++i) {
    const double a = bench.Pull(false);
    const double b = bench.Pull(true);
    std::printf("essai %d : sans courbe %.2f éch./s, essai direct %.2f éch./s\n", i + 1, a, b);
    plain += a;
    live += b;
  }
  bench.TakeMessages();
  bench.TakeErrors();
  std::printf("samples/s without live curve: %.2f (baseline)\n", plain / rounds);
  std::printf("samples/s with live curve:    %.2f  ratio %.3f (target >= 0.95)\n", live / rounds,
              plain > 0 ? live / plain : 0.0);
  return 0;
}
