// "Fiche de puissance…" on the power tab of the real program: two curves, the sheet as PDF and
// as PNG, read back as a PDF reader and an image viewer would.
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QtTest>
#include <filesystem>

#include "app/power_tab.h"
#include "power/curve_export.h"
#include "qt/dyno_sheet_writer.h"
#include "simulator/car_description.h"
#include "support/child_process.h"
#include "support/program.h"
#include "support/simulated_pull.h"

using namespace kelvra;

namespace {

// Built once at start-up and shared by the test; the vehicle file and the pull file are both made
// from it, so the two agree.
const simulator::CarDescription kCar = testing::KelvraComparableCar(simulator::DefaultCar());

// Runs pdftotext with -layout and "-" as output, so the page's text comes back on standard output.
std::string PdfText(const std::string& pdf) {
  const testing::ProcessResult result = testing::RunChild(KELVRA_PDFTOTEXT, {"-layout", pdf, "-"});
  // On failure the tool's error text is returned instead; it holds none of the searched words, so
  // the search fails and shows that error.
  return result.exitCode == 0 ? result.out : "pdftotext: " + result.err;
}

}  // namespace

class DynoSheetWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void savesTheSheetOfTheCurvesShownAsPdfAndPng() {
    // KELVRA_PDFTOTEXT is a path fixed at build time; without the tool every text check below
    // would fail for a reason that has nothing to do with the sheet.
    QVERIFY2(std::filesystem::exists(KELVRA_PDFTOTEXT),
             "pdftotext is missing (poppler-utils): run scripts/install-deps");
    testing::Program program(testing::MatchingVehicleFile(kCar, "Citadine"));
    app::MainWindow& w = program.main;
    QVERIFY(QTest::qWaitForWindowExposed(&program.view));
    program.SelectFirstVehicle();
    auto* button = program.Widget<QPushButton>("btFiche");
    QVERIFY(button != nullptr);
    QCOMPARE(button->text(), QString("Fiche de puissance…"));

    // Nothing to put on a sheet yet.
    QTest::mouseClick(button, Qt::LeftButton);
    // With no curve on the power tab, the button gives only the no-curve message and asks for no
    // file name.
    QCOMPARE(program.TakeMessages(), std::vector<std::string>{power::kNoCurveMessage});

    // Two curves: third gear, then the same run smoothed less.
    w.Get<form::Edit>("Edit28").SetText(
        testing::WriteThirdGearPull(kCar, program.folder.File("essai.txt")));
    QTest::mouseClick(program.Widget<QPushButton>("btGraphC"), Qt::LeftButton);
    // The smoothing changes between the two computations, so the second curve differs from the
    // first; the sheet must record 8 for it.
    w.smoothing.SetPosition(8);
    QTest::mouseClick(program.Widget<QPushButton>("btGraphC"), Qt::LeftButton);
    QCOMPARE(w.power.curves.curveCount, 2);
    const power::DynoSheet sheet = w.powerTab->sheet.Sheet();
    QCOMPARE(sheet.curves.size(), std::size_t{2});
    QCOMPARE(sheet.curves[1].smoothing, 8);
    QCOMPARE(sheet.curves[0].gear, 3);
    // power10 is divided by 10 and truncated to an int: 1114 gives 111, matching the whole "111
    // cv" searched in the PDF text.
    const int first = static_cast<int>(power::PeaksOf(sheet.set, sheet.curves[0]).power10 / 10);
    const int second = static_cast<int>(power::PeaksOf(sheet.set, sheet.curves[1]).power10 / 10);

    const std::string pdf = program.folder.File("fiche.pdf");
    const std::string png = program.folder.File("fiche.png");
    // The two answers are used in order by the two clicks that follow, the PDF first, then the
    // PNG. The extension decides the format, as the .jpg case below shows.
    program.dialogs.saveAnswers = {pdf, png};
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(program.TakeMessages(),
             (std::vector<std::string>{app::SheetSavedMessage(pdf), app::SheetSavedMessage(png)}));
    // The name offered in the save dialog comes from the vehicle's name.
    QCOMPARE(program.dialogs.fileRequests.back().fileName, std::string("Fiche Citadine.pdf"));

    const std::string text = PdfText(pdf);
    // "essai.txt (2)" is the legend of the second curve taken from the same file.
    for (const std::string& shown : {std::string("Citadine"), std::string("Correction : Aucune"),
                                     std::to_string(first) + " cv", std::to_string(second) + " cv",
                                     std::string("essai.txt (2)")})
      QVERIFY2(text.find(shown) != std::string::npos, (shown + "\n" + text).c_str());

    if (qEnvironmentVariableIsSet("KELVRA_SCREENSHOT"))
      QFile::copy(QString::fromStdString(png), qEnvironmentVariable("KELVRA_SCREENSHOT"));
    QImage picture;
    QVERIFY(picture.load(QString::fromStdString(png), "PNG"));
    QCOMPARE(picture.size(), QSize(qt::kSheetPictureWidth, qt::kSheetPictureHeight));
    // The second curve's colour, drawn over the first, is on the page (its lines are smoothed:
    // near it counts).
    const QColor curve(0xD5, 0x5E, 0x00);
    int blue = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        const QColor c = picture.pixelColor(x, y);
        // Each comparison gives a bool that adds 1 when the pixel's summed channel difference from
        // the curve's colour is under 30, so smoothed edges near the colour also count.
        blue += std::abs(c.red() - curve.red()) + std::abs(c.green() - curve.green()) +
                    std::abs(c.blue() - curve.blue()) <
                30;
      }
    }
    // The count is printed on failure, which shows how close the page came.
    QVERIFY2(blue > 2000, std::to_string(blue).c_str());

    // A name the sheet cannot be written as is said, and nothing is written.
    const std::string jpg = program.folder.File("fiche.jpg");
    program.dialogs.saveAnswers = {jpg};
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(program.TakeMessages(),
             std::vector<std::string>{power::UnknownSheetFormatMessage(jpg)});
    // An unknown extension is reported and no file is created.
    QVERIFY(!std::filesystem::exists(jpg));
  }
};

QTEST_MAIN(DynoSheetWindowTest)
#include "dyno_sheet_window_test.moc"
