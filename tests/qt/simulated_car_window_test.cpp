// "Voiture simulée" and the simulated car's vehicle, driven through the real windows offscreen,
// with the car on its real pseudo-terminal behind the port "Simulateur".
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/simulated_car.h"
#include "app/simulated_car_vehicle.h"
#include "common/number_text.h"
#include "support/control_geometry.h"
#include "support/program.h"

using namespace kelvra;

namespace {

constexpr double kSecondsPerDay = 86400;

// The real program offscreen, from an empty data folder: the main window and "Voiture simulée".
struct Program : testing::Program {
  ~Program() { windows.mainWindow.engine.Disconnect(true); }

  app::MainWindow& Main() { return windows.mainWindow; }
  app::SimulatedCarWindow& Car() { return windows.simulatedCar; }
  template <class W>
  W* CarWidget(const char* name) {
    return qobject_cast<W*>(carView.WidgetFor(name));
  }
  void Click(QWidget* button) {
    QVERIFY2(button != nullptr && button->isEnabled(), "a button to press");
    QTest::mouseClick(button, Qt::LeftButton);
  }
  void Type(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // KELVRA_SCREENSHOTS=folder keeps pictures of the steps (for the README).
  void Picture(QWidget& window, const char* name) {
    if (!qEnvironmentVariableIsSet("KELVRA_SCREENSHOTS"))
      return;
    QTest::qWait(300);
    window.grab().save(qEnvironmentVariable("KELVRA_SCREENSHOTS") + "/" + name + ".png");
  }

  // As a new user: the simulated car's vehicle, then "Simulateur" with an ELM327, then the window.
  void CreateVehicleAndConnect() {
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    ShowPage("TabSheet2");
    Click(Widget<QPushButton>("btSimVeh"));
    Picture(view, "kelvra-simulated-vehicle");
    ShowPage("TabSheet3");
    QCOMPARE(Widget<QComboBox>("ComComboBox1")->currentText(), QStringLiteral("Simulateur"));
    QVERIFY(!Widget<QPushButton>("btSimCar")->isEnabled());
    auto* interfaces = Widget<QComboBox>("cbIf");
    interfaces->setCurrentIndex(1);
    emit interfaces->activated(1);
    Click(Widget<QPushButton>("Button1"));
    QTRY_VERIFY_WITH_TIMEOUT(windows.mainWindow.state.online, 15000);
    Click(Widget<QPushButton>("btSimCar"));
    QVERIFY(QTest::qWaitForWindowExposed(&carView));
  }
  simulator::PtySimulator& RunningCar() { return *Main().simulatedCar.Car(); }

  qt::WindowView gearSpeedView{windows.gearSpeedWindow};
  qt::WindowView carView{windows.simulatedCar};
};

}  // namespace

class SimulatedCarWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // The whole first run by clicks: vehicle, connection, a pull in third recorded, its run exported
  // and computed, the peak power on the car's own.
  void fromAnEmptyFolderToThePowerCurve() {
    Program program;
    app::MainWindow& w = program.Main();
    program.CreateVehicleAndConnect();
    QCOMPARE(w.status.PanelText(0), std::string("Véhicule sélectionné : Voiture simulée"));
    QCOMPARE(w.vehicles.vehicleList.Items(), std::vector<std::string>{"Voiture simulée"});

    program.Type(program.Widget<QLineEdit>("edRstart"), "2000");
    program.Type(program.Widget<QLineEdit>("edRstop"), "6300");
    program.Click(program.Widget<QPushButton>("btWrpm"));
    program.Type(program.CarWidget<QLineEdit>("edPullRpm"), "1500");
    QCOMPARE(program.CarWidget<QComboBox>("cbPullGear")->currentText(), QStringLiteral("3"));
    program.Click(program.CarWidget<QPushButton>("btPull"));
    QTRY_VERIFY_WITH_TIMEOUT(program.Car().state.Caption().find("rapport 3") != std::string::npos,
                             2000);
    // The pictures once the run plot shows a few seconds of the pull.
    if (qEnvironmentVariableIsSet("KELVRA_SCREENSHOTS")) {
      QTRY_VERIFY_WITH_TIMEOUT(w.recorder.Buffer().count >= 30, 20000);
      program.Picture(program.view, "kelvra-simulated-pull");
      program.Picture(program.carView, "kelvra-simulated-car-pull");
    }
    QTRY_VERIFY_WITH_TIMEOUT(program.StateHas("Arrêt d'acquisition"), 40000);
    const std::size_t recorded = w.recorder.Buffer().count;
    QVERIFY(recorded > 100);
    // The car back at idle after its pull: the gauge follows it instead of keeping the pull's end.
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(w.acquisition.recorder.rpmText.Caption()),
                              QStringLiteral("750tr/mn"), 15000);
    QCOMPARE(w.recorder.Buffer().count, recorded);

    // The whole run dragged on the plot, then exported.
    QWidget* plot = program.view.WidgetFor("img1");
    QTest::mousePress(plot, Qt::LeftButton, {}, QPoint(0, 90));
    QTest::mouseMove(plot, QPoint(200, 90));
    QTest::mouseRelease(plot, Qt::LeftButton, {}, QPoint(plot->width() - 1, 90));
    const QString run = program.FilePath("tirage.txt");
    program.dialogs.saveAnswers.push_back(run.toStdString());
    program.Click(program.Widget<QPushButton>("btExp"));
    QVERIFY(QFile::exists(run));
    program.Picture(program.view, "kelvra-simulated-run");

    program.ShowPage("tsPuissance");
    program.dialogs.openAnswers.push_back(run.toStdString());
    program.Click(program.Widget<QPushButton>("Button9"));
    QCOMPARE(program.Widget<QComboBox>("cbGear")->currentText(), QStringLiteral("3"));
    program.Click(program.Widget<QPushButton>("btGraphC"));
    QCOMPARE(w.power.curves.curveCount, 1);
    program.Picture(program.view, "kelvra-simulated-curve");

    const app::CarFigures truth = app::FiguresOf(w.simulatedCar.CarModel());
    const double peak = w.power.curves.peaks.power10 * 0.1;
    qInfo("%zu samples; peak %.2f cv at %d tr/mn, the model's %.2f cv at %.0f tr/mn (%+.2f %%)",
          recorded, peak, w.power.curves.peaks.rpmAtMaxPower, truth.peakPowerCv, truth.peakPowerRpm,
          100 * (peak / truth.peakPowerCv - 1));
    QVERIFY2(std::abs(peak / truth.peakPowerCv - 1) < 0.01,
             (std::to_string(peak) + " cv against " + std::to_string(truth.peakPowerCv)).c_str());
    const std::string shown = w.Get<form::Label>("lbPmax").Caption();
    QCOMPARE(shown.substr(0, shown.find("cv")),
             FormatInteger(static_cast<std::int64_t>(w.power.curves.peaks.power10 * 0.1)));
  }

  // A steady drive in third while the gear dialog captures it: the gear's speed at 1000 tr/mn.
  void steadyDriveCalibratesTheGearInTheDialog() {
    Program program;
    app::MainWindow& w = program.Main();
    program.CreateVehicleAndConnect();
    program.Type(program.CarWidget<QLineEdit>("edHoldSpeed"), "50");
    program.Click(program.CarWidget<QPushButton>("btHold"));
    QTRY_VERIFY_WITH_TIMEOUT(program.RunningCar().Status().speedKmh > 49.9, 2000);

    w.vehicleEditor.gearSpeedDialog.UserClick();
    QVERIFY(QTest::qWaitForWindowExposed(&program.gearSpeedView));
    app::GearSpeedWindow& dialog = program.windows.gearSpeedWindow;
    qobject_cast<QRadioButton*>(program.gearSpeedView.WidgetFor("RadioButton3"))->click();
    QTest::mouseClick(qobject_cast<QPushButton*>(program.gearSpeedView.WidgetFor("Button3")),
                      Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.Get<form::Edit>("edRv3").Text() == "50" &&
                                 dialog.Get<form::Edit>("Edit3").Text() != "0",
                             5000);
    QTest::mouseClick(qobject_cast<QPushButton*>(program.gearSpeedView.WidgetFor("Button3")),
                      Qt::LeftButton);
    QTest::mouseClick(qobject_cast<QPushButton*>(program.gearSpeedView.WidgetFor("Button1")),
                      Qt::LeftButton);
    const double per1000 = ParseReal(w.Get<form::Edit>("edRv3").Text());
    const double truth = w.simulatedCar.CarModel().gearSpeedsPer1000[2];
    qInfo("captured %s km/h at %s tr/mn: %.4f km/h per 1000 tr/mn, the car's %.4f",
          dialog.Get<form::Edit>("edRv3").Text().c_str(),
          dialog.Get<form::Edit>("Edit3").Text().c_str(), per1000, truth);
    // Whole km/h and whole tr/mn at 50 km/h: within 0,1 %.
    QVERIFY(std::abs(per1000 / truth - 1) < 0.001);
  }

  // A standing start timed by the 0-100 km/h test of "Diagnostique", against the model's time.
  void standingStartTimedByTheDiagnosticsTab() {
    Program program;
    app::MainWindow& w = program.Main();
    program.CreateVehicleAndConnect();
    program.ShowPage("tsDiag");
    QVERIFY(qobject_cast<QRadioButton*>(program.view.WidgetFor("rb0100"))->isChecked());
    program.Click(program.Widget<QPushButton>("Button18"));
    QTest::qWait(500);
    program.Click(program.CarWidget<QPushButton>("btSprint"));
    QTRY_VERIFY_WITH_TIMEOUT(w.liveDiagnostics.state.liveMode == diagnostics::LiveMode::None,
                             40000);
    program.Picture(program.view, "kelvra-simulated-sprint");
    program.Picture(program.carView, "kelvra-simulated-car-sprint");

    const app::CarFigures figures = app::FiguresOf(w.simulatedCar.CarModel());
    QVERIFY(figures.zeroTo100s.has_value());
    QVERIFY(program.Car().figures.Caption().find(
                "0-100 km/h en " + FormatGeneral(std::round(*figures.zeroTo100s * 10) / 10)) !=
            std::string::npos);
    // The car reports whole km/h: the timed run is 0,5 to 99,5 km/h of the model. Each end is
    // known to the gap between the two readings around it, and each reading is stamped when the
    // program handles it, up to a reading's gap after the car's own moment (more under a display
    // that paints between readings).
    simulator::PtySimulator& car = program.RunningCar();
    const double model = *car.SprintTimeTo(99.5) - *car.SprintTimeTo(0.5);
    const diagnostics::PerformanceTiming& timing = w.liveDiagnostics.timing;
    const double timed =
        ((timing.End() + timing.Previous()) * 0.5 - (timing.Start() + timing.Before()) * 0.5) *
        kSecondsPerDay;
    const double startGap = (timing.Start() - timing.Before()) * kSecondsPerDay;
    const double endGap = (timing.End() - timing.Previous()) * kSecondsPerDay;
    const double resolution = startGap + endGap + 0.1;
    qInfo(
        "timed %.3f s (%s), model %.3f s from 0,5 to 99,5 km/h, %.3f s from 0 to 100; gaps "
        "%.3f and %.3f s",
        timed, w.Get<form::Label>("lbPerfT").Caption().c_str(), model, *figures.zeroTo100s,
        startGap, endGap);
    QVERIFY(std::abs(timed - model) <= resolution);
  }

  // A lost answer times out and the polling goes on; a garbled one is read and passed over.
  void faultButtonsLetTheLinkRecover() {
    Program program;
    app::MainWindow& w = program.Main();
    program.CreateVehicleAndConnect();
    program.Click(program.Widget<QPushButton>("btRrpm"));
    simulator::PtySimulator& car = program.RunningCar();
    QTRY_VERIFY_WITH_TIMEOUT(car.AnswersSent() > 5, 5000);

    program.Click(program.CarWidget<QPushButton>("btDrop"));
    QTRY_VERIFY_WITH_TIMEOUT(program.StateHas("Timeout."), 5000);
    const std::uint64_t afterDrop = car.AnswersSent();
    QTRY_VERIFY_WITH_TIMEOUT(car.AnswersSent() > afterDrop + 5, 5000);

    program.Click(program.CarWidget<QPushButton>("btGarble"));
    const std::uint64_t beforeGarble = car.AnswersSent();
    QTRY_VERIFY_WITH_TIMEOUT(car.AnswersSent() > beforeGarble + 5, 5000);
    QVERIFY(w.state.online);
    // The engine-speed view still follows the car.
    program.Click(program.CarWidget<QPushButton>("btPull"));
    QTRY_VERIFY_WITH_TIMEOUT(std::atoi(w.acquisition.recorder.rpmText.Caption().c_str()) > 1600,
                             5000);

    // What the car cannot do is said, and the car goes on as it was.
    app::SimulatedCarWindow& window = program.Car();
    window.pullRpm.SetText("9000");
    window.pull.UserClick();
    window.holdSpeed.SetText("vite");
    window.hold.UserClick();
    const std::vector<std::string> errors = program.TakeErrors();
    QCOMPARE(errors.size(), size_t{2});
    QVERIFY(errors[0].starts_with("Régime de départ hors de la plage"));
    QCOMPARE(errors[1], NotANumberMessage("vite"));
    QCOMPARE(car.Status().gear, 3);

    window.idle.UserClick();
    QCOMPARE(car.Status().gear, 0);
    QTRY_VERIFY_WITH_TIMEOUT(window.state.Caption().ends_with("à l'arrêt"), 2000);
  }

  // Offline: the window's button waits for "Simulateur"; the vehicle never overwrites another.
  void theVehicleTakesAFreeNameAndTheButtonWaitsForTheSimulator() {
    Program program;
    app::MainWindow& w = program.Main();
    QVERIFY(!w.acquisition.simulatedCarButton.Enabled());
    w.vehicles.nameField.SetText("Voiture simulée");
    w.Get<form::Edit>("edMasse").SetText("1500");
    w.vehicles.saveButton.UserClick();

    w.createSimulatedVehicle.UserClick();
    QCOMPARE(w.vehicles.vehicleList.Items(),
             (std::vector<std::string>{"Voiture simulée", "Voiture simulée 2"}));
    QCOMPARE(w.vehicles.nameField.Text(), std::string("Voiture simulée 2"));
    QCOMPARE(w.Get<form::Edit>("edMasse").Text(), std::string("1200"));
    QCOMPARE(w.Get<form::Edit>("edRv3").Text(), std::string("19"));
    QVERIFY(w.powerPage.TabVisible());
    // The user's vehicle is as it was.
    w.vehicles.vehicleList.SetItemIndex(0);
    w.vehicles.LoadSelectedVehicle();
    QCOMPARE(w.Get<form::Edit>("edMasse").Text(), std::string("1500"));

    // Connected to another port, the button stays disabled; pressing it anyway says why.
    w.acquisition.portList.UserSetText("/dev/kelvra-absent");
    w.acquisition.connectButton.UserClick();
    QVERIFY(!w.acquisition.simulatedCarButton.Enabled());
    const std::vector<std::string> portErrors = program.TakeErrors();
    QCOMPARE(portErrors.size(), size_t{1});
    QVERIFY(portErrors[0].find("/dev/kelvra-absent") != std::string::npos);
    // The mOByDic interface, chosen by default, asks for the adapter to be plugged in first.
    QCOMPARE(program.TakeMessages().size(), size_t{1});
    program.Car().pull.UserClick();
    QCOMPARE(program.TakeErrors(),
             std::vector<std::string>{
                 "Pas de voiture simulée : connectez-vous d'abord au port « Simulateur »."});
  }

  // Every control of "Voiture simulée" inside its parent, and the model's figures shown.
  void theWindowsControlsFitAndShowTheModel() {
    Program program;
    app::SimulatedCarWindow& window = program.Car();
    const std::string outside = testing::ControlsOutsideTheirParents(window);
    QVERIFY2(outside.empty(), outside.c_str());
    const app::CarFigures figures = app::FiguresOf(program.Main().simulatedCar.CarModel());
    QCOMPARE(window.figures.Caption(),
             "Modèle : 0-100 km/h en " + FormatGeneral(std::round(*figures.zeroTo100s * 10) / 10) +
                 " s ; " + FormatGeneral(std::round(figures.peakPowerCv * 10) / 10) + " cv à " +
                 FormatInteger(static_cast<std::int64_t>(figures.peakPowerRpm)) + " tr/mn ; " +
                 FormatGeneral(std::round(figures.peakTorqueNm * 10) / 10) + " Nm à " +
                 FormatInteger(static_cast<std::int64_t>(figures.peakTorqueRpm)) + " tr/mn");
    // The default car: about 110 cv at 5500-6000 tr/mn and 152 Nm at 4000.
    QVERIFY(figures.peakPowerCv > 105 && figures.peakPowerCv < 115);
    QCOMPARE(figures.peakTorqueRpm, 4000.0);
  }

  void theEnglishSwitchKnowsTheNewCaptions() {
    Program program;
    program.Main().home.englishButton.UserClick();
    const form::Wording& wording = program.Main().services().wording;
    const auto shown = [&](const form::Control& control) {
      return wording.Shown(control.Name(), control.Caption());
    };
    QCOMPARE(shown(program.Main().createSimulatedVehicle),
             std::string("Create the simulated car's vehicle"));
    QCOMPARE(shown(program.Main().acquisition.simulatedCarButton), std::string("Simulated car"));
    QCOMPARE(shown(program.Car().pull), std::string("Floor it"));
    QCOMPARE(shown(program.Car()), std::string("Simulated car"));
  }
};

QTEST_MAIN(SimulatedCarWindowTest)
#include "simulated_car_window_test.moc"
