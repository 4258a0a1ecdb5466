#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QAbstractSeries>
#include <QtCharts/QChartView>
#include <QtTest>
#include <map>

#include "app/english_texts.h"
#include "simulator/car_description.h"
#include "support/program.h"
#include "support/simulated_pull.h"

using namespace kelvra;

namespace {

const simulator::CarDescription kCar = testing::KelvraComparableCar(simulator::DefaultCar());

// Only texts with words: a figure or a lone sign reads the same in both languages.
bool HasWords(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// The real program with every window on screen and every tab at work: a vehicle selected, a
// curve computed, the link online and polling, the diagram computed.
struct WalkedProgram : testing::Program {
  WalkedProgram() : Program(testing::MatchingVehicleFile(kCar, "Citadine")) {}
  ~WalkedProgram() { main.engine.Disconnect(true); }

  void PutEverythingToWork() {
    SelectFirstVehicleAndAddPull(kCar);

    auto* interfaces = Widget<QComboBox>("cbIf");
    interfaces->setCurrentIndex(1);
    emit interfaces->activated(1);
    main.acquisition.connectButton.UserClick();
    QTRY_VERIFY_WITH_TIMEOUT(main.state.online, 15000);
    for (int row : {0, 5, 8})
      main.diagnostics.pidList.UserToggleItem(row);
    main.Get<form::Button>("btVisDiag").UserClick();
    main.Get<form::Button>("Button31").UserClick();
    main.Get<form::Button>("Button29").UserClick();
    main.Get<form::Button>("Button28").UserClick();
    main.Get<form::Button>("Button35").UserClick();
    windows.gearSpeedWindow.Show();
    windows.dragRaceWindow.Show();
    windows.simulatedCar.Show();
    QTest::qWait(200);
  }

  // Every text a user reads in every window, by the control that shows it: captions, titles,
  // tabs, list items, status panels, trace lines, chart titles. Typed fields and the vehicle
  // list hold the user's own texts and are left out.
  std::map<QString, QStringList> Texts() const {
    std::map<QString, QStringList> texts;
    for (const qt::WindowView* view : views) {
      const QString window = QString::fromStdString(view->Window().Name());
      texts[window] << view->windowTitle();
      for (const auto& control : view->Window().Controls()) {
        if (!control->IsVisual() || !control->Showing() || control->Name() == "lbVeh")
          continue;
        QWidget* widget = view->WidgetFor(control.get());
        QStringList& shown = texts[window + "." + QString::fromStdString(control->Name())];
        if (auto* label = qobject_cast<QLabel*>(widget))
          shown << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
          shown << button->text();
        else if (auto* box = qobject_cast<QGroupBox*>(widget))
          shown << box->title();
        else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
          for (int i = 0; i < tabs->count(); ++i) {
            // A long caption is cut in lines to fit: after a slash, or in place of a space.
            if (tabs->isTabVisible(i))
              shown << tabs->tabText(i).replace("/\n", "/").replace('\n', ' ');
          }
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
          for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
        } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
          for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
          if (control->Name() != "meData")  // the bytes on the line
            shown << memo->toPlainText().split('\n');
        } else if (auto* chart = qobject_cast<QChartView*>(widget)) {
          shown << chart->chart()->title();
          for (QAbstractAxis* axis : chart->chart()->axes())
            shown << axis->titleText();
          for (QAbstractSeries* series : chart->chart()->series())
            shown << series->name();
        } else if (control->Kind() == form::ControlKind::StatusBar) {
          for (QLabel* panel : widget->findChildren<QLabel*>())
            shown << panel->text();
        }
        shown.removeIf([](const QString& text) { return !HasWords(text); });
      }
    }
    return texts;
  }

  QStringList OutsideColumn(bool english) const {
    QStringList outside;
    for (const auto& [control, texts] : Texts()) {
      for (const QString& text : texts) {
        const std::string words = text.toStdString();
        if (!(english ? app::InEnglishColumn(words) : app::InFrenchColumn(words)))
          outside << control + " : « " + text + " »";
      }
    }
    outside.removeDuplicates();
    for (const QString& text : outside)
      qWarning().noquote() << (english ? "not English:" : "not French:") << text;
    return outside;
  }

  qt::WindowView gearSpeeds{windows.gearSpeedWindow};
  qt::WindowView liveChart{windows.liveChartWindow};
  qt::WindowView race{windows.dragRaceWindow};
  qt::WindowView simulated{windows.simulatedCar};
  std::vector<const qt::WindowView*> views{&view, &gearSpeeds, &liveChart, &race, &simulated};
};

}  // namespace

class LanguageWalkTest : public QObject {
  Q_OBJECT

 private slots:
  void everyTextOfEveryWindowSwitchesToEnglishAndBack() {
    WalkedProgram program;
    QVERIFY(QTest::qWaitForWindowExposed(&program.view));
    program.PutEverythingToWork();
    const QStringList french = program.OutsideColumn(false);
    QVERIFY2(french.isEmpty(),
             qPrintable("French texts missing from the table:\n" + french.join('\n')));
    // Polling goes on: stop it so that the texts stand still between the two readings.
    program.main.Get<form::Button>("btVisDiag").UserClick();
    QTest::qWait(100);
    const auto before = program.Texts();

    program.main.home.englishButton.UserClick();
    QTest::qWait(50);
    const QStringList english = program.OutsideColumn(true);
    QVERIFY2(english.isEmpty(),
             qPrintable("Texts not in the English column:\n" + english.join('\n')));
    QCOMPARE(program.Widget<QAbstractButton>("Button20")->text(),
             QStringLiteral("Afficher en français"));

    program.main.home.englishButton.UserClick();
    QTest::qWait(50);
    const auto after = program.Texts();
    for (const auto& [control, texts] : before)
      QCOMPARE(after.at(control), texts);
  }
};

QTEST_MAIN(LanguageWalkTest)
#include "language_walk_test.moc"
