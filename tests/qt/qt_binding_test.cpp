/*
 * Checks that the Qt binding keeps each form control and its widget in step both ways. Most tests
 * build a form::Window on ManualServices, wrap it in a qt::WindowView, show it and wait until it
 * is exposed, then reach the widget by the control's name through WidgetFor. A change made on the
 * widget is checked on the control, and a change made by the logic is checked on the widget.
 * Errors thrown in handlers land in env.dialogs. FloodFill, ConvertFileFilter and the timer
 * service are tested on their own, and the live chart window is tested through its QChart.
 */
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QValueAxis>
#include <QtTest>
#include <algorithm>

#include "app/secondary_windows.h"
#include "common/errors.h"
#include "form/button_controls.h"
#include "form/image.h"
#include "form/list_controls.h"
#include "form/manual_services.h"
#include "form/page_controls.h"
#include "form/text_controls.h"
#include "qt/display_list_painter.h"
#include "qt/qt_dialogs.h"
#include "qt/qt_timer_service.h"
#include "qt/window_view.h"

using namespace kelvra;

class QtBindingTest : public QObject {
  Q_OBJECT

 private slots:
  void typingIntoAnEditUpdatesTheControlAndLogicUpdatesTheWidget() {
    form::ManualServices env;
    form::Window window(env.services, "Form1", "Test", 300, 200);
    auto& edit = window.Add<form::Edit>("edRstart", nullptr, "1000");
    edit.SetBounds(10, 10, 100, 22);
    QStringList seen;
    edit.onChange = [&](form::Control& c) { seen << QString::fromStdString(c.Text()); };
    qt::WindowView view(window);
    window.Show();
    // Keys and clicks go in only once the view is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    auto* line = qobject_cast<QLineEdit*>(view.WidgetFor("edRstart"));
    QVERIFY(line != nullptr);
    QCOMPARE(line->text(), QStringLiteral("1000"));
    line->selectAll();
    // selectAll makes the typed text replace "1000", and keyClicks sends one character at a time.
    // So onChange runs three times and sees "2", then "2,", then "2,5".
    QTest::keyClicks(line, "2,5");
    QCOMPARE(QString::fromStdString(edit.Text()), QStringLiteral("2,5"));
    QCOMPARE(seen, (QStringList{"2", "2,", "2,5"}));

    edit.SetText("1500");
    QCOMPARE(line->text(), QStringLiteral("1500"));
    QCOMPARE(seen.size(), 4);  // the logic's change raised the event once, the widget added none
  }

  // A label in a colour of its own still greys when disabled, as a value no longer live is shown.
  void aDisabledLabelIsGreyedWhateverItsColour() {
    form::ManualServices env;
    form::Window window(env.services, "Form1", "Test", 300, 200);
    auto& label = window.Add<form::Label>("lbValue", nullptr, "Vitesse (km/h) : 0");
    label.SetBounds(10, 10, 200, 20);
    // The black is set explicitly, so the check below shows that the disabled palette role still
    // differs from a colour the control chose.
    label.SetFont({form::kBlack, 8, false});
    qt::WindowView view(window);
    window.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* widget = qobject_cast<QLabel*>(view.WidgetFor("lbValue"));
    QVERIFY(widget != nullptr);
    const QColor live = widget->palette().color(QPalette::Active, QPalette::WindowText);
    QCOMPARE(live, QColor(Qt::black));
    label.SetEnabled(false);
    QVERIFY(!widget->isEnabled());
    QVERIFY(widget->palette().color(QPalette::Disabled, QPalette::WindowText) != live);
  }

  void anErrorInAClickIsShownAndTheWindowGoesOn() {
    form::ManualServices env;
    form::Window window(env.services, "Form1", "Test", 300, 200);
    auto& button = window.Add<form::Button>("btWrpm", nullptr, "Lancer");
    button.SetBounds(10, 10, 80, 25);
    auto& label = window.Add<form::Label>("lbRpm", nullptr, "0");
    button.onClick = [&](form::Control&) {
      label.SetText("started");
      // The throw comes after SetText. The test checks that the message reaches env.dialogs.errors
      // exactly once and that the label change made before the throw stays.
      throw ConversionError("« abc » n'est pas un nombre valide");
    };
    qt::WindowView view(window);
    window.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTest::mouseClick(view.WidgetFor("btWrpm"), Qt::LeftButton);
    QCOMPARE(env.dialogs.errors.size(), size_t{1});
    QCOMPARE(QString::fromStdString(env.dialogs.errors[0]),
             QStringLiteral("« abc » n'est pas un nombre valide"));
    // The view still answers after the exception, and the work done before the throw is not
    // undone.
    QCOMPARE(qobject_cast<QLabel*>(view.WidgetFor("lbRpm"))->text(), QStringLiteral("started"));
  }

  void checkBoxesAndCheckListsFollowTheControl() {
    form::ManualServices env;
    form::Window window(env.services, "Form1", "Test", 300, 200);
    auto& box = window.Add<form::CheckBox>("cbLog", nullptr, "Sauvegarder log");
    box.SetBounds(10, 10, 150, 20);
    auto& pids = window.Add<form::CheckListBox>("clbPid");
    pids.SetBounds(10, 40, 200, 100);
    pids.AddItem("Régime moteur");
    pids.AddItem("Vitesse");
    // Disabling item 1 here is what makes the later tick on its widget item be refused.
    pids.SetItemEnabled(1, false);
    qt::WindowView view(window);
    window.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QTest::mouseClick(view.WidgetFor("cbLog"), Qt::LeftButton);
    QVERIFY(box.Checked());
    box.SetChecked(false);
    QVERIFY(!qobject_cast<QCheckBox*>(view.WidgetFor("cbLog"))->isChecked());

    auto* list = qobject_cast<QListWidget*>(view.WidgetFor("clbPid"));
    QCOMPARE(list->item(0)->text(), QStringLiteral("Régime moteur"));
    list->item(0)->setCheckState(Qt::Checked);  // as the user's tick does
    QVERIFY(pids.Checked(0));
    list->item(1)->setCheckState(Qt::Checked);  // a disabled item refuses
    QVERIFY(!pids.Checked(1));
    // The refusal shows on the widget too: the item is back to Unchecked, not only false on the
    // control.
    QCOMPARE(list->item(1)->checkState(), Qt::Unchecked);
  }

  void imagesPaintTheirDisplayList() {
    form::ManualServices env;
    form::Window window(env.services, "Form1", "Test", 300, 200);
    auto& image = window.Add<form::Image>("img1", nullptr, 60, 40);
    qt::WindowView view(window);
    window.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto& canvas = image.GetCanvas();
    canvas.SetBrushColor(form::kRed);
    canvas.SetPenColor(form::kBlue);
    // The rectangle from 10 to 30 is filled red and edged blue. So (20,20) inside is red, (10,20)
    // on the left edge is blue, and (40,20) outside stays white.
    canvas.Rectangle(10, 10, 30, 30);
    canvas.SetPenColor(form::kBlack);
    canvas.MoveTo(0, 35);
    // The line at y 35 runs from x 0 to 59, across the 60-pixel width, so (40,35) is black.
    canvas.LineTo(59, 35);
    QImage shot = view.WidgetFor("img1")->grab().toImage();
    QCOMPARE(shot.pixelColor(20, 20), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(10, 20), QColor(Qt::blue));
    QCOMPARE(shot.pixelColor(40, 35), QColor(Qt::black));
    QCOMPARE(shot.pixelColor(40, 20), QColor(Qt::white));

    // Blank empties what was drawn, so a new grab shows white where the red was.
    image.Blank();
    shot = view.WidgetFor("img1")->grab().toImage();
    QCOMPARE(shot.pixelColor(20, 20), QColor(Qt::white));
  }

  void floodFillStopsAtTheBorderColour() {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int i = 0; i < 20; ++i)
      image.setPixel(10, i, qRgb(0, 0, 0));
    // In Border style the fill spreads from (2,2) until it meets black. The black column at x 10
    // stops it, so the left side turns green, the column stays black and (15,5) on the right stays
    // white.
    qt::FloodFill(image, 2, 2, form::kBlack, form::FillStyle::Border, QColor(Qt::green));
    QCOMPARE(image.pixelColor(0, 19), QColor(Qt::green));
    QCOMPARE(image.pixelColor(10, 5), QColor(Qt::black));
    QCOMPARE(image.pixelColor(15, 5), QColor(Qt::white));
  }

  void fileFiltersBecomeQtNameFilters() {
    // The filter alternates description and pattern. A description that already shows its patterns
    // is kept as it is.
    QCOMPARE(qt::ConvertFileFilter("Fichier texte (*.txt)|*.txt|Tous les fichiers (*.*)|*.*"),
             (QStringList{"Fichier texte (*.txt)", "Tous les fichiers (*.*)"}));
    // A description without patterns gets its semicolon-separated patterns, joined by spaces, in
    // parentheses after it. A string with no separator gives no filter at all.
    QCOMPARE(qt::ConvertFileFilter("Export|*.csv;*.txt"), (QStringList{"Export (*.csv *.txt)"}));
    QCOMPARE(qt::ConvertFileFilter("broken"), QStringList{});
  }

  void qtTimersFireAndStop() {
    qt::QtTimerService timers;
    int fired = 0;
    form::TimerId id = 0;
    // id is declared before Schedule, so the lambda, capturing it by reference, sees the value
    // Schedule returned by the time a tick runs.
    id = timers.Schedule(5, [&] {
      if (++fired == 3)
        timers.Cancel(id);  // cancelled from its own tick
    });
    QTRY_COMPARE(fired, 3);
    // 30 ms covers six more 5 ms intervals, so a tick that came after Cancel would show here.
    QTest::qWait(30);
    QCOMPARE(fired, 3);
  }

  // The live chart: its legend, a bare RPM axis with whole numbers, points taken in as they come
  // and at most a bounded number drawn however many are held, every one kept until "RAZ".
  void liveChartTakesPointsInAndDrawsABoundedEnvelope() {
    form::ManualServices env;
    app::LiveChartWindow window(env.services);
    qt::WindowView view(window);
    window.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* chartView = qobject_cast<QChartView*>(view.WidgetFor("Chart1"));
    QVERIFY(chartView != nullptr);
    QChart* chart = chartView->chart();
    window.rpm.Add(0, 750);
    window.rpm.Add(1, 750);
    // QTRY_COMPARE polls until the two series appear or it times out.
    QTRY_COMPARE(chart->series().size(), 2);
    QVERIFY(chart->legend()->isVisible());
    auto* rpmAxis = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical, chart->series()[0])[0]);
    QVERIFY(!rpmAxis->isGridLineVisible());
    QCOMPARE(rpmAxis->labelFormat(), QStringLiteral("%.0f"));
    // A range at least tickCount − 1 wide keeps each tick step at 1 or more, so the "%.0f" labels
    // do not repeat.
    QVERIFY(rpmAxis->max() - rpmAxis->min() >= rpmAxis->tickCount() - 1);

    auto* rpm = qobject_cast<QLineSeries*>(chart->series()[0]);
    for (int i = 2; i < 50000; ++i)
      window.rpm.Add(i, i == 30000 ? 7000 : 2000 + (i % 100));
    QTRY_VERIFY(rpm->count() > 100);
    QCOMPARE(chart->series()[0], rpm);  // taken in, not built again
    // At most 1202 points are drawn out of the 50,000 held. Yet the spike must survive the
    // reduction, and the axis must stretch to reach it.
    QVERIFY(rpm->count() <= 1202);
    QCOMPARE(window.rpm.Count(), 50000);
    const QList<QPointF> drawn = rpm->points();
    QVERIFY(std::any_of(drawn.begin(), drawn.end(), [](QPointF p) { return p.y() == 7000; }));
    QCOMPARE(rpmAxis->max() >= 7000, true);

    window.rpm.Clear();
    // After Clear, either no series at all or an empty first series is accepted.
    QTRY_VERIFY(chart->series().isEmpty() ||
                qobject_cast<QLineSeries*>(chart->series()[0])->count() == 0);
  }
};

QTEST_MAIN(QtBindingTest)
#include "qt_binding_test.moc"
