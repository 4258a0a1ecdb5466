#include <QScreen>
#include <QtTest>

#include "app/window_arrangement.h"
#include "qt/window_placement.h"
#include "qt/window_view.h"
#include "support/program.h"

using namespace kelvra;

namespace {

constexpr QRect kSmallScreen(0, 0, 1366, 768);

QPoint Centre(const QRect& r) {
  return r.topLeft() + QPoint(r.width() / 2, r.height() / 2);
}

// Within the decorations a window manager may add.
bool Near(QPoint a, QPoint b) {
  return std::abs(a.x() - b.x()) <= 20 && std::abs(a.y() - b.y()) <= 20;
}

}  // namespace

class WindowPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  // The real windows on a 1366x768 screen: the main window and the race centred, every window
  // wholly on the screen, none with a maximise button.
  void windowsOpenCentredOrBesideAndWhollyOnASmallScreen() {
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), kSmallScreen);
    testing::Program program("", testing::Program::Start::Later);
    app::KelvraWindows& windows = program.windows;
    qt::WindowView& main = program.view;
    qt::WindowView gearSpeeds(windows.gearSpeedWindow);
    qt::WindowView liveChart(windows.liveChartWindow);
    qt::WindowView race(windows.dragRaceWindow);
    qt::WindowView simulatedCar(windows.simulatedCar);
    app::ArrangeWindows(main, gearSpeeds, liveChart, race, simulatedCar);
    program.StartWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    for (form::Window* w : {static_cast<form::Window*>(&windows.gearSpeedWindow),
                            static_cast<form::Window*>(&windows.liveChartWindow),
                            static_cast<form::Window*>(&windows.dragRaceWindow),
                            static_cast<form::Window*>(&windows.simulatedCar)})
      w->Show();
    QVERIFY(Near(Centre(main.frameGeometry()), Centre(kSmallScreen)));
    QVERIFY(Near(Centre(race.frameGeometry()), Centre(main.frameGeometry())));
    QVERIFY(Near(Centre(gearSpeeds.frameGeometry()), Centre(main.frameGeometry())));
    for (qt::WindowView* view : {&main, &gearSpeeds, &liveChart, &race, &simulatedCar}) {
      // Without a window manager the window has no frame yet: leave room for one.
      QRect outer = view->frameGeometry();
      if (outer == view->geometry())
        outer.setSize(outer.size().grownBy(qt::kAssumedFrame));
      QVERIFY2(kSmallScreen.contains(outer), qPrintable(view->objectName()));
      QVERIFY2(!(view->windowFlags() & Qt::WindowMaximizeButtonHint),
               qPrintable(view->objectName()));
    }
    // The live chart and the simulated car, often open together, keep apart.
    QVERIFY(!liveChart.frameGeometry().intersects(simulatedCar.frameGeometry()));
    // KELVRA_SCREENSHOT=file.png keeps a picture of the whole screen (under an X server too).
    if (qEnvironmentVariableIsSet("KELVRA_SCREENSHOT")) {
      QTest::qWait(500);
      QGuiApplication::primaryScreen()->grabWindow(0).save(
          qEnvironmentVariable("KELVRA_SCREENSHOT"));
    }
    // Moved by the user, a window stays where it was put when shown again.
    liveChart.move(10, 10);
    windows.liveChartWindow.Hide();
    windows.liveChartWindow.Show();
    QCOMPARE(liveChart.pos(), QPoint(10, 10));
  }

  // Where there is room, a window goes beside the main window without covering it; where there is
  // none, into the screen corner that covers least of it.
  void besideTheAnchorWhenTheScreenHasRoom() {
    const QMargins frame = qt::kAssumedFrame;
    const QRect wide(0, 0, 2560, 1440);
    const QSize mainOuter = QSize(855, 538).grownBy(frame);
    const QPoint mainAt =
        qt::PlacedAt(qt::Placement::CentredOnScreen, QSize(855, 538), frame, {}, wide);
    const QRect anchor(mainAt, mainOuter);
    const QPoint chartAt =
        qt::PlacedAt(qt::Placement::BesideAnchor, QSize(630, 380), frame, anchor, wide);
    const QRect chart(chartAt, QSize(630, 380).grownBy(frame));
    QVERIFY(wide.contains(chart));
    QVERIFY(!chart.intersects(anchor));
    QCOMPARE(chart.top(), anchor.top());

    const QRect small(0, 0, 1366, 768);
    const QRect smallAnchor(
        qt::PlacedAt(qt::Placement::CentredOnScreen, QSize(855, 538), frame, {}, small), mainOuter);
    const QRect corner(
        qt::PlacedAt(qt::Placement::BesideAnchor, QSize(630, 380), frame, smallAnchor, small),
        QSize(630, 380).grownBy(frame));
    QVERIFY(small.contains(corner));
    QCOMPARE(corner.right(), small.right());
    // Larger than the screen: the caption stays on it.
    const QPoint huge =
        qt::PlacedAt(qt::Placement::CentredOnAnchor, QSize(2000, 900), frame, smallAnchor, small);
    QCOMPARE(huge, small.topLeft());
  }
};

// The offscreen screen is given the size of a small laptop's before the application starts; with
// QT_QPA_PLATFORM=xcb the test runs on that X server instead, e.g. under
// xvfb-run -s "-screen 0 1366x768x24".
int main(int argc, char* argv[]) {
  if (qgetenv("QT_QPA_PLATFORM") == "xcb") {
    QApplication application(argc, argv);
    WindowPlacementTest test;
    return QTest::qExec(&test, argc, argv);
  }
  const testing::TempFolder config("screen");
  const QString path = QString::fromStdString(config.File("screen.json"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return 1;
  file.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1366, "height": 768,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  file.close();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toUtf8());
  QApplication application(argc, argv);
  WindowPlacementTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_placement_test.moc"
