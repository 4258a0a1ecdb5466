// kelvra-cli on a Wi-Fi adapter: --port tcp://127.0.0.1:PORT against the simulated car's TCP
// server, through both ports, at the real 2000 ms start delays.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "simulator/pty_simulator.h"
#include "simulator/tcp_relay.h"

namespace kelvra::test {
namespace {

// A loopback port where nothing listens.
int FreePort() {
  // Binding to port 0 lets the kernel choose an unused loopback port; getsockname reads back which
  // one, and closing the socket leaves nothing listening on it, so a connection there is refused.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

// The parameter only decides whether Poll adds "--alt"; the instantiation names false "Component"
// and true "OwnPort".
class TcpPortCommand : public ::testing::TestWithParam<bool> {
 protected:
  TcpPortCommand() {
    options.latency = std::chrono::milliseconds(2);
    car.Start();
    server.Start();
  }
  // Polls engine speed (010C) alone for the given number of seconds, with a 20 s timeout.
  std::vector<std::string> Poll(const std::string& port, const std::string& seconds) const {
    std::vector<std::string> args{"poll", "--port",    port,    "--interface", "elm327", "--pids",
                                  "010C", "--seconds", seconds, "--timeout",   "20"};
    if (GetParam())
      args.push_back("--alt");
    return args;
  }

  // Declaration order is construction order: options must exist before car is built from it, and
  // car before the relay that holds it.
  simulator::PtyOptions options;
  simulator::PtySimulator car{options};
  simulator::TcpRelay server{car, "127.0.0.1", 0};
};

TEST_P(TcpPortCommand, PollsOverTcp) {
  const ProcessResult result = RunProcess(KELVRA_CLI_PATH, Poll(server.PortName(), "1"), {});
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  // The idling simulated car answers 750 tr/mn, which the connection banner must be followed by.
  EXPECT_NE(result.out.find("Ouverture du port " + server.PortName()), std::string::npos);
  EXPECT_NE(result.out.find("Connexion OBD établie.\nRégime (tr/mn) : 750\n"), std::string::npos)
      << result.out;
  EXPECT_EQ(result.err, "");
}

// Nothing listens: the refusal alone, as for a serial device that cannot be opened.
TEST_P(TcpPortCommand, RefusedConnectionFailsWithItsMessage) {
  const std::string where = "127.0.0.1:" + std::to_string(FreePort());
  const ProcessResult result = RunProcess(KELVRA_CLI_PATH, Poll("tcp://" + where, "1"), {});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "Erreur : Connexion refusée par " + where +
                            " : rien n'écoute sur ce port. Vérifiez l'adresse et le port de "
                            "l'adaptateur Wi-Fi.\n");
}

// The adapter drops the connection in the middle of the polling: the command ends with why.
TEST_P(TcpPortCommand, LostConnectionEndsThePolling) {
  auto child = std::async(std::launch::async, [&] {
    return RunProcess(KELVRA_CLI_PATH, Poll(server.PortName(), "60"), {});
  });
  // Waits for ten requests, or gives up after 20 s, so the drop happens in the middle of polling
  // rather than during connection.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (car.RequestsSeen() < 10 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  server.DropClient();
  const ProcessResult result = child.get();
  EXPECT_EQ(result.exitCode, 1) << result.out;
  EXPECT_EQ(result.err,
            "Le port s'est fermé avant la fin : Connexion perdue avec l'adaptateur Wi-Fi " +
                server.PortName().substr(6) + " (fermée par l'adaptateur).\n");
}

INSTANTIATE_TEST_SUITE_P(Ports, TcpPortCommand, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OwnPort" : "Component"; });

}  // namespace
}  // namespace kelvra::test
