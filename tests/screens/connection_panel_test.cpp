/*
 * Tests ConnectionPanel on a LinkRig, which supplies the engine, the serial ports, a manual clock,
 * dialogs and sinks for decoded answers. The fixture adds each control to a window and hands them
 * all to the panel. Its launch and stop hooks flip the rig's speedViewActive and count their
 * calls. The detection tests replace the panel's detection port maker with AdapterOnOnePort, which
 * answers on one device at one rate only. They then advance the manual clock so the panel can step
 * through its trials.
 */
#include <gtest/gtest.h>

#include <memory>

#include "form/window.h"
#include "screens/connection_panel.h"
#include "support/link_rig.h"

namespace kelvra::screens {
namespace {

class ConnectionPanelTest : public ::testing::Test {
 protected:
  // Each test starts on the first port with mOByDic (index 2) chosen.
  ConnectionPanelTest() {
    portList.SetItems({"/dev/ttyUSB0"});
    portList.SetItemIndex(0);
    interfaces.SetItems({"ELM323", "ELM327", "mOByDic"});
    interfaces.SetItemIndex(2);
    // The hooks record how often acquisition is launched and stopped.
    panel.launchAcquisition = [this] {
      rig.state.speedViewActive = true;
      ++launches;
    };
    panel.stopAcquisition = [this] {
      rig.state.speedViewActive = false;
      ++stops;
    };
  }

  testing::LinkRig rig;
  form::Window w{rig.env.services, "Form1", "Kelvra", 855, 538};
  form::ComboBox& portList = w.Add<form::ComboBox>("ComComboBox1", nullptr, true);
  form::CheckBox& altCom = w.Add<form::CheckBox>("cbAltCom", nullptr, "Gestion COM alternative");
  form::CheckBox& debugAuto = w.Add<form::CheckBox>("CheckBox1", nullptr, "debug : selection auto");
  form::Button& resetButton = w.Add<form::Button>("btReset", nullptr, "Reset");
  form::ComboBox& interfaces = w.Add<form::ComboBox>("cbIf");
  form::Label& rateLabel = w.Add<form::Label>("Label110", nullptr, "Vitesse :");
  form::RadioButton& rate9600 = w.Add<form::RadioButton>("rb9600", nullptr, "9600", true);
  form::RadioButton& rate38400 = w.Add<form::RadioButton>("rb38400", nullptr, "38400");
  form::Button& connect = w.Add<form::Button>("Button1", nullptr, "Connecter");
  form::Button& disconnect = w.Add<form::Button>("Button8", nullptr, "Déconnecter");
  form::Edit& manual = w.Add<form::Edit>("edManuCmd");
  form::Button& send = w.Add<form::Button>("btCmd", nullptr, "Envoi manuel de commande");
  form::Button& dry = w.Add<form::Button>("Button13", nullptr, "1 start");
  form::Button& toggle = w.Add<form::Button>("Button10", nullptr, "2 debug : obdonline");
  form::Button& toBuffer = w.Add<form::Button>("btDebugSend", nullptr, "3 debug:send2tampon");
  form::Edit& debugText = w.Add<form::Edit>("edDebugSend", nullptr, "410C1000");
  form::Button& run = w.Add<form::Button>("Button14", nullptr, "sequence acquisition auto");
  form::Timer& timer1 = w.Add<form::Timer>("Timer1", nullptr, 25);
  form::Button& detect = w.Add<form::Button>("btDetect", nullptr, "Détecter");
  form::RadioButton& rate115200 = w.Add<form::RadioButton>("rb115200", nullptr, "115200");
  form::RadioButton& rate500000 = w.Add<form::RadioButton>("rb500000", nullptr, "500000");
  ConnectionPanel panel{
      rig.engine,
      ConnectionControls{portList,  interfaces, rateLabel,  rate9600,    rate38400, altCom,
                         debugAuto, connect,    disconnect, resetButton, manual,    send,
                         dry,       toggle,     toBuffer,   debugText,   run,       timer1,
                         detect,    rate115200, rate500000},
      rig.port, rig.altPort};
  int launches = 0;
  int stops = 0;
};

TEST_F(ConnectionPanelTest, RateChoiceIsForElmChipsOnly) {
  // ELM327 is index 1: choosing it shows the rates, and going back to mOByDic hides them and
  // leaves 9600 checked.
  interfaces.UserSelect(1);
  EXPECT_TRUE(rate38400.Visible());
  rate38400.UserSelect();
  interfaces.UserSelect(2);
  EXPECT_FALSE(rate38400.Visible());
  EXPECT_FALSE(rateLabel.Visible());
  EXPECT_TRUE(rate9600.Checked());
}

TEST_F(ConnectionPanelTest, ConnectUsesTheChosenInterfaceRateAndPort) {
  interfaces.UserSelect(2);
  connect.UserClick();
  // After the reconnection with ELM327 the count is still one, so only mOByDic gives the prompt.
  EXPECT_EQ(rig.env.dialogs.messages.size(), 1u);  // the mOByDic prompt first
  EXPECT_EQ(rig.port.Settings().baudRate, 9600);
  EXPECT_FALSE(rig.port.Settings().eventCharEnabled);
  disconnect.UserClick();
  interfaces.UserSelect(1);
  rate38400.UserSelect();
  connect.UserClick();
  EXPECT_EQ(rig.env.dialogs.messages.size(), 1u);
  EXPECT_EQ(rig.port.Settings().baudRate, 38400);
  EXPECT_EQ(rig.port.Settings().name, "/dev/ttyUSB0");
}

TEST_F(ConnectionPanelTest, ManualCommands) {
  manual.SetText("atz");
  send.UserClick();  // nothing connected: ignored without a message
  EXPECT_TRUE(rig.port.writes.empty());
  EXPECT_TRUE(rig.env.dialogs.messages.empty());
  rig.ConnectElmOnline();
  rig.port.ClearWrites();
  send.UserClick();
  send.UserClick();
  // The second click on the same command writes only a carriage return.
  EXPECT_EQ(rig.port.writes, (std::vector<std::string>{"atz\r", "\r"}));
}

TEST_F(ConnectionPanelTest, SimulatedRunHandles39EngineSpeedsThenStops) {
  rig.state.elmMode = true;  // the simulated answers are ELM text
  run.UserClick();
  EXPECT_TRUE(rig.engine.DryRun());
  EXPECT_TRUE(rig.state.online);
  EXPECT_EQ(launches, 1);
  // 40 ticks of Timer1's 25 ms interval.
  rig.env.clock.Advance(40 * 25);
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(timer1.Running());
  // The dry run yields 39 engine speeds, the first two 1024 and 829.
  ASSERT_EQ(rig.sinks.engineSpeeds.size(), 39u);
  EXPECT_EQ(rig.sinks.engineSpeeds.front(), 1024);
  EXPECT_EQ(rig.sinks.engineSpeeds[1], 829);
  EXPECT_TRUE(rig.port.writes.empty());  // a dry run transmits nothing
}

TEST_F(ConnectionPanelTest, DebugSendHandlesTheTextAsAResponse) {
  rig.ConnectElmOnline();
  rig.state.diagDisplayOn = true;
  debugText.SetText("410D32");
  toBuffer.UserClick();
  // The answer reaches the diagnostic sink in lower case.
  EXPECT_EQ(rig.sinks.diagnosticAnswers, (std::vector<std::string>{"410d32"}));
  // The toggle button takes the link offline.
  toggle.UserClick();
  EXPECT_FALSE(rig.state.online);
}

// An ELM327 on one device at one speed, answering "ATI" a few milliseconds later on the manual
// clock; silent anywhere else.
class AdapterOnOnePort : public testing::FakeSerialPort {
 public:
  AdapterOnOnePort(form::ManualClock& clock, std::string device, int baudRate)
      : clock_(clock), device_(std::move(device)), baudRate_(baudRate) {}
  // The write is recorded whatever is sent; only "ATI\r" at the chosen device and rate gets an
  // answer.
  void Write(std::string_view bytes) override {
    FakeSerialPort::Write(bytes);
    if (Settings().name != device_ || Settings().baudRate != baudRate_ || bytes != "ATI\r")
      return;
    // The id is shared with the callback so it can cancel its own schedule, which makes the answer
    // come once.
    auto id = std::make_shared<form::TimerId>();
    *id = clock_.Schedule(15, [this, id] {
      clock_.Cancel(*id);
      // A port closed within the 15 ms gets no answer.
      if (IsOpen())
        Feed("ATI\rELM327 v1.5\r\r>");
    });
  }

 private:
  form::ManualClock& clock_;
  std::string device_;
  int baudRate_;
};

class ConnectionPanelDetectionTest : public ConnectionPanelTest {
 protected:
  ConnectionPanelDetectionTest() {
    // The list also offers the simulated car, while serialPorts holds only the two devices.
    portList.SetItems({"/dev/ttyUSB0", "/dev/ttyUSB1", "Voiture simulée"});
    portList.SetItemIndex(0);
    panel.serialPorts = {"/dev/ttyUSB0", "/dev/ttyUSB1"};
  }
  void AdapterOn(const std::string& device, int baudRate) {
    // A new adapter for each port the detection opens.
    panel.makeDetectionPort = [this, device, baudRate] {
      return std::make_unique<AdapterOnOnePort>(rig.env.clock, device, baudRate);
    };
  }
};

TEST_F(ConnectionPanelDetectionTest, FillsThePortInterfaceAndSpeedFoundAndConnectsAtThatSpeed) {
  AdapterOn("/dev/ttyUSB1", 115200);
  detect.UserClick();
  EXPECT_EQ(detect.Caption(), "Arrêter");
  EXPECT_TRUE(panel.Detecting());
  // 20 s on the manual clock lets detection finish all the trials these tests need.
  rig.env.clock.Advance(20000);
  EXPECT_FALSE(panel.Detecting());
  EXPECT_EQ(detect.Caption(), "Détecter");
  ASSERT_EQ(rig.env.dialogs.messages,
            std::vector<std::string>{"ELM327 v1.5 sur /dev/ttyUSB1 à 115200 bauds"});
  EXPECT_EQ(portList.Text(), "/dev/ttyUSB1");
  EXPECT_EQ(interfaces.Text(), "ELM327");
  EXPECT_TRUE(rate115200.Checked());
  EXPECT_TRUE(rate115200.Visible());
  // Trials are numbered out of 16: the first is /dev/ttyUSB0 at 38400 bauds, the thirteenth
  // /dev/ttyUSB1 at 115200.
  EXPECT_TRUE(rig.StateHas("Essai 1/16 : /dev/ttyUSB0 à 38400 bauds, ELM"));
  EXPECT_TRUE(rig.StateHas("Essai 13/16 : /dev/ttyUSB1 à 115200 bauds, ELM"));

  // Connecting after detection uses the port and rate it found.
  connect.UserClick();
  EXPECT_EQ(rig.port.Settings().name, "/dev/ttyUSB1");
  EXPECT_EQ(rig.port.Settings().baudRate, 115200);
}

TEST_F(ConnectionPanelDetectionTest, SaysWhenNothingAnswersAndLeavesTheChoicesAlone) {
  // No device of that name is offered, so nothing answers and the choices stay as they were.
  AdapterOn("/dev/ttyUSB9", 38400);
  detect.UserClick();
  rig.env.clock.Advance(20000);
  EXPECT_EQ(rig.env.dialogs.messages, std::vector<std::string>{"Aucun adaptateur trouvé"});
  EXPECT_EQ(portList.Text(), "/dev/ttyUSB0");
  EXPECT_EQ(interfaces.Text(), "mOByDic");
  EXPECT_TRUE(rate9600.Checked());
}

TEST_F(ConnectionPanelDetectionTest, ClickedAgainWhileSearchingGivesTheSearchUp) {
  AdapterOn("/dev/ttyUSB1", 500000);
  detect.UserClick();
  rig.env.clock.Advance(1000);
  // A second click during the search stops it; the later advance shows no result arrives
  // afterwards.
  detect.UserClick();
  EXPECT_FALSE(panel.Detecting());
  EXPECT_EQ(detect.Caption(), "Détecter");
  rig.env.clock.Advance(20000);
  EXPECT_TRUE(rig.env.dialogs.messages.empty());
  EXPECT_EQ(portList.Text(), "/dev/ttyUSB0");
}

TEST_F(ConnectionPanelDetectionTest, TriesOnlyTheSimulatedCarWhenItIsChosen) {
  portList.SetItemIndex(2);
  // Only the simulated car's entry is resolved to a pseudo-terminal; the message still names the
  // list entry.
  panel.resolvePort = [](const std::string& entry, link::InterfaceKind) {
    return entry == "Voiture simulée" ? std::string("/dev/pts/7") : entry;
  };
  AdapterOn("/dev/pts/7", 38400);
  detect.UserClick();
  rig.env.clock.Advance(20000);
  EXPECT_EQ(rig.env.dialogs.messages,
            std::vector<std::string>{"ELM327 v1.5 sur Voiture simulée à 38400 bauds"});
  EXPECT_EQ(portList.Text(), "Voiture simulée");
  EXPECT_TRUE(rate38400.Checked());
}

}  // namespace
}  // namespace kelvra::screens
