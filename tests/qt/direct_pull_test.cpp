// "Essai direct" by clicks against the simulated car on its real pseudo-terminal: the pull's power
// drawn while it goes on, its curve and figures at its end, the pull kept in the history.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <string>

#include "history/history_store.h"
#include "support/program.h"
#include "support/simulated_pull.h"

using namespace kelvra;

namespace {

// Adds click and typing helpers to the shared test program, plus views of the simulated car's and
// history windows. Each test builds its own Program, so no state carries over from one test to the
// next.
struct Program : testing::Program {
  using testing::Program::Program;
  // Ends the link to the simulated car while the windows it talks to still exist; the tests that
  // connected would otherwise leave it running into destruction.
  ~Program() { windows.mainWindow.engine.Disconnect(true); }

  void Click(QWidget* button) {
    // A missing or disabled button fails the test here instead of letting the click land on
    // nothing; QVERIFY2 returns from this helper only, and the caller goes on with the failure
    // recorded.
    QVERIFY2(button != nullptr && button->isEnabled(), "a button to press");
    QTest::mouseClick(button, Qt::LeftButton);
  }
  void Type(QLineEdit* edit, const QString& text) {
    // Selecting first makes the typed text replace what the field holds instead of being added to
    // it, so typing "2000" leaves exactly "2000".
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  template <class W>
  W* CarWidget(const char* name) {
    // Looks in the simulated car's window, not the main one; qobject_cast gives null when the name
    // is absent or the widget is of another type, and Click then fails on it.
    return qobject_cast<W*>(carView.WidgetFor(name));
  }
  // KELVRA_SCREENSHOTS=folder keeps pictures of the steps.
  void Picture(const char* name) {
    // With the variable unset there is no wait and no file, so plain test runs stay fast.
    if (!qEnvironmentVariableIsSet("KELVRA_SCREENSHOTS"))
      return;
    // The pause lets pending repaints happen, so the grab shows the current state rather than the
    // previous frame.
    QTest::qWait(300);
    view.grab().save(qEnvironmentVariable("KELVRA_SCREENSHOTS") + "/" + name + ".png");
  }

  // The simulated car's vehicle, "Simulateur" with an ELM327, then the car's window.
  void CreateVehicleAndConnect() {
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The vehicle is made on one page before the acquisition page is shown. Index 1 of cbIf is the
    // ELM327 entry named in the comment above.
    ShowPage("TabSheet2");
    Click(Widget<QPushButton>("btSimVeh"));
    ShowPage("TabSheet3");
    auto* interfaces = Widget<QComboBox>("cbIf");
    interfaces->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, which Qt sends only on a user's choice;
    // emitting it runs the same handling as a real pick.
    emit interfaces->activated(1);
    Click(Widget<QPushButton>("Button1"));
    // Connecting to the car's pseudo-terminal can take a while; btSimCar is pressed only once the
    // link is online, with up to 15 s allowed.
    QTRY_VERIFY_WITH_TIMEOUT(windows.mainWindow.state.online, 15000);
    Click(Widget<QPushButton>("btSimCar"));
    QVERIFY(QTest::qWaitForWindowExposed(&carView));
  }

  // Members are built after the base, so windows already exists when these views take references
  // to its windows.
  qt::WindowView carView{windows.simulatedCar};
  qt::WindowView historyView{windows.history};
};

}  // namespace

class DirectPullTest : public QObject {
  Q_OBJECT

 private slots:
  void theCurveAndItsFiguresComeWithNoOtherActionAndThePullIsKept() {
    Program program;
    app::MainWindow& w = program.main;
    program.CreateVehicleAndConnect();
    program.Type(program.Widget<QLineEdit>("edRstart"), "2000");
    program.Type(program.Widget<QLineEdit>("edRstop"), "6300");
    program.ShowPage("tsPuissance");
    auto* gear = program.Widget<QComboBox>("cbGear");
    // Combo index 2 is the third gear: the record kept at the end carries gear 3.
    gear->setCurrentIndex(2);
    emit gear->activated(2);
    QCOMPARE(w.gearChoice.ItemIndex(), 2);
    program.Click(program.Widget<QPushButton>("btEssaiDirect"));
    // After the click the recorder waits for the car's pull instead of recording at once; the
    // offline test below checks the opposite case.
    QVERIFY(w.recorder.Armed());

    // The car starts its pull at 1500 rpm, below the 2000 entered as the start speed.
    program.Type(program.CarWidget<QLineEdit>("edPullRpm"), "1500");
    program.Click(program.CarWidget<QPushButton>("btPull"));
    // Mid-pull: points on the chart, no curve yet.
    QTRY_VERIFY_WITH_TIMEOUT(w.directPull->Points().Points().size() >= 40, 30000);
    QCOMPARE(w.power.curves.curveCount, 0);
    QVERIFY(w.powerTab->maxPower.Caption().empty());
    program.Picture("direct-pull-growing");

    // The single curve appears with no further click once the pull ends, within 40 s.
    QTRY_VERIFY_WITH_TIMEOUT(w.power.curves.curveCount == 1, 40000);
    program.Picture("direct-pull-end");
    // "Puissance max/régime" near the car's own 111 cv.
    const std::string peak = w.powerTab->maxPower.Caption();
    QVERIFY2(peak.find("cv") != std::string::npos, peak.c_str());
    // std::stod reads the number at the start of the caption and stops at the first character it
    // cannot parse; the range check then allows about ±10 % around the car's 111 cv.
    const double cv = std::stod(peak);
    QVERIFY2(cv > 100 && cv < 122, peak.c_str());
    // An empty message queue shows the pull ended without a warning or an error.
    QVERIFY(program.TakeMessages().empty());

    // What the program reads at its next start.
    history::HistoryStore again(history::HistoryFolder(program.folder.Path()));
    const std::vector<history::PullRecord> pulls = again.List();
    QCOMPARE(pulls.size(), std::size_t(1));
    QCOMPARE(pulls[0].vehicle, std::string("Voiture simulée"));
    QCOMPARE(pulls[0].gear, 3);
    QCOMPARE(pulls[0].stopRpm, 6300.0);
    // The stored peak must be within 1 cv of the figure read from the caption, so rounding
    // differences pass but another pull would not.
    QVERIFY(std::abs(pulls[0].peakPowerCv - cv) < 1);
    QVERIFY(pulls[0].samples > 100);
    // The run-file field must point at the file the store gives for this pull's id.
    QCOMPARE(w.runFilePath.Text(), again.RunPath(pulls[0].id));
  }

  // "Stopper" in the middle of the pull: no curve, the reason said, nothing kept.
  void aPullStoppedBeforeItsStopSpeedAddsNoCurveAndSaysWhy() {
    Program program;
    app::MainWindow& w = program.main;
    program.CreateVehicleAndConnect();
    program.Type(program.Widget<QLineEdit>("edRstart"), "2000");
    program.Type(program.Widget<QLineEdit>("edRstop"), "6300");
    program.ShowPage("tsPuissance");
    program.Click(program.Widget<QPushButton>("btEssaiDirect"));
    program.Type(program.CarWidget<QLineEdit>("edPullRpm"), "1500");
    program.Click(program.CarWidget<QPushButton>("btPull"));
    // Stopping after only 10 points ends the pull well before 6300 rpm.
    QTRY_VERIFY_WITH_TIMEOUT(w.directPull->Points().Points().size() >= 10, 30000);
    w.acquisition.recorder.stop.UserClick();
    // Exactly one message, the stop reason, and it is also written into the readout.
    QCOMPARE(program.TakeMessages(),
             std::vector<std::string>{screens::DirectPullScreen::kStoppedMessage});
    QCOMPARE(w.power.curves.curveCount, 0);
    QCOMPARE(w.powerTab->readout.Caption(),
             std::string(screens::DirectPullScreen::kStoppedMessage));
    // A stopped pull leaves the history empty on disk.
    QVERIFY(history::HistoryStore(history::HistoryFolder(program.folder.Path())).List().empty());
  }

  // Three pulls kept: listed newest first, compared with their spread, their mean curve added; one
  // deleted to the bin and restored, one given a note.
  void theHistoryComparesPullsAndKeepsTheirNotes() {
    const simulator::CarDescription car = testing::KelvraComparableCar(simulator::DefaultCar());
    Program program(testing::MatchingVehicleFile(car, "Citadine"));
    app::MainWindow& w = program.main;
    program.SelectFirstVehicle();
    history::HistoryStore store(history::HistoryFolder(program.folder.Path()));
    // Peaks are 110.3, 110.6 and 110.9 cv for seeds 1 to 3, so their mean is 110.6, the figure
    // checked in the repeatability text below.
    for (unsigned seed : {1u, 2u, 3u}) {
      history::PullRecord record;
      record.vehicle = "Citadine";
      record.gear = 3;
      record.peakPowerCv = 110 + seed * 0.3;
      record.peakTorqueNm = 150;
      store.Add(record, testing::SimulatedPullLines(car, 3, 1500, 20, 0.005, seed));
    }
    program.Click(program.Widget<QPushButton>("btHistorique"));
    app::HistoryWindow& h = program.windows.history;
    QVERIFY(h.Visible());
    QCOMPARE(h.pulls.Count(), 3);
    // Item 0 starts with "3  ", the last pull added, which shows the list runs newest first.
    QVERIFY(h.pulls.Items()[0].starts_with("3  "));  // newest first
    for (int i = 0; i < 3; ++i)
      h.pulls.SetChecked(i, true);
    // All three pulls are checked first, so the repeatability figures cover all of them.
    h.screen.ShowRepeatability();
    QVERIFY(h.repeatability.Lines().size() >= 3);
    QVERIFY(h.repeatability.Lines()[1].find("Puissance max moyenne : 110,6 cv") == 0);

    // Showing adds one curve per checked pull (3); the mean adds one more (4).
    h.show.UserClick();
    QCOMPARE(w.power.curves.curveCount, 3);
    h.mean.UserClick();
    QCOMPARE(w.power.curves.curveCount, 4);
    if (qEnvironmentVariableIsSet("KELVRA_SCREENSHOTS")) {
      program.Picture("history-compared");
      QTest::qWait(300);
      program.historyView.grab().save(qEnvironmentVariable("KELVRA_SCREENSHOTS") +
                                      "/history-window.png");
    }
    QVERIFY(program.TakeMessages().empty());

    // In the newest-first list, item 1 is the second pull added, whose id is 2, the one read back
    // with Find.
    h.pulls.UserClickItem(1);
    h.note.SetText("après filtre à air");
    h.saveNote.UserClick();
    QCOMPARE(store.Find(2)->note, std::string("après filtre à air"));
    // Removing the newest pull and restoring it must bring the window's list and the store on disk
    // back to three pulls.
    h.pulls.UserClickItem(0);
    h.remove.UserClick();
    QCOMPARE(h.pulls.Count(), 2);
    QVERIFY(h.restore.Enabled());
    h.restore.UserClick();
    QCOMPARE(h.pulls.Count(), 3);
    QCOMPARE(store.List().size(), std::size_t(3));
  }

  // Offline the button says why and arms nothing.
  void offlineTheDirectPullSaysWhy() {
    Program program;
    // No connection was made here, so the click meets the offline case.
    program.main.powerTab->directPull.UserClick();
    QCOMPARE(program.TakeMessages(),
             std::vector<std::string>{screens::DirectPullScreen::kOfflineMessage});
    QVERIFY(!program.main.recorder.Armed());
  }
};

// QTEST_MAIN supplies main(); the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(DirectPullTest)
#include "direct_pull_test.moc"
