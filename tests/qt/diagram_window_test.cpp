#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "support/program.h"
#include "vehicle/vehicle_keys.h"

using namespace kelvra;

// The real program with a five-gear vehicle's speeds and an engine curve in the diagram tab, and
// the race window.
struct DiagramProgram : testing::Program {
  DiagramProgram() {
    const char* speeds[] = {"8", "14", "20", "26", "32", "0"};
    for (std::size_t g = 0; g < 6; ++g)
      main.vehicles.Field(vehicle::kFirstSpeedField + g).SetText(speeds[g]);
    tab.engineSpeeds.SetLines({"1000", "2000", "3000", "4000", "5000", "6000"});
    tab.engineValues.SetLines({"30", "45", "60", "75", "85", "80"});
  }

  void Click(qt::WindowView& in, const char* name) {
    QTest::mouseClick(qobject_cast<QPushButton*>(in.WidgetFor(name)), Qt::LeftButton);
  }

  app::DiagramTab& tab = windows.mainWindow.diagram;
  qt::WindowView raceView{windows.dragRaceWindow};
};

class DiagramWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void chartShowsTheGearsWithTheirColoursAndStyles() {
    DiagramProgram program;
    QVERIFY(QTest::qWaitForWindowExposed(&program.view));
    program.windows.mainWindow.vehicles.nameField.SetText("Essai");
    QTest::mouseClick(program.Widget<QPushButton>("btVehSelec"), Qt::LeftButton);
    auto* tabs = program.Widget<QTabWidget>("PageControl1");
    QVERIFY(tabs->isTabVisible(tabs->indexOf(program.view.WidgetFor("TabSheet9"))));
    tabs->setCurrentWidget(program.view.WidgetFor("TabSheet9"));
    auto* view = program.Widget<QChartView>("Chart1");
    QVERIFY(view != nullptr);
    // Before "Calculer" the chart holds nothing but its axes.
    QTest::qWait(50);
    QCOMPARE(view->chart()->series().size(), 0);
    program.Click(program.view, "Button28");
    // Rebuilt once the event loop runs: the vehicle's five gears, Opti and Max; no sixth gear in
    // the legend, and the memorised envelope is not drawn.
    QTRY_VERIFY(view->chart()->series().size() == 7 &&
                qobject_cast<QLineSeries*>(view->chart()->series().at(0))->count() > 0);
    // Axis labels with the decimal comma of the rest of the tab.
    QVERIFY(view->chart()->localizeNumbers());
    QCOMPARE(view->chart()->locale().decimalPoint(), QStringLiteral(","));
    auto* first = qobject_cast<QLineSeries*>(view->chart()->series().at(0));
    QCOMPARE(first->name(), QStringLiteral("1ère"));
    QCOMPARE(first->pen().color(), QColor(255, 0, 0));
    QCOMPARE(first->pen().width(), 2);
    QVERIFY(first->count() > 0);
    auto* second = qobject_cast<QLineSeries*>(view->chart()->series().at(1));
    QCOMPARE(second->pen().color(), QColor(255, 128, 128));
    auto* opti = qobject_cast<QLineSeries*>(view->chart()->series().at(5));
    QCOMPARE(opti->name(), QStringLiteral("Opti"));
    QCOMPARE(opti->pen().style(), Qt::DashDotDotLine);
    QVERIFY(opti->pen().color() != first->pen().color());
    // Ticking "Max" redraws at once: the envelope instead of the gears; unticking, the gears again.
    program.Widget<QCheckBox>("cbMax")->click();
    QTRY_COMPARE(view->chart()->series().size(), 2);
    QVERIFY(program.tab.animation.Enabled());
    QVERIFY(!program.tab.animationHint.Visible());
    program.Widget<QCheckBox>("cbMax")->click();
    QTRY_COMPARE(view->chart()->series().size(), 7);
    QCOMPARE(program.tab.shiftResults.LineCount(), 5);
    // KELVRA_SCREENSHOT=file.png keeps a picture of the tab.
    if (qEnvironmentVariableIsSet("KELVRA_SCREENSHOT")) {
      QTest::qWait(300);
      program.view.grab().save(qEnvironmentVariable("KELVRA_SCREENSHOT"));
    }
  }

  // Values typed ending with Enter, then "Ajouter valeur": the list shows the data, no blank line,
  // and typing on goes into the added line.
  void addedValueAfterATypedLineBreakLeavesNoBlankLine() {
    DiagramProgram program;
    QVERIFY(QTest::qWaitForWindowExposed(&program.view));
    program.tab.ClearData();
    auto* speeds = program.Widget<QPlainTextEdit>("meReg");
    speeds->setFocus();
    QTest::keyClicks(speeds, "1000");
    QTest::keyClick(speeds, Qt::Key_Return);
    QCOMPARE(program.tab.engineSpeeds.Lines(), std::vector<std::string>{"1000"});
    program.tab.newSpeed.SetText("2000");
    program.Click(program.view, "Button24");
    QCOMPARE(speeds->toPlainText(), QStringLiteral("1000\n2000"));
    speeds->moveCursor(QTextCursor::End);
    QTest::keyClicks(speeds, "5");
    QCOMPARE(program.tab.engineSpeeds.Lines(), (std::vector<std::string>{"1000", "20005"}));
  }

  // The pace against the clock is checked step by step on the manual clock; here the race runs on
  // the program's own timers and the window still takes the click that stops it.
  void raceRunsOnTheProgramTimersAndStopsWhenAsked() {
    DiagramProgram program;
    program.tab.maxEnvelope.SetChecked(true);
    program.Click(program.view, "Button28");
    program.Click(program.view, "Button37");
    QVERIFY(QTest::qWaitForWindowExposed(&program.raceView));
    const app::DragRaceWindow& race = program.windows.dragRaceWindow;
    program.Click(program.raceView, "Button1");
    QVERIFY(race.Racing());
    const float first = race.Race().SimTime();
    QTRY_VERIFY(race.Race().SimTime() >= first + 0.1f);
    if (qEnvironmentVariableIsSet("KELVRA_RACE_SCREENSHOT"))
      program.raceView.grab().save(qEnvironmentVariable("KELVRA_RACE_SCREENSHOT"));
    program.Click(program.raceView, "Button2");
    QTRY_VERIFY(!race.Racing());
    const float stopped = race.Race().SimTime();
    QTest::qWait(100);
    QCOMPARE(race.Race().SimTime(), stopped);
    QVERIFY(race.car1.GetBounds().left >= 16);
  }
};

QTEST_MAIN(DiagramWindowTest)
#include "diagram_window_test.moc"
