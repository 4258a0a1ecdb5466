/*
 * Drives the real program through its Qt view to test the diagnostics tab. One test checks the
 * default captions and texts and that each control lies inside its group, and it does the same for
 * the live chart window. The other test goes online, polls two chosen PIDs, and waits for their
 * labels and the chart series to fill. It then stops polling and reads back the diagnostics log.
 * Each slot builds its own testing::Program.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "support/control_geometry.h"
#include "support/program.h"

using namespace kelvra;

class DiagnosticsTabTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsWithTheirCaptionsInsideTheirGroups() {
    testing::Program program;
    app::MainWindow& w = program.windows.mainWindow;
    QCOMPARE(w.Get<form::Button>("Button15").Caption(), std::string("Activer"));
    QCOMPARE(w.Get<form::Button>("Button18").Caption(), std::string("Démarrer"));
    QCOMPARE(w.Get<form::Label>("lbC100").Caption(), std::string("—"));
    QCOMPARE(w.Get<form::Edit>("edGPatm").Text(), std::string("1070"));
    QCOMPARE(w.Get<form::Edit>("edSaveLogDiag").Text(), std::string("logdiag1.log"));
    QVERIFY(w.Get<form::RadioButton>("rb0100").Checked());
    QCOMPARE(w.Get<form::Label>("lb012F").Caption(), std::string("Niveau d'essence (%)"));
    // The returned text lists any control lying outside its parent and is empty when there are
    // none, so it doubles as the failure message.
    const std::string outside = testing::ControlsOutsideTheirParents(w, &w.diagnostics.page);
    QVERIFY2(outside.empty(), outside.c_str());
    // TForm3: the two series on their axes, the two hidden buttons.
    app::LiveChartWindow& liveChartWindow = program.windows.liveChartWindow;
    QCOMPARE(liveChartWindow.Caption(), std::string("Graphe alternatif"));
    QCOMPARE(liveChartWindow.rpm.Title(), std::string("RPM"));
    QCOMPARE(liveChartWindow.boost.Axis(), form::AxisSide::Right);
    QVERIFY(!liveChartWindow.Get<form::Button>("Button1").Visible());
  }

  void pollsTheCarLogsAndFeedsTheLiveChart() {
    testing::Program program;
    app::MainWindow& w = program.windows.mainWindow;
    QVERIFY(QTest::qWaitForWindowExposed(&program.view));
    auto* interfaces = program.Widget<QComboBox>("cbIf");
    interfaces->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, which Qt sends only on a user choice, so the
    // signal is emitted by hand.
    emit interfaces->activated(1);
    QTest::mouseClick(program.Widget<QPushButton>("Button1"), Qt::LeftButton);
    // Connecting is asynchronous and may take up to 15 s.
    QTRY_VERIFY_WITH_TIMEOUT(w.state.online, 15000);
    auto* tabs = program.Widget<QTabWidget>("PageControl1");
    QVERIFY(tabs->isTabVisible(tabs->indexOf(program.view.WidgetFor("tsDiag"))));
    tabs->setCurrentWidget(program.view.WidgetFor("tsDiag"));

    program.Widget<QCheckBox>("cbLogDiag")->click();
    const QString logPath = program.FilePath("logdiag1.log");
    // Ticking the log box turns the file name into a full path under the program's folder.
    QCOMPARE(QString::fromStdString(w.Get<form::Edit>("edSaveLogDiag").Text()), logPath);
    w.diagnostics.pidList.UserToggleItem(8);
    w.diagnostics.pidList.UserToggleItem(11);
    QTest::mouseClick(program.Widget<QPushButton>("btVisDiag"), Qt::LeftButton);
    // While polling runs, the same button reads "Désactiver" and stops it on the next click.
    QCOMPARE(program.Widget<QPushButton>("btVisDiag")->text(), QStringLiteral("Désactiver"));
    QTRY_COMPARE_WITH_TIMEOUT(program.Widget<QLabel>("lb010F")->text(),
                              QStringLiteral("T° air admis (°C) : 25"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(program.Widget<QLabel>("lb010C")->text(),
                              QStringLiteral("Régime (tr/mn) : 750"), 10000);
    // No wait is needed here: this PID was not chosen, so its label keeps N/A.
    QCOMPARE(program.Widget<QLabel>("lb0104")->text(), QStringLiteral("Charge calculée (%) : N/A"));

    QTest::mouseClick(program.Widget<QPushButton>("Button31"), Qt::LeftButton);
    QVERIFY(program.windows.liveChartWindow.Visible());
    // Waiting for two points in each series shows that polling keeps feeding the chart, not just
    // one reply.
    QTRY_VERIFY_WITH_TIMEOUT(program.windows.liveChartWindow.boost.Count() >= 2, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(program.windows.liveChartWindow.rpm.Count() >= 2, 10000);
    // The car idles at 35 kPa: 350 − 1070 mbar.
    QCOMPARE(program.windows.liveChartWindow.boost.Points().back().y, -720.0);

    // KELVRA_SCREENSHOT=file.png keeps a picture of the tab at work (for the README).
    if (qEnvironmentVariableIsSet("KELVRA_SCREENSHOT")) {
      // Events run for 300 ms so the view is painted before the grab.
      QTest::qWait(300);
      program.view.grab().save(qEnvironmentVariable("KELVRA_SCREENSHOT"));
    }
    QTest::mouseClick(program.Widget<QPushButton>("btVisDiag"), Qt::LeftButton);
    // Polling stops and the log box is unticked before the file is opened and read.
    program.Widget<QCheckBox>("cbLogDiag")->click();
    QFile log(logPath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    QVERIFY(lines.size() > 4);
    // Lines end with CR LF, so splitting on '\n' leaves the '\r' at the end of each line.
    QVERIFY(lines[0].endsWith('\r'));
    // Either PID may answer first, so the first line may hold either one.
    QVERIFY(lines[0].contains("<010C>750") || lines[0].contains("<010F>25"));
    QVERIFY(program.view.close());
  }
};

QTEST_MAIN(DiagnosticsTabTest)
#include "diagnostics_tab_test.moc"
