// A Wi-Fi adapter end to end: both real ports on a port named tcp://127.0.0.1:PORT, against the
// simulated car behind its TCP server, a port where nothing listens and a host that never answers.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <memory>

#include "common/number_text.h"
#include "form/manual_services.h"
#include "link/link_core.h"
#include "link/link_subscription.h"
#include "link/tcp_address.h"
#include "qt/qt_tcp_port.h"
#include "simulator/pty_simulator.h"
#include "simulator/tcp_relay.h"
#include "support/link_rig.h"
#include "support/real_ports.h"
#include "support/recorder_station.h"
#include "support/scenario.h"
#include "support/trace_recorder.h"
#include "support/trace_search.h"

namespace kelvra::testing {
namespace {

// A listening socket on a free loopback port. With a backlog of one that a first client fills,
// the connections that follow get no answer at all, as from a host that is not there.
class LoopbackListener {
 public:
  explicit LoopbackListener(bool silent) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size);
    ::listen(fd_, 0);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    if (silent) {
      filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      ::connect(filler_, reinterpret_cast<sockaddr*>(&address), size);
    }
  }
  ~LoopbackListener() { Close(); }
  // Nothing listens on the port any more: connections to it are refused.
  void Close() {
    for (int* fd : {&filler_, &fd_}) {
      if (*fd >= 0)
        ::close(*fd);
      *fd = -1;
    }
  }
  int Port() const { return port_; }
  std::string PortName() const { return "tcp://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int filler_ = -1;
  int port_ = 0;
};

// The link and the recorder on the real ports (the component when the parameter is false, the
// program's own port when true) with the Qt services.
class TcpPort : public ::testing::TestWithParam<bool> {
 protected:
  TcpPort() {
    station.engine.SetStartDelayMs(20);
    sinks.AttachTo(station.handler);
    rec.panel.livePlot.SetChecked(false);
    traces.state.Clear();
    linkEvents.onResetAvailable = [this](bool available) { resetAvailable = available; };
  }

  // The simulated car behind its TCP server on a free loopback port (or on `port`).
  void StartCar(int port = 0) {
    simulator::PtyOptions options;
    options.latency = std::chrono::milliseconds(2);
    options.baudRate = 0;
    car = std::make_unique<simulator::PtySimulator>(options);
    car->Start();
    server = std::make_unique<simulator::TcpRelay>(*car, "127.0.0.1", port);
    server->Start();
    portName = server->PortName();
  }

  bool Alternative() const { return GetParam(); }
  link::SerialPort& Port() {
    return Alternative() ? static_cast<link::SerialPort&>(real.own) : real.component;
  }
  void Connect() {
    station.linkSettings.skipConnectionPrompt = true;
    services.Dispatch(
        [&] { station.Connect(link::InterfaceKind::Elm327, true, portName, Alternative()); });
  }
  void Disconnect() {
    services.Dispatch([&] { station.engine.Disconnect(false); });
  }
  // Runs the scenario from the connection, closing the port at its end. Whatever the connection
  // does, the event loop (the window, in the program) never stalls for a second.
  std::string Run(Scenario& scenario, int timeoutMs = 15000) {
    scenario.OnFinish([this] {
      if (Port().IsOpen())
        Port().Close();
    });
    std::string failure = scenario.Run([this] { Connect(); }, timeoutMs);
    EXPECT_LT(scenario.LongestStallMs(), kFrozenMs);
    for (const std::string& text :
         failure.empty() ? std::vector<std::string>{} : traces.state.Lines())
      failure += "\n  " + text;
    return failure;
  }
  bool StateHas(std::string_view text) const { return TraceHas(traces.state, text); }
  int Speeds() const { return static_cast<int>(sinks.engineSpeeds.size()); }
  const acquisition::RunBuffer& Buffer() const { return rec.recorder.Buffer(); }
  link::TcpAddress Address() const { return *link::ParseTcpAddress(portName); }

  std::unique_ptr<simulator::PtySimulator> car;
  std::unique_ptr<simulator::TcpRelay> server;
  std::string portName;
  RealPorts real;
  form::Services& services = real.services;
  std::vector<std::string>& errors = real.dialogs.errors;
  link::LinkCore station{services, real.componentTap, real.ownTap};
  TraceRecorder traces{station.log};
  testing::RecorderStation rec{station};
  link::LinkSubscription linkEvents{station.engine};
  bool resetAvailable = false;  // btReset as the window would show it
  RecordingSinks sinks;
};

TEST_P(TcpPort, ConnectsPollsWithTheSameLinkAndDisconnects) {
  StartCar();
  Scenario scenario;
  scenario
      .Then(
          "online", [&] { return station.state.online; },
          [&] { services.Dispatch([&] { rec.btRrpm.UserClick(); }); })
      .Then(
          "five engine speeds", [&] { return Speeds() >= 5; }, [&] { Disconnect(); })
      .Then("the adapter sees its client go", [&] { return !server->ClientConnected(); });
  EXPECT_EQ(Run(scenario), "");
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_TRUE(StateHas("Ouverture du port " + portName));
  EXPECT_TRUE(StateHas("Connexion OBD établie."));
  EXPECT_TRUE(StateHas("Fermeture du port..."));
  EXPECT_EQ(station.engine.Status(), link::LinkStatus::Offline);
  EXPECT_FALSE(Port().IsOpen());
  // The same dialogue as on a serial line: the sequence, then the lone-CR repeats.
  const std::string& wire = Alternative() ? real.ownTap.written : real.componentTap.written;
  EXPECT_EQ(wire.rfind("atz\rate0\r010c\r", 0), 0u) << wire;
  EXPECT_NE(wire.find("010c\r\r\r\r"), std::string::npos) << wire;
  EXPECT_EQ(server->ClientsAccepted(), 1u);
}

// A host name is looked up off the event loop; "localhost" may give ::1 first, where nothing
// listens, and then 127.0.0.1.
TEST_P(TcpPort, AHostNameIsLookedUpAndEachAddressTried) {
  StartCar();
  portName = "tcp://localhost:" + std::to_string(server->Port());
  Scenario scenario;
  scenario.Then("online", [&] { return station.state.online; });
  EXPECT_EQ(Run(scenario), "");
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// Nothing listens: the refusal is said in French, as an error box and in the trace, the link is
// offline and nothing started; once the adapter is there, "Connecter" again goes online.
TEST_P(TcpPort, RefusedConnectionIsReportedAndConnectingAgainWorks) {
  LoopbackListener nobody(false);
  const int port = nobody.Port();
  nobody.Close();
  portName = "tcp://127.0.0.1:" + std::to_string(port);
  Scenario scenario;
  scenario.Then("refused", [&] { return !errors.empty(); });
  EXPECT_EQ(Run(scenario), "");
  const std::string message = link::TcpRefusedMessage(Address());
  EXPECT_EQ(message, "Connexion refusée par 127.0.0.1:" + std::to_string(port) +
                         " : rien n'écoute sur ce port. Vérifiez l'adresse et le port de "
                         "l'adaptateur Wi-Fi.");
  EXPECT_EQ(errors, std::vector<std::string>{message});
  EXPECT_TRUE(StateHas(message));
  EXPECT_FALSE(StateHas("Ouverture du port"));
  EXPECT_EQ(station.engine.Status(), link::LinkStatus::Offline);
  EXPECT_FALSE(resetAvailable);
  EXPECT_FALSE(Port().IsOpen());

  StartCar(port);
  Scenario again;
  again.Then("online", [&] { return station.state.online; });
  EXPECT_EQ(Run(again), "");
  EXPECT_EQ(errors.size(), 1u);
}

// A host that never answers, at the real connection time limit: the window goes on meanwhile,
// and after 5 s the link gives up with a message that points at the Wi-Fi network.
TEST_P(TcpPort, HostThatNeverAnswersTimesOutWithoutFreezingTheWindow) {
  LoopbackListener silent(true);
  portName = silent.PortName();
  Scenario scenario;
  scenario.Then("gave up", [&] { return !errors.empty(); });
  EXPECT_EQ(Run(scenario, 15000), "");
  const std::string message = link::TcpNoAnswerMessage(Address(), link::kTcpConnectTimeoutMs);
  EXPECT_EQ(message, "Pas de réponse de 127.0.0.1:" + std::to_string(silent.Port()) +
                         " en 5 s : l'ordinateur est-il connecté au réseau Wi-Fi de "
                         "l'adaptateur ?");
  EXPECT_EQ(errors, std::vector<std::string>{message});
  EXPECT_TRUE(StateHas(message));
  EXPECT_EQ(station.engine.Status(), link::LinkStatus::Offline);
  EXPECT_FALSE(Port().IsOpen());
}

// "Déconnecter" while the connection is still under way gives it up at once.
TEST_P(TcpPort, DisconnectingWhileConnectingGivesUp) {
  LoopbackListener silent(true);
  portName = silent.PortName();
  Scenario scenario;
  scenario.Then(
      "connecting", [&] { return Port().IsOpen(); }, [&] { Disconnect(); });
  scenario.Then("closed", [&] { return !Port().IsOpen() && StateHas("Fermeture du port..."); });
  EXPECT_EQ(Run(scenario), "");
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(station.engine.Status(), link::LinkStatus::Offline);
}

// The adapter drops the connection in the middle of a recording: the French message in the
// trace, the acquisition ends as on a closed port with its samples kept, and after "Connecter"
// the polling resumes.
TEST_P(TcpPort, LostConnectionMidRecordingKeepsTheSamplesAndPollingResumes) {
  StartCar();
  station.handler.SetEngineSpeedSink(&rec.recorder);
  car->StartPull(2, 1500);
  std::vector<acquisition::RunSample> before;
  Scenario scenario;
  scenario
      .Then(
          "online", [&] { return station.state.online; },
          [&] { services.Dispatch([&] { rec.btWrpm.UserClick(); }); })
      .Then(
          "recording", [&] { return Buffer().count >= 20; }, [&] { server->DropClient(); })
      .Then(
          "port closed", [&] { return StateHas("Fermeture du port..."); },
          [&] {
            before.assign(Buffer().samples.begin(), Buffer().samples.begin() + Buffer().count);
            EXPECT_FALSE(station.state.armed);
            EXPECT_FALSE(station.state.speedViewActive);
            if (!Alternative())
              Connect();
          });
  if (Alternative()) {
    // The own port's loop ended with the connection: connect again from here, outside it.
    scenario.Then("loop ended", [&] { return !real.own.Reading(); });
  } else {
    scenario.Then("online again", [&] { return station.state.online; });
  }
  EXPECT_EQ(Run(scenario, 20000), "");
  const std::string message = link::TcpLostMessage(Address(), "fermée par l'adaptateur");
  EXPECT_EQ(message, "Connexion perdue avec l'adaptateur Wi-Fi " + Address().Text() +
                         " (fermée par l'adaptateur).");
  // A request the adapter had not read yet when it closed makes the system reset the connection
  // instead of closing it: the own port then says "coupée". Either way the adapter ended it.
  const std::string reset = link::TcpLostMessage(Address(), "coupée par l'adaptateur");
  EXPECT_TRUE(StateHas(message) || (Alternative() && StateHas(reset)));
  EXPECT_TRUE(errors.empty()) << errors.front();  // a lost line is traced, as a pulled cable
  ASSERT_GE(before.size(), 20u);
  ASSERT_GE(Buffer().count, before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(Buffer().samples[i].time, before[i].time);
    EXPECT_EQ(Buffer().samples[i].rpm, before[i].rpm);
  }

  Scenario again;
  station.handler.SetEngineSpeedSink(&sinks);
  again
      .Then(
          "online again", [&] { return station.state.online; },
          [&] { services.Dispatch([&] { rec.btRrpm.UserClick(); }); })
      .Then("polling again", [&] { return Speeds() >= 5; });
  EXPECT_EQ(Run(again), "");
  EXPECT_EQ(server->ClientsAccepted(), Alternative() ? 2u : 3u);  // the component reconnected twice
  EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(Ports, TcpPort, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OwnPort" : "Component"; });

TEST(TcpAddress, PortNamesAndEntries) {
  struct Case {
    const char* text;
    const char* host;  // nullptr: not an address
    int port;
  };
  const Case cases[] = {
      {"tcp://192.168.0.10:35000", "192.168.0.10", 35000},
      {"TCP://obd.local:23", "obd.local", 23},
      {"tcp://[fe80::1]:35000/", "fe80::1", 35000},
      {"127.0.0.1:1", "127.0.0.1", 1},
      {"tcp://192.168.0.10", nullptr, 0},
      {"tcp://192.168.0.10:0", nullptr, 0},
      {"tcp://192.168.0.10:65536", nullptr, 0},
      {"tcp://:35000", nullptr, 0},
      {"tcp://192.168.0.10:35000x", nullptr, 0},
      {"tcp://fe80::1:35000", nullptr, 0},
      {"tcp://a b:35000", nullptr, 0},
  };
  for (const Case& c : cases) {
    const auto address = link::ParseTcpAddress(c.text);
    ASSERT_EQ(address.has_value(), c.host != nullptr) << c.text;
    if (address) {
      EXPECT_EQ(address->host, c.host);
      EXPECT_EQ(address->port, c.port);
    }
  }
  EXPECT_EQ(link::ParseTcpAddress("127.0.0.1:0", true)->port, 0);
  EXPECT_EQ(link::WifiEntry(link::kDefaultWifiPort), "Wi-Fi (tcp://192.168.0.10:35000)");
  EXPECT_EQ(link::PortOfEntry("Wi-Fi (tcp://192.168.0.10:35000)"), "tcp://192.168.0.10:35000");
  EXPECT_EQ(link::PortOfEntry("/dev/ttyUSB0"), "/dev/ttyUSB0");
  EXPECT_TRUE(link::IsTcpPortName("Tcp://x:1"));
  EXPECT_FALSE(link::IsTcpPortName("/dev/tcp"));
}

// A name that is not an address stops the connection before it starts, on both ports.
TEST(TcpAddress, AMalformedAddressIsAnErrorAndNothingStarts) {
  RealPorts real;
  link::LinkCore station{real.services, real.component, real.own};
  TraceRecorder traces{station.log};
  traces.state.Clear();
  for (bool own : {false, true}) {
    real.services.Dispatch(
        [&] { station.Connect(link::InterfaceKind::Elm327, true, "tcp://192.168.0.10", own); });
  }
  const std::string message =
      "Adresse Wi-Fi invalide : « tcp://192.168.0.10 » (attendu tcp://ADRESSE:PORT, par exemple "
      "tcp://192.168.0.10:35000).";
  EXPECT_EQ(real.dialogs.errors, (std::vector<std::string>{message, message}));
  EXPECT_TRUE(traces.state.Lines().empty());
  EXPECT_FALSE(real.component.IsOpen());
  EXPECT_FALSE(real.own.IsOpen());
}

// What the component's port tells its owner.
struct PortEventLog : link::PortEvents {
  void PortOpened() override { ++opened; }
  void PortClosed() override { ++closed; }
  void PortError(std::string_view what) override { errors.emplace_back(what); }
  void BytesReceived(std::string_view) override {}
  void EventCharReceived() override {}
  int opened = 0;
  int closed = 0;
  std::vector<std::string> errors;
};

// The connection time limit at its real 5 s, on the manual clock: a host that never answers is
// given up at the limit and not a millisecond before, with the message that points at the Wi-Fi
// network, also shown as the error of "Connecter".
TEST(TcpConnectionLimit, SilentHostIsGivenUpAtTheLimitAndNotBefore) {
  LoopbackListener silent(true);
  form::ManualServices env;
  qt::QtTcpPort port(env.services);
  PortEventLog events;
  port.SetEvents(&events);
  port.Open({silent.PortName()});
  env.clock.Advance(link::kTcpConnectTimeoutMs - 1);
  EXPECT_TRUE(port.IsOpen());
  EXPECT_TRUE(events.errors.empty());
  env.clock.Advance(1);
  const std::string message = link::TcpNoAnswerMessage(*link::ParseTcpAddress(silent.PortName()),
                                                       link::kTcpConnectTimeoutMs);
  EXPECT_EQ(events.errors, std::vector<std::string>{message});
  EXPECT_EQ(env.dialogs.errors, std::vector<std::string>{message});
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(events.opened, 0);
  EXPECT_EQ(events.closed, 1);
  EXPECT_EQ(env.clock.ActiveTimers(), 0);
}

}  // namespace
}  // namespace kelvra::testing
