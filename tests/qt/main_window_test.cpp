/*
 * Drives the real main window through its Qt widgets and its form controls: the tabs and labels at
 * start-up, connecting to the simulated car with an ELM327 and sending manual commands, the
 * vehicle editor's layout and its gear dialog, and the checks made when selecting a vehicle. It
 * also covers loading the vehicle list from its ini file, following changes another program makes
 * to it, a fifo in its place, closing while the program's own port reads, and a port that will not
 * open. Each test builds its own Program from the shared test support; sys/stat.h provides mkfifo.
 */
#include <sys/stat.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "common/number_text.h"
#include "link/alternative_port.h"
#include "qt/folder_watch.h"
#include "support/control_geometry.h"
#include "support/program.h"
#include "support/scenario.h"
#include "vehicle/vehicle_profile.h"
#include "vehicle/vehicle_store.h"

using namespace kelvra;

// The real program, with the simulated car behind "Simulateur".
struct Program : testing::Program {
  void ChooseElm327() {
    auto* interfaces = Widget<QComboBox>("cbIf");
    // Index 1 is the ELM327 entry; setCurrentIndex does not emit activated, so the signal is sent
    // by hand.
    interfaces->setCurrentIndex(1);
    emit interfaces->activated(1);  // as the user's choice does
  }
};

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void startsWithTwoTabsAndTheStatusAndPidLabels() {
    Program program;
    QVERIFY(QTest::qWaitForWindowExposed(&program.view));
    auto* tabs = program.Widget<QTabWidget>("PageControl1");
    QStringList visible;
    for (int i = 0; i < tabs->count(); ++i) {
      if (tabs->isTabVisible(i))
        visible << tabs->tabText(i);
    }
    QCOMPARE(visible, (QStringList{"Accueil", "Configuration voitures"}));
    // Seven pages exist from the start, but only two are visible until a vehicle is selected or a
    // link is made.
    QCOMPARE(tabs->count(), 7);
    QCOMPARE(program.view.findChild<QLabel*>("StatusBar0")->text(),
             QStringLiteral("Aucun véhicule sélectionné"));
    QCOMPARE(program.view.findChild<QLabel*>("StatusBar1")->text(), QStringLiteral("OBD Offline"));
    auto* pids = program.Widget<QListWidget>("clbPid");
    // The PID list holds 16 entries, checked at both ends by their French captions.
    QCOMPARE(pids->count(), 16);
    QCOMPARE(pids->item(0)->text(), QStringLiteral("Charge calculée (%)"));
    QCOMPARE(pids->item(15)->text(), QStringLiteral("Niveau d'essence (%)"));
    QCOMPARE(program.Widget<QLabel>("lb010C")->text(), QStringLiteral("Régime (tr/mn)"));
    QCOMPARE(program.Widget<QComboBox>("ComComboBox1")->currentText(),
             QStringLiteral("Simulateur"));
    // The baud-rate choice stays hidden until an ELM327 is chosen, as checked after ChooseElm327
    // below.
    QVERIFY(program.Widget<QWidget>("rb38400")->isHidden());
    QVERIFY(!program.windows.gearSpeedWindow.Visible());
  }

  void connectsToTheSimulatedCarAndSendsManualCommands() {
    Program program;
    QVERIFY(QTest::qWaitForWindowExposed(&program.view));
    // Select the vehicle in the editor, which shows the acquisition tab.
    QTest::keyClicks(program.Widget<QLineEdit>("edVehName"), "Essai");
    QTest::mouseClick(program.Widget<QPushButton>("btVehSelec"), Qt::LeftButton);
    auto* tabs = program.Widget<QTabWidget>("PageControl1");
    QVERIFY(tabs->isTabVisible(tabs->indexOf(program.view.WidgetFor("TabSheet3"))));
    tabs->setCurrentWidget(program.view.WidgetFor("TabSheet3"));
    // The boost is measured from the selected vehicle's pressure until the car gives its own.
    QCOMPARE(program.Widget<QLineEdit>("edGPatm")->text(), QStringLiteral("990"));
    // Offline nothing of the acquisition can work, "Stopper" included.
    for (const char* name : {"btRrpm", "btWrpm", "btSrpm"})
      QVERIFY2(!program.Widget<QPushButton>(name)->isEnabled(), name);
    program.ChooseElm327();
    QVERIFY(!program.Widget<QWidget>("rb38400")->isHidden());
    QTest::mouseClick(program.Widget<QPushButton>("Button1"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(program.windows.mainWindow.state.online, 15000);
    QVERIFY(program.StateHas("Connexion OBD établie."));
    QCOMPARE(program.view.findChild<QLabel*>("StatusBar1")->text(), QStringLiteral("OBD Online"));
    QVERIFY(tabs->isTabVisible(tabs->indexOf(program.view.WidgetFor("tsDiag"))));
    QVERIFY(program.Widget<QPushButton>("btCmd")->isEnabled());
    QVERIFY(program.Widget<QPushButton>("btRrpm")->isEnabled());
    // Stopping stays disabled while nothing is running, even online.
    QVERIFY(!program.Widget<QPushButton>("btSrpm")->isEnabled());  // nothing to stop yet
    QVERIFY(program.windows.gearSpeedWindow.captureButton.Enabled());

    // The tap's record is emptied first, so the comparison sees only what the two clicks write.
    program.componentTap.written.clear();
    QTest::keyClicks(program.Widget<QLineEdit>("edManuCmd"), "atz");
    QTest::mouseClick(program.Widget<QPushButton>("btCmd"), Qt::LeftButton);
    QTest::mouseClick(program.Widget<QPushButton>("btCmd"), Qt::LeftButton);
    QCOMPARE(QString::fromStdString(program.componentTap.written), QStringLiteral("atz\r\r"));
    // KELVRA_SCREENSHOT=file.png keeps a picture of the window at this point (for the README).
    if (qEnvironmentVariableIsSet("KELVRA_SCREENSHOT")) {
      QTest::qWait(300);
      program.view.grab().save(qEnvironmentVariable("KELVRA_SCREENSHOT"));
    }
    // KELVRA_SCREENSHOT_ENGLISH=prefix keeps the home and diagnostics tabs after the English
    // switch.
    if (qEnvironmentVariableIsSet("KELVRA_SCREENSHOT_ENGLISH")) {
      const QString prefix = qEnvironmentVariable("KELVRA_SCREENSHOT_ENGLISH");
      QTest::mouseClick(program.Widget<QPushButton>("Button20"), Qt::LeftButton);
      for (const char* page : {"TabSheet1", "tsDiag"}) {
        tabs->setCurrentWidget(program.view.WidgetFor(page));
        QTest::qWait(300);
        program.view.grab().save(prefix + "-" + page + ".png");
      }
      // After the language switch the diagnostics tab reads "Diagnosis", proving the tab captions
      // change too.
      QCOMPARE(tabs->tabText(tabs->indexOf(program.view.WidgetFor("tsDiag"))),
               QStringLiteral("Diagnosis"));
    }

    // Log saving is turned on before closing, so the close writes log1.log.
    program.windows.mainWindow.acquisition.saveLog.SetChecked(true);
    // Closing the window must close the port and leave the program offline.
    QVERIFY(program.view.close());
    QVERIFY(!program.component.IsOpen());
    QVERIFY(!program.windows.mainWindow.state.online);
    QVERIFY(QFile::exists(program.FilePath("log1.log")));
  }

  // Every editor field on its page with its caption, inside its parent, and the gear dialog
  // behind Button30 writing the main window's speeds.
  void vehicleEditorPagesAndTheGearDialog() {
    Program program;
    app::MainWindow& w = program.windows.mainWindow;
    QStringList pages;
    for (form::TabPage* page : w.vehicleEditor.pages.Pages())
      pages << QString::fromStdString(page->Name() + " " + page->Caption());
    QCOMPARE(pages, (QStringList{"TabSheet5 Transmission/liaison au sol",
                                 "TabSheet6 Aérodynamique/Conditions météo",
                                 "TabSheet7 Paramètres spéciaux", "tsK Verif. Constantes",
                                 "TabSheet4 Param. Calculs RT", "tsCoast Roue libre"}));
    // These fields and their captions must be hidden; every other field listed must be visible.
    const std::vector<std::string> hidden{"edPerim", "edRpmpmax", "Edit1", "edRTmolD", "edRTmolE"};
    std::vector<std::string> fields{"edCirc", "edF", "edPerim", "edRpmpmax", "Edit1"};
    // Every vehicle field is added to the few named by hand, so no field escapes the caption and
    // page checks.
    for (std::size_t field = 0; field < vehicle::kFieldCount; ++field)
      fields.emplace_back(vehicle::FieldName(field));
    for (const std::string& name : fields) {
      form::Control& field = w.Get<form::Edit>(name);
      form::Control& caption = w.Get<form::Label>(app::VehiclePage::CaptionName(name));
      const bool shown = std::find(hidden.begin(), hidden.end(), name) == hidden.end();
      QVERIFY2(field.Visible() == shown, name.c_str());
      QVERIFY2(caption.Visible() == shown, name.c_str());
      // A caption must share its field's parent, so the two move together on the same page.
      QVERIFY2(caption.Parent() == field.Parent(), name.c_str());
      form::Control* page = field.Parent();
      // Walks up until a parent is one of the editor's pages; reaching null means the field lies
      // on none of them.
      while (page != nullptr && page->Parent() != &w.vehicleEditor.pages)
        page = page->Parent();
      QVERIFY2(page != nullptr, name.c_str());
    }
    QVERIFY(!w.Get<form::Edit>("edPerim").Enabled());
    QCOMPARE(w.Get<form::Edit>("edRTcyl").Parent(), &w.vehicleEditor.consumption);
    // Decimals are shown with a comma, as everywhere in the French interface.
    QCOMPARE(w.Get<form::Edit>("edCirc").Text(), std::string("1,8144"));
    QCOMPARE(w.vehicleEditor.k2.Caption(), std::string("= 0 W/km.h"));
    QCOMPARE(w.vehicleEditor.influenceReadout.Caption(),
             std::string("Vitesse : 0 km/h ; Puissance/Energie : 0 kW/kJ"));
    // Laid out inside their parents.
    const std::string outside = testing::ControlsOutsideTheirParents(w);
    QVERIFY2(outside.empty(), outside.c_str());

    w.vehicleEditor.gearSpeedDialog.UserClick();
    app::GearSpeedWindow& gearSpeedWindow = program.windows.gearSpeedWindow;
    QVERIFY(gearSpeedWindow.Visible());
    // The capture button stays disabled because no link was made in this test.
    QVERIFY(!gearSpeedWindow.captureButton.Enabled());  // offline
    gearSpeedWindow.Get<form::Edit>("edRv1").SetText("50");
    gearSpeedWindow.Get<form::Edit>("Edit1").SetText("2500");
    gearSpeedWindow.okButton.UserClick();
    QVERIFY(!gearSpeedWindow.Visible());
    // The dialog's OK writes the main window's speed with a value other than the 50 typed, so a
    // plain copy of the field would fail here.
    QCOMPARE(w.Get<form::Edit>("edRv1").Text(), std::string("20"));
  }

  // The power tab's button and "Afficher déja les courbes si disponible" take part in the
  // selection; a field
  // that is not a number stops it before the tabs.
  void selectionAndThePowerTabsControls() {
    Program program;
    app::MainWindow& w = program.windows.mainWindow;
    auto& assign = w.Get<form::Button>("Button21");
    auto& showCurves = w.Get<form::CheckBox>("CheckBox2");
    QCOMPARE(showCurves.Parent(), &w.vehiclePage);
    QVERIFY(showCurves.Checked());
    int asked = 0;
    // The stored-curve hook is replaced with a counter, so the test can see when selection asks
    // for it.
    w.showStoredCurve = [&] { ++asked; };

    // Nothing to load: said, and no nameless vehicle selected.
    w.selectVehicle.UserClick();
    const std::vector<std::string> told = program.TakeMessages();
    QCOMPARE(told.size(), size_t{1});
    QVERIFY(told[0].starts_with("Aucun véhicule à charger"));
    QCOMPARE(w.status.PanelText(0), std::string("Aucun véhicule sélectionné"));
    QVERIFY(!w.powerPage.TabVisible());

    w.vehicles.nameField.SetText("Essai");
    // A field that is not a number stops selection with one error, prefixed by the field's
    // caption. No tab is shown and no curve is asked for.
    w.Get<form::Edit>("edMasse").SetText("lourd");
    w.selectVehicle.UserClick();
    QCOMPARE(program.TakeErrors(),
             (std::vector<std::string>{"Masse à vide (kg) : " + NotANumberMessage("lourd")}));
    QVERIFY(!w.powerPage.TabVisible());
    QVERIFY(!w.vehicleEditor.constants.TabVisible());
    QCOMPARE(asked, 0);

    w.Get<form::Edit>("edMasse").SetText("1000");
    w.selectVehicle.UserClick();
    // Once a vehicle is selected, the assign button is disabled.
    QVERIFY(!assign.Enabled());
    QVERIFY(w.powerPage.TabVisible());
    QCOMPARE(asked, 1);
    QCOMPARE(w.vehicleEditor.sae.Caption(), std::string("1,05229592323303"));
    // With the box unchecked, a new selection no longer asks for the stored curve, so the count
    // stays at 1.
    showCurves.SetChecked(false);
    w.selectVehicle.UserClick();
    QCOMPARE(asked, 1);
  }

  void doubleClickOnAStoredVehicleSelectsIt() {
    Program program;
    QFile file(program.FilePath("vehicules.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Written with CRLF line ends: a [liste] section naming Clio, then Clio's own section with its
    // speed, rim and mass.
    file.write("[liste]\r\nClio=Clio\r\n[Clio]\r\nv3e=19\r\njante=15\r\nmasse=1100\r\n");
    file.close();
    // FillList reads the file written above, since the list was filled at start-up before the file
    // existed.
    program.windows.mainWindow.vehicles.FillList();
    QVERIFY(QTest::qWaitForWindowExposed(&program.view));
    auto* tabs = program.Widget<QTabWidget>("PageControl1");
    tabs->setCurrentWidget(program.view.WidgetFor("TabSheet2"));
    auto* inner = program.Widget<QTabWidget>("pagectrl");
    QVERIFY(!inner->isTabVisible(inner->indexOf(program.view.WidgetFor("tsK"))));

    auto* list = program.Widget<QListWidget>("lbVeh");
    QCOMPARE(list->count(), 1);
    const QPoint at = list->visualItemRect(list->item(0)).center();
    // A click first selects the item; the double-click at the same point then performs the
    // selection.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);

    QCOMPARE(program.view.findChild<QLabel*>("StatusBar0")->text(),
             QStringLiteral("Véhicule sélectionné : Clio"));
    for (const char* page : {"tsPuissance", "TabSheet3", "TabSheet9"})
      QVERIFY2(tabs->isTabVisible(tabs->indexOf(program.view.WidgetFor(page))), page);
    QVERIFY(inner->isTabVisible(inner->indexOf(program.view.WidgetFor("tsK"))));
    // The stored speed survives the new tyre size; the constants follow the stored mass.
    QCOMPARE(program.Widget<QLineEdit>("edRv3")->text(), QStringLiteral("19"));
    // 1100 kg × (1 / 3,6)² = 84,876543… W/(km²/h³), held in single precision.
    QCOMPARE(program.Widget<QLabel>("lbK3")->text(),
             QStringLiteral("= 84,8765411376953 W/(km²/h^3)"));
  }

  // Another program saves a vehicle while the window is open: the list shows it, the selected
  // vehicle stays selected, and a save from the window keeps the other program's vehicle.
  void theListFollowsAStoreChangedByAnotherProgram() {
    Program program;
    // The watch's callback hands the reload to the program's services instead of reloading from
    // inside the callback.
    qt::FolderWatch watch({QString::fromStdString(program.folder.Path())}, [&] {
      program.real.services.Dispatch([&] { program.windows.mainWindow.vehicles.ReloadList(); });
    });
    screens::VehicleTab& tab = program.windows.mainWindow.vehicles;
    tab.nameField.SetText("Clio");
    tab.saveButton.UserClick();
    // Clio is selected so the test can check it stays selected across the reload.
    tab.vehicleList.UserClickItem(0);
    auto* list = program.Widget<QListWidget>("lbVeh");
    QCOMPARE(list->count(), 1);

    vehicle::VehicleProfile other = vehicle::VehicleProfile::Initial();
    other.name = "Astra";
    // A separate store object saves on its own, as another program would.
    vehicle::VehicleStore elsewhere;
    QVERIFY(elsewhere.SaveVehicle(other).done);
    // The watch has up to 5 s to notice the change and reload the list.
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 2, 5000);
    QCOMPARE(tab.vehicleList.SelectedText(), std::string("Clio"));

    tab.nameField.SetText("Zoe");
    tab.saveButton.UserClick();
    // The order Clio, Astra, Zoe shows that the window's save kept the vehicle saved elsewhere
    // instead of writing over it.
    QCOMPARE(elsewhere.ListVehicles(), (std::vector<std::string>{"Clio", "Astra", "Zoe"}));
  }

  // A fifo named vehicules.ini at start-up: said at once instead of waiting for a writer that
  // never comes; the rest of the start is done and the list stays empty.
  void aStoreThatIsAFifoDoesNotBlockTheStart() {
    Program program;
    const std::string store = program.folder.File("vehicules.ini");
    // mkfifo returns 0 on success; opening a fifo for reading can block until a writer appears.
    QCOMPARE(::mkfifo(store.c_str(), 0644), 0);
    // Start runs through the services; if it waited on the fifo, this call would not return.
    program.real.services.Dispatch([&] { program.windows.mainWindow.Start({"/dev/ttyS0"}); });
    const std::vector<std::string> errors = program.TakeErrors();
    QCOMPARE(errors.size(), size_t{1});
    QVERIFY(errors[0].find("ne désigne pas un fichier ordinaire") != std::string::npos);
    QCOMPARE(program.windows.mainWindow.vehicles.vehicleList.Count(), 0);
    // A smoothing position of 12 shows that the rest of the start-up still ran after the store
    // error.
    QCOMPARE(program.windows.mainWindow.smoothing.Position(), 12);
  }

  void closingWhileTheOwnPortReadsEndsItsLoop() {
    Program program;
    QVERIFY(QTest::qWaitForWindowExposed(&program.view));
    program.ChooseElm327();
    // cbAltCom makes the connection use the program's own port.
    program.Widget<QCheckBox>("cbAltCom")->click();
    testing::Scenario scenario;
    // Once the link is online, the scenario closes the window while the read loop is still
    // running.
    scenario.Then(
        "online", [&] { return program.windows.mainWindow.state.online; },
        [&] { program.view.close(); });
    // The click runs the own port's read loop until the window closes it.
    QCOMPARE(QString::fromStdString(scenario.Run([&] {
               QTest::mouseClick(program.Widget<QPushButton>("Button1"), Qt::LeftButton);
             })),
             QString());
    // Closing must both close the own port and end its reading.
    QVERIFY(!program.own.IsOpen());
    QVERIFY(!program.own.Reading());
    QVERIFY(program.StateHas("Connexion OBD établie."));
  }

  void aPortThatCannotOpenLeavesTheWindowUsable() {
    Program program;
    QVERIFY(QTest::qWaitForWindowExposed(&program.view));
    // A path that does not exist makes the port fail to open.
    program.windows.mainWindow.acquisition.portList.UserSetText("/dev/kelvra-absent");
    QTest::mouseClick(program.Widget<QPushButton>("Button1"), Qt::LeftButton);
    const std::vector<std::string> errors = program.TakeErrors();
    QCOMPARE(errors.size(), size_t{1});
    // The one error names the path that failed.
    QVERIFY(errors[0].find("/dev/kelvra-absent") != std::string::npos);
    // The mOByDic interface, chosen by default, asks for the adapter to be plugged in first.
    QCOMPARE(
        program.TakeMessages(),
        std::vector<std::string>{"Veuillez connecter l'interface, contact mis, et attendre que "
                                 "la LED \"connection\" s'allume, puis cliquer sur OK."});
    // The connect button stays enabled, so the user can try again.
    QVERIFY(program.Widget<QPushButton>("Button1")->isEnabled());
    QCOMPARE(program.view.findChild<QLabel*>("StatusBar1")->text(),
             QStringLiteral("Connexion OBD"));
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
