#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <fstream>
#include <iterator>
#include <variant>

#include "common/program_folder.h"
#include "form/chart.h"
#include "power/curve_statistics.h"
#include "simulator/car_description.h"
#include "support/program.h"
#include "support/simulated_pull.h"

using namespace kelvra;

namespace {

const simulator::CarDescription kCar = testing::KelvraComparableCar(simulator::DefaultCar());

// The real program with vehicules.ini holding the simulated car as "Citadine".
struct PowerProgram : testing::Program {
  PowerProgram() : Program(testing::MatchingVehicleFile(kCar, "Citadine")) {}

  std::string Caption(const char* name) { return main.Get<form::Label>(name).Caption(); }
  void Select() { SelectFirstVehicle(); }
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string WriteRun(const std::string& name) {
    return testing::WriteThirdGearPull(kCar, folder.File(name));
  }
  // The share of the widget's pixels that are not white.
  double Inked(const char* name) {
    const QImage picture = view.WidgetFor(name)->grab().toImage();
    int inked = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        inked += (picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return static_cast<double>(inked) / (picture.width() * picture.height());
  }
};

}  // namespace

class PowerTabTest : public QObject {
  Q_OBJECT

 private slots:
  // A pull of the simulated car in third, computed from its run file with the vehicle's data:
  // the statistics tell its true peak power, the chart is painted, the curve goes to the vehicle
  // and comes back at the next selection.
  void computesARunFileAndKeepsTheCurveWithTheVehicle() {
    PowerProgram program;
    app::MainWindow& w = program.main;
    QVERIFY(QTest::qWaitForWindowExposed(&program.view));
    program.Select();
    QCOMPARE(w.status.PanelText(0), std::string("Véhicule sélectionné : Citadine"));
    QVERIFY(!w.powerTab->assign.Enabled());
    auto* tabs = program.Widget<QTabWidget>("PageControl1");
    tabs->setCurrentWidget(program.view.WidgetFor("tsPuissance"));
    // The raw points go on the power chart, under its own axes: the acceleration diagram's chart
    // stays empty until its "Calculer".
    auto* diagram = &w.Get<form::Chart>("Chart1");
    w.powerTab->rawData.SetChecked(true);

    w.Get<form::Edit>("Edit28").SetText(program.WriteRun("pull.txt"));
    QTest::mouseClick(program.Widget<QPushButton>("btGraphC"), Qt::LeftButton);
    const power::CurveSet& set = w.power.curves;
    QCOMPARE(set.curveCount, 1);
    QVERIFY(w.powerTab->assign.Enabled());

    const testing::TruePeak truth = testing::TruePeakPower(kCar, set.r0, set.rfin);
    const double peak = set.peaks.power10 * 0.1;
    qInfo("peak %.2f cv at %d tr/mn, truth %.2f cv at %.0f", peak, set.peaks.rpmAtMaxPower,
          truth.cv, truth.rpm);
    QVERIFY2(std::abs(peak / truth.cv - 1) < 0.01,
             (std::to_string(peak) + " cv against " + std::to_string(truth.cv)).c_str());
    QCOMPARE(program.Caption("lbPmax"),
             power::MaxPowerText(set.peaks.power10, set.peaks.rpmAtMaxPower));
    QVERIFY(program.Caption("lbCmax").find("Nm - ") != std::string::npos);
    QVERIFY(program.Caption("lbPowEff").ends_with("cv"));
    for (int series = 0; series < diagram->SeriesCount(); ++series)
      QCOMPARE(diagram->Series(series).Count(), 0);
    const auto rectangles = [&] {
      int count = 0;
      for (const form::DrawOp& op : w.powerTab->curves.GetCanvas().Operations())
        count += std::holds_alternative<form::draw::Rectangle>(op);
      return count;
    };
    const int raw = 2 * (static_cast<int>(w.power.samples.size()) - 2);
    QCOMPARE(rectangles(), raw);  // a square for the power and one for the torque of each sample
    // Unticked, the points go at once; ticked, they come back.
    QTest::mouseClick(program.Widget<QCheckBox>("cbRawDat"), Qt::LeftButton);
    QCOMPARE(rectangles(), 0);
    QTest::mouseClick(program.Widget<QCheckBox>("cbRawDat"), Qt::LeftButton);
    QCOMPARE(rectangles(), raw);

    // Painted: the curves beneath the transparent axes, the legend with the vehicle's name.
    QTest::qWait(50);
    QVERIFY(program.Inked("Image1") > 0.005);
    QVERIFY(program.Inked("img2") > 0.005);
    QVERIFY(program.Inked("imLeg") > 0.01);
    // The first curve's blue shows on the tab through the axes' white.
    const QImage page = program.view.WidgetFor("tsPuissance")->grab().toImage();
    int blue = 0;
    for (int y = 25; y < 265; ++y)
      for (int x = 32; x < 570; ++x)
        blue += (page.pixel(x, y) & 0xFFFFFF) == 0x0072B2;
    QVERIFY(blue > 100);
    if (qEnvironmentVariableIsSet("KELVRA_SCREENSHOT"))
      program.view.grab().save(qEnvironmentVariable("KELVRA_SCREENSHOT"));

    // The same run again raises no maximum: its curves go over the picture, the axes and the first
    // legend text stay.
    const std::size_t axesOps = w.powerTab->axes.GetCanvas().Operations().size();
    const std::size_t legendOps = w.powerTab->legend.GetCanvas().Operations().size();
    w.powerTab->addCurve.UserClick();
    QCOMPARE(set.curveCount, 2);
    QCOMPARE(w.powerTab->axes.GetCanvas().Operations().size(), axesOps);
    QVERIFY(w.powerTab->legend.GetCanvas().Operations().size() > legendOps);
    int legendTexts = 0;
    for (const form::DrawOp& op : w.powerTab->legend.GetCanvas().Operations())
      legendTexts += std::holds_alternative<form::draw::TextOut>(op);
    QCOMPARE(legendTexts, 2 + 2);  // rows 0 and 1, and the key of the line styles
    // The same run twice: told apart by its number.
    QCOMPARE(w.powerTab->chart.LegendTextOf(0), std::string(" Citadine - pull.txt"));
    QCOMPARE(w.powerTab->chart.LegendTextOf(1), std::string(" Citadine - pull.txt (2)"));

    // The readout under the pointer, the legend row chosen by a click; a row without a curve
    // chooses nothing.
    QTest::mouseMove(program.view.WidgetFor("img2"), QPoint(300, 100));
    QTRY_VERIFY(program.Caption("lbStats").find("tr/mn - ") != std::string::npos);
    QWidget* legend = program.view.WidgetFor("imLeg");
    QTest::mouseClick(legend, Qt::LeftButton, {}, QPoint(60, 11 + 5));
    QCOMPARE(set.readoutCurve, 1);
    bool framed = false;
    for (const form::DrawOp& op : w.powerTab->legend.GetCanvas().Operations()) {
      if (const auto* frame = std::get_if<form::draw::Rectangle>(&op))
        framed = framed || frame->top == 11;
    }
    QVERIFY(framed);
    QTest::mouseClick(legend, Qt::LeftButton, {}, QPoint(60, 5 * 11 + 5));
    QCOMPARE(set.readoutCurve, 1);
    QTest::mouseClick(legend, Qt::LeftButton, {}, QPoint(60, 5));
    QCOMPARE(set.readoutCurve, 0);

    // "Non": the coefficients in Memo4; "Oui": the curve kept with the vehicle.
    QTest::mouseClick(program.Widget<QPushButton>("Button21"), Qt::LeftButton);
    QVERIFY(w.powerTab->torqueList.Visible());
    QCOMPARE(w.powerTab->torqueList.Lines().front(), std::string("Double-cliquer pour masquer"));
    QCOMPARE(w.powerTab->torqueList.LineCount(), 13);
    QVERIFY(!w.store.ReadStoredCurve("Citadine"));
    program.dialogs.confirmAnswers.push_back(true);
    QTest::mouseClick(program.Widget<QPushButton>("Button21"), Qt::LeftButton);
    QCOMPARE(program.dialogs.confirms.back(),
             std::string("Attention: Lier la courbe au véhicule ?"));
    const auto stored = w.store.ReadStoredCurve("Citadine");
    QVERIFY(stored);
    QCOMPARE(program.TakeMessages(),
             std::vector<std::string>{"Courbe enregistrée avec le véhicule « Citadine » dans " +
                                      w.store.Path()});
    QCOMPARE(stored->coefficients, set.columns[0]);

    // "Exporter données" under the legend's name.
    const std::string exported = program.folder.File("export.csv");
    program.dialogs.saveAnswers.push_back(exported);
    QTest::mouseClick(program.Widget<QPushButton>("Button4"), Qt::LeftButton);
    QCOMPARE(program.dialogs.fileRequests.back().fileName, std::string(" Citadine.csv"));
    std::ifstream rows(exported);
    std::string first;
    std::getline(rows, first);
    QCOMPARE(first.substr(0, 5), std::string("1500;"));
    QCOMPARE(program.dialogs.fileRequests.back().initialDir, ProgramFolder());
    const std::vector<std::string> told = program.TakeMessages();
    QCOMPARE(told.size(), std::size_t{1});
    QVERIFY(told[0].starts_with("Courbe exportée : "));
    QVERIFY(told[0].ends_with(" écrites dans " + exported));

    // "Effacer", then the selection shows the stored curve at once.
    QTest::mouseMove(program.view.WidgetFor("img2"), QPoint(320, 100));
    QTRY_VERIFY(program.Caption("lbStats").find("tr/mn - ") != std::string::npos);
    QTest::mouseClick(program.Widget<QPushButton>("Button11"), Qt::LeftButton);
    QCOMPARE(set.curveCount, 0);
    QCOMPARE(program.Caption("lbStats"), std::string("Puissance / couple / régime"));
    QVERIFY(program.Caption("lbPmax").empty());
    QVERIFY(program.Caption("lbPowEff").empty());
    program.Select();
    QCOMPARE(set.curveCount, 1);
    QCOMPARE(set.columns[0], stored->coefficients);
    QCOMPARE(program.Caption("lbPmax"),
             power::MaxPowerText(set.peaks.power10, set.peaks.rpmAtMaxPower));
  }

  // Each curve keeps the standard it was computed with: a DIN 70020 curve beside an uncorrected
  // one sets the scale by its corrected values, the readout follows the chosen curve's own factor
  // whatever the choice says afterwards, the standard goes to the vehicle and comes back with it,
  // and "Appliquer à toutes les courbes" gives every curve the chosen one. The units change the
  // figures shown, never the file.
  void eachCurveKeepsItsStandardAndTheUnitsChangeOnlyWhatIsShown() {
    PowerProgram program;
    app::MainWindow& w = program.main;
    program.Select();
    app::PowerTab& tab = *w.powerTab;
    const power::CurveSet& set = w.power.curves;
    QCOMPARE(tab.standard.Items().size(), std::size_t{6});
    QCOMPARE(tab.standard.Items()[tab.standard.ItemIndex()], std::string("Aucune"));
    w.Get<form::Edit>("Edit28").SetText(program.WriteRun("pull.txt"));
    tab.addCurve.UserClick();
    const float uncorrectedScale = set.maxPower10;
    tab.standard.UserSelect(4);  // DIN 70020
    tab.addCurve.UserClick();
    QCOMPARE(set.curveCount, 2);
    QCOMPARE(set.corrections[0].standard, power::CorrectionStandard::kNone);
    QCOMPARE(set.corrections[1].standard, power::CorrectionStandard::kDin70020);
    // The vehicle's weather: 20 °C, 990 hPa → 1013/990 × √(293/293).
    QVERIFY(std::abs(set.corrections[1].factor - 1013.0 / 990) < 1e-6);
    QVERIFY(std::abs(set.maxPower10 / uncorrectedScale - 1013.0 / 990) < 1e-4);
    QCOMPARE(tab.chart.LegendTextOf(1),
             std::string(" Citadine - pull.txt – DIN 70020, 20 °C, 990 hPa"));

    // The readout on the DIN curve, then the choice back to none: the readout does not move.
    QTest::mouseClick(program.view.WidgetFor("imLeg"), Qt::LeftButton, {}, QPoint(60, 11 + 5));
    QCOMPARE(set.readoutCurve, 1);
    form::MouseEvent pointer;
    pointer.x = 300;
    pointer.y = 100;
    tab.ShowReadoutAt(pointer);
    const std::string dinReadout = program.Caption("lbStats");
    QVERIFY(dinReadout.ends_with("Cv"));
    tab.standard.UserSelect(0);
    tab.ShowReadoutAt(pointer);
    QCOMPARE(program.Caption("lbStats"), dinReadout);

    // Kept with the vehicle, then read back at the next selection with its own standard.
    program.dialogs.confirmAnswers.push_back(true);
    tab.assign.UserClick();
    program.TakeMessages();
    const auto stored = w.store.ReadStoredCurve("Citadine");
    QVERIFY(stored && stored->correction);
    QCOMPARE(stored->correction->standard, std::string("din70020"));
    tab.clear.UserClick();
    program.Select();
    QCOMPARE(set.curveCount, 1);
    QCOMPARE(set.corrections[0].standard, power::CorrectionStandard::kDin70020);

    // Units: the statistics, the scale captions and the readout in kW and lb·ft; the file as it
    // was.
    const std::string file = program.Bytes(w.store.Path());
    const std::string cv = program.Caption("lbPmax");
    tab.powerUnit.UserSelect(1);
    tab.torqueUnit.UserSelect(1);
    QCOMPARE(program.Caption("Label133"), std::string("P(kW)"));
    QCOMPARE(program.Caption("Label134"), std::string("C(lb·ft)"));
    QCOMPARE(
        program.Caption("lbPmax"),
        power::MaxPowerText(set.peaks.power10, set.peaks.rpmAtMaxPower, power::PowerUnit::kKw));
    QVERIFY(program.Caption("lbCmax").find("lb·ft - ") != std::string::npos);
    tab.ShowReadoutAt(pointer);
    QVERIFY(program.Caption("lbStats").ends_with("kW"));
    QCOMPARE(program.Bytes(w.store.Path()), file);
    tab.powerUnit.UserSelect(0);
    tab.torqueUnit.UserSelect(0);
    QCOMPARE(program.Caption("lbPmax"), cv);

    // Every curve to SAE J1349 (2004).
    tab.addCurve.UserClick();
    tab.standard.UserSelect(2);
    tab.applyToAll.UserClick();
    for (int k = 0; k < 2; ++k) {
      QCOMPARE(set.corrections[k].standard, power::CorrectionStandard::kSae2004);
      QVERIFY(tab.chart.LegendTextOf(k).ends_with(" – SAE J1349 (2004), 20 °C, 990 hPa"));
    }
  }

  // The first form of the inertias, for comparing with curves stored by earlier versions: a box
  // of the hidden settings page, unchecked at start; its curve reads lower and its legend says how
  // it was computed.
  void theFirstFormOfTheInertiasIsAHiddenSettingItsLegendNames() {
    PowerProgram program;
    app::MainWindow& w = program.main;
    program.Select();
    QVERIFY(!w.settings.firstFormInertia.Checked());
    QVERIFY(!w.settings.page.TabVisible());
    w.Get<form::Edit>("Edit28").SetText(program.WriteRun("pull.txt"));
    w.powerTab->addCurve.UserClick();
    const power::CurveSet& set = w.power.curves;
    const double now = power::NewestPower(set).peak10;
    w.settings.firstFormInertia.SetChecked(true);
    w.powerTab->addCurve.UserClick();
    QCOMPARE(set.curveCount, 2);
    QVERIFY(power::NewestPower(set).peak10 < now * 0.98);
    QCOMPARE(w.powerTab->chart.LegendTextOf(0), std::string(" Citadine - pull.txt"));
    QCOMPARE(w.powerTab->chart.LegendTextOf(1),
             std::string(" Citadine - pull.txt (ancien calcul des inerties)"));
  }

  // What cannot give a curve says so and leaves no statistics of another curve on screen.
  void refusalsNameTheCauseAndLeaveNoStaleStatistics() {
    PowerProgram program;
    app::MainWindow& w = program.main;
    program.Select();
    w.Get<form::Edit>("Edit28").SetText(program.WriteRun("pull.txt"));
    // A gear the vehicle has no speed for.
    w.Get<form::Edit>("edR6").SetText("0");
    w.Get<form::Edit>("edRv6").SetText("0");
    w.Get<form::ComboBox>("cbGear").SetItemIndex(5);
    w.powerTab->addCurve.UserClick();
    std::vector<std::string> told = program.TakeMessages();
    QCOMPARE(told.size(), std::size_t{1});
    QVERIFY(told[0].starts_with("Le rapport engagé (6e) n'a pas de vitesse pour 1000 tr/mn"));
    QCOMPARE(w.power.curves.curveCount, 0);
    QVERIFY(program.Caption("lbPmax").empty());

    w.Get<form::ComboBox>("cbGear").SetItemIndex(2);
    w.powerTab->addCurve.UserClick();
    QCOMPARE(w.power.curves.curveCount, 1);
    const std::string first = program.Caption("lbPmax");
    QVERIFY(!first.empty());
    // "Lissage" at 0: refused, the statistics still those of the curve shown.
    w.smoothing.SetPosition(0);
    QCOMPARE(program.Caption("lbLisseVal"), std::string("0"));
    w.powerTab->addCurve.UserClick();
    QCOMPARE(program.TakeMessages(),
             std::vector<std::string>{"Lissage à 0 : aucune courbe ne peut être ajustée, "
                                      "choisissez un lissage de 1 à 20."});
    QCOMPARE(w.power.curves.curveCount, 1);
    QCOMPARE(program.Caption("lbPmax"), first);
    // Statistics that divide by zero (no displacement) are blanked, with a word, never left over.
    w.smoothing.SetPosition(12);
    w.Get<form::Edit>("edCyl").SetText("0");
    w.powerTab->addCurve.UserClick();
    QCOMPARE(w.power.curves.curveCount, 2);
    told = program.TakeMessages();
    QCOMPARE(told.size(), std::size_t{1});
    QVERIFY(told[0].starts_with("Statistiques impossibles"));
    for (const char* label : {"lbPmax", "lbCmax", "lbElasticite", "lbPCratio", "lbMeanPsi",
                              "lbPspe", "lbCspe", "lbCoeffRempl", "lbPowEff"})
      QVERIFY2(program.Caption(label).empty(), label);
  }

  void aMissingRunFileIsRefused() {
    PowerProgram program;
    app::MainWindow& w = program.main;
    program.Select();
    w.Get<form::Edit>("Edit28").SetText(program.folder.File("absent.txt"));
    w.powerTab->addCurve.UserClick();
    QCOMPARE(program.TakeMessages(), std::vector<std::string>{"Fichier invalide"});
    QCOMPARE(w.power.curves.curveCount, 0);
    QVERIFY(program.Caption("lbPmax").empty());
  }
};

QTEST_MAIN(PowerTabTest)
#include "power_tab_test.moc"
