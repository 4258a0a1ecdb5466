#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>
#include <algorithm>

#include "app/standard_translations.h"
#include "layout_check.h"
#include "simulator/car_description.h"
#include "support/program.h"
#include "support/simulated_pull.h"

using namespace kelvra;

namespace {

const simulator::CarDescription kCar = testing::KelvraComparableCar(simulator::DefaultCar());

// The real main window at its fixed size, offscreen, with a vehicle selected and a curve computed,
// so that every caption holds the texts a user reads.
struct LayoutProgram : testing::Program {
  LayoutProgram() : Program(testing::MatchingVehicleFile(kCar, "Citadine de la famille Martin")) {}
  ~LayoutProgram() { main.engine.Disconnect(true); }

  // "Simulateur" with an ELM327, as a user connects.
  void Connect() {
    auto* interfaces = qobject_cast<QComboBox*>(view.WidgetFor("cbIf"));
    interfaces->setCurrentIndex(1);
    emit interfaces->activated(1);
    Click(view, "Button1");
    QTRY_VERIFY_WITH_TIMEOUT(windows.mainWindow.state.online, 15000);
  }
  void Click(qt::WindowView& in, const char* name) {
    auto* button = qobject_cast<QAbstractButton*>(in.WidgetFor(name));
    QVERIFY2(button != nullptr && button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton);
  }

  // Shows the page (a tab of the main window or a whole window), checks it, and keeps the picture
  // of its window when KELVRA_SCREENSHOT_DIR names a folder.
  QStringList Check(QWidget* page, const QString& picture) {
    QTest::qWait(30);
    const testing::LayoutReport report = testing::CheckLayout(page);
    qInfo().noquote() << picture << "\n" << report.Table();
    for (const testing::CheckedControl& c : report.checked)
      checked << c.name;
    if (qEnvironmentVariableIsSet("KELVRA_SCREENSHOT_DIR")) {
      const QDir dir(qEnvironmentVariable("KELVRA_SCREENSHOT_DIR"));
      page->window()->grab().save(dir.filePath(picture + ".png"));
    }
    QStringList faults;
    for (const QString& fault : report.faults)
      faults << picture + " : " + fault;
    return faults;
  }

  qt::WindowView gearSpeeds{windows.gearSpeedWindow};
  qt::WindowView liveChart{windows.liveChartWindow};
  qt::WindowView race{windows.dragRaceWindow};
  qt::WindowView simulatedCar{windows.simulatedCar};
  QStringList checked;
};

}  // namespace

class WindowLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The program's own font, as its entry sets it.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(8);
    QApplication::setFont(font);
  }

  // Both tabs at the window's fixed size: no caption cut by its widget or a parent, none under
  // another control, no two controls on each other, every page tab in view.
  void powerAndVehicleTabsShowEveryCaptionWhole() {
    LayoutProgram program;
    app::MainWindow& w = program.main;
    QVERIFY(QTest::qWaitForWindowExposed(&program.view));
    program.SelectFirstVehicleAndAddPull(kCar);
    QVERIFY(!w.powerTab->maxPower.Caption().empty());
    auto* tabs = qobject_cast<QTabWidget*>(program.view.WidgetFor("PageControl1"));

    QStringList faults;
    tabs->setCurrentWidget(program.view.WidgetFor("tsPuissance"));
    faults << program.Check(program.view.WidgetFor("tsPuissance"), "puissance");

    tabs->setCurrentWidget(program.view.WidgetFor("TabSheet2"));
    auto* editorPages = qobject_cast<QTabWidget*>(program.view.WidgetFor("pagectrl"));
    QVERIFY(editorPages != nullptr);
    // The influence plot's read-out as a user sees it, the mouse over the plot.
    w.Get<form::RadioButton>("rbAero").UserSelect();
    w.Get<form::Image>("imp").UserMouseMove({form::MouseButton::Left, 300, 50});
    QVERIFY(w.Get<form::Label>("lbXY1").Caption().find(",") != std::string::npos);
    for (int i = 0; i < editorPages->count(); ++i) {
      editorPages->setCurrentIndex(i);
      faults << program.Check(program.view.WidgetFor("TabSheet2"),
                              QStringLiteral("vehicule-%1").arg(i + 1));
    }
    // Every page tab whole, without scroll arrows.
    QTabBar* bar = editorPages->tabBar();
    int tabsWidth = 0;
    for (int i = 0; i < bar->count(); ++i) {
      const QRect tab = bar->tabRect(i);
      tabsWidth += tab.width();
      QString widest;
      for (const QString& line : bar->tabText(i).split('\n'))
        widest = line.size() > widest.size() ? line : widest;
      const int text = bar->fontMetrics().horizontalAdvance(widest);
      if (tab.width() < text)
        faults << QStringLiteral("onglet « %1 » : %2 px de texte dans %3")
                      .arg(bar->tabText(i))
                      .arg(text)
                      .arg(tab.width());
    }
    if (tabsWidth > editorPages->width())
      faults << QStringLiteral("onglets : %1 px dans %2, les derniers derrière les flèches")
                    .arg(tabsWidth)
                    .arg(editorPages->width());
    // The same in English, whose captions differ in length.
    w.home.englishButton.onClick(w.home.englishButton);
    QCOMPARE(qobject_cast<QLabel*>(program.view.WidgetFor("Label45"))->text(),
             QStringLiteral("Engaged gear"));
    tabs->setCurrentWidget(program.view.WidgetFor("tsPuissance"));
    faults << program.Check(program.view.WidgetFor("tsPuissance"), "power");
    tabs->setCurrentWidget(program.view.WidgetFor("TabSheet2"));
    for (int i = 0; i < editorPages->count(); ++i) {
      editorPages->setCurrentIndex(i);
      faults << program.Check(program.view.WidgetFor("TabSheet2"),
                              QStringLiteral("vehicle-%1").arg(i + 1));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));

    // The controls the window got wrong before are among those checked.
    for (const char* name :
         {"Label45", "cbGear", "Label61", "tbLisse", "lbLisseVal", "lbPspe", "lbPmax", "Label43",
          "Label3", "edVehName", "btSimVeh", "Label71", "edRTrempl", "Label72", "edRTcyl", "lbXY1"})
      QVERIFY2(program.checked.contains(QString::fromLatin1(name)), name);
  }

  // The diagnostics and acquisition tabs in both languages: captions whole, no field over the
  // words of its caption. In English the status bar still says which vehicle is selected.
  void diagnosticsAndAcquisitionTabsShowEveryCaptionWhole() {
    LayoutProgram program;
    app::MainWindow& w = program.main;
    QVERIFY(QTest::qWaitForWindowExposed(&program.view));
    program.SelectFirstVehicleAndAddPull(kCar);
    auto* tabs = qobject_cast<QTabWidget*>(program.view.WidgetFor("PageControl1"));
    // Both tabs show once the link is online; their layout does not depend on the link.
    w.diagnostics.page.SetTabVisible(true);
    w.acquisition.page.SetTabVisible(true);
    QStringList faults;
    const auto checkBoth = [&](const char* diagnostics, const char* acquisition) {
      tabs->setCurrentWidget(program.view.WidgetFor("tsDiag"));
      faults << program.Check(program.view.WidgetFor("tsDiag"), diagnostics);
      tabs->setCurrentWidget(program.view.WidgetFor("TabSheet3"));
      faults << program.Check(program.view.WidgetFor("TabSheet3"), acquisition);
    };
    checkBoth("diagnostique", "acquisition");
    w.home.englishButton.onClick(w.home.englishButton);
    QCOMPARE(w.status.PanelText(0),
             std::string("Véhicule sélectionné : Citadine de la famille Martin"));
    QCOMPARE(qobject_cast<QLabel*>(program.view.WidgetFor("Label86"))->text(),
             QStringLiteral("at the end of the measurement"));
    checkBoth("diagnostics", "acquisition-en");
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    for (const char* name : {"rbDea", "edDe", "Label52", "Label86", "gbDiagGraphe"})
      QVERIFY2(program.checked.contains(QString::fromLatin1(name)), name);
  }

  // Online with the simulated car pulling, as a user meets them: the diagnostics tab polling, the
  // acceleration diagram computed (its scale panel open, then the envelope), the gear speed
  // dialog, the live chart, the race running and "Voiture simulée", in both languages.
  void liveTabsAndOtherWindowsShowEveryCaptionWhole() {
    LayoutProgram program;
    app::MainWindow& w = program.windows.mainWindow;
    QVERIFY(QTest::qWaitForWindowExposed(&program.view));
    program.SelectFirstVehicleAndAddPull(kCar);
    program.Connect();
    auto* tabs = qobject_cast<QTabWidget*>(program.view.WidgetFor("PageControl1"));
    program.Click(program.view, "btSimCar");
    QVERIFY(QTest::qWaitForWindowExposed(&program.simulatedCar));
    program.Click(program.simulatedCar, "btPull");

    tabs->setCurrentWidget(program.view.WidgetFor("tsDiag"));
    for (int row : {0, 5, 8, 9, 11})
      w.diagnostics.pidList.UserToggleItem(row);
    program.Click(program.view, "btVisDiag");
    program.Click(program.view, "Button31");
    QVERIFY(QTest::qWaitForWindowExposed(&program.liveChart));
    QTRY_VERIFY_WITH_TIMEOUT(program.windows.liveChartWindow.rpm.Count() >= 3, 10000);
    // A picture worth keeping shows the whole pull, the engine back at idle after it.
    if (qEnvironmentVariableIsSet("KELVRA_SCREENSHOT_DIR")) {
      const auto& points = program.windows.liveChartWindow.rpm.Points();
      const auto pulled = [&] {
        return std::any_of(points.begin(), points.end(), [](auto p) { return p.y > 6000; }) &&
               points.back().y < 1000;
      };
      QTRY_VERIFY_WITH_TIMEOUT(pulled(), 40000);
    }

    tabs->setCurrentWidget(program.view.WidgetFor("TabSheet2"));
    program.Click(program.view, "Button30");
    QVERIFY(QTest::qWaitForWindowExposed(&program.gearSpeeds));

    tabs->setCurrentWidget(program.view.WidgetFor("TabSheet9"));
    program.Click(program.view, "Button29");
    program.Click(program.view, "Button28");
    QVERIFY(w.diagram.maxResults.LineCount() > 0);

    QStringList faults;
    const auto checkAll = [&](const QString& suffix) {
      tabs->setCurrentWidget(program.view.WidgetFor("tsDiag"));
      faults << program.Check(program.view.WidgetFor("tsDiag"), "diagnostique-en-ligne" + suffix);
      tabs->setCurrentWidget(program.view.WidgetFor("TabSheet9"));
      faults << program.Check(program.view.WidgetFor("TabSheet9"), "diagramme" + suffix);
      program.Click(program.view, "Button35");
      faults << program.Check(program.view.WidgetFor("TabSheet9"), "diagramme-echelle" + suffix);
      program.Click(program.view, "Button36");
      faults << program.Check(&program.gearSpeeds, "rapports-de-boite" + suffix);
      faults << program.Check(&program.liveChart, "graphe-alternatif" + suffix);
      faults << program.Check(&program.simulatedCar, "voiture-simulee" + suffix);
    };
    checkAll("");

    // The race on the envelope: the statistics and results under way.
    tabs->setCurrentWidget(program.view.WidgetFor("TabSheet9"));
    program.Click(program.view, "cbMax");
    program.Click(program.view, "Button28");
    program.Click(program.view, "Button38");
    program.Click(program.view, "Button37");
    QVERIFY(QTest::qWaitForWindowExposed(&program.race));
    program.Click(program.race, "Button1");
    QTest::qWait(1500);
    // A picture worth keeping shows the race's first results.
    if (qEnvironmentVariableIsSet("KELVRA_SCREENSHOT_DIR"))
      QTRY_VERIFY_WITH_TIMEOUT(program.windows.dragRaceWindow.results1.LineCount() >= 2, 40000);
    faults << program.Check(&program.race, "course");

    w.home.englishButton.onClick(w.home.englishButton);
    // The button that stops the polling still says so, in English.
    QCOMPARE(qobject_cast<QPushButton*>(program.view.WidgetFor("btVisDiag"))->text(),
             QStringLiteral("Deactivate"));
    faults << program.Check(&program.race, "course-en");
    program.Click(program.race, "Button2");
    program.Click(program.view, "cbMax");
    checkAll("-en");
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    // Each window's own controls were among those checked.
    for (const char* name : {"gbDiagGraphe", "lb010C", "meDRes", "GroupBox27", "cbAE", "Button3",
                             "Label4", "Memo1", "lbSimState", "btGarble"})
      QVERIFY2(program.checked.contains(QString::fromLatin1(name)), name);
  }

  // Qt's own buttons in French from the start, back to English with the window's switch.
  void standardButtonsFollowTheLanguage() {
    app::StandardTranslations texts;
    if (!texts.InstallFrench())
      QSKIP("no French translation of Qt on this system (qt6-translations-l10n)");
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Oui"));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Save As"),
             QStringLiteral("Enregistrer sous"));
    texts.Remove();
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
  }
};

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
