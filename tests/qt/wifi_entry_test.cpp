// The port list's Wi-Fi entry in the real main window, offscreen, against the simulated car
// behind its TCP server on the loopback address.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "simulator/pty_simulator.h"
#include "simulator/tcp_relay.h"
#include "support/program.h"
#include "support/trace_search.h"

using namespace kelvra;

class WifiEntryTest : public QObject {
  Q_OBJECT

 private slots:
  // The entry gives the usual adapter address to edit; typed over with the simulator's, it
  // connects, polls and disconnects like a serial port.
  void theWifiEntryConnectsToAnAdapterAddress() {
    simulator::PtyOptions options;
    options.latency = std::chrono::milliseconds(2);
    simulator::PtySimulator car(options);
    car.Start();
    simulator::TcpRelay server(car, "127.0.0.1", 0);
    server.Start();

    testing::Program program("", testing::Program::Start::Later);
    app::KelvraWindows& windows = program.windows;
    qt::WindowView& view = program.view;
    windows.mainWindow.Start({"/dev/ttyS0"});
    windows.mainWindow.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTest::keyClicks(qobject_cast<QLineEdit*>(view.WidgetFor("edVehName")), "Essai");
    QTest::mouseClick(qobject_cast<QPushButton*>(view.WidgetFor("btVehSelec")), Qt::LeftButton);
    qobject_cast<QTabWidget*>(view.WidgetFor("PageControl1"))
        ->setCurrentWidget(view.WidgetFor("TabSheet3"));

    auto* ports = qobject_cast<QComboBox*>(view.WidgetFor("ComComboBox1"));
    QCOMPARE(ports->currentText(), QStringLiteral("/dev/ttyS0"));  // a serial port comes first
    const int wifi = ports->count() - 1;
    QCOMPARE(ports->itemText(wifi), QStringLiteral("Wi-Fi (tcp://192.168.0.10:35000)"));
    ports->setCurrentIndex(wifi);
    emit ports->activated(wifi);  // as the user's choice does
    QCOMPARE(ports->currentText(), QStringLiteral("tcp://192.168.0.10:35000"));

    auto* interfaces = qobject_cast<QComboBox*>(view.WidgetFor("cbIf"));
    interfaces->setCurrentIndex(1);
    emit interfaces->activated(1);
    ports->lineEdit()->selectAll();
    QTest::keyClicks(ports->lineEdit(), QString::fromStdString(server.PortName()));
    QTest::mouseClick(qobject_cast<QPushButton*>(view.WidgetFor("Button1")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(windows.mainWindow.state.online, 15000);
    QVERIFY(testing::TraceHas(windows.mainWindow.acquisition.stateTrace,
                              "Ouverture du port " + server.PortName()));
    QVERIFY(server.ClientConnected());
    QTest::mouseClick(qobject_cast<QPushButton*>(view.WidgetFor("Button8")), Qt::LeftButton);
    QCOMPARE(view.findChild<QLabel*>("StatusBar1")->text(), QStringLiteral("OBD Offline"));
    QTRY_VERIFY_WITH_TIMEOUT(!server.ClientConnected(), 5000);
  }
};

QTEST_MAIN(WifiEntryTest)
#include "wifi_entry_test.moc"
