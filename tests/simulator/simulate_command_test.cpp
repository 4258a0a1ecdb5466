/*
 * Runs the command-line tool's simulate command as a child process and checks it end to end. Each
 * test learns where the simulator serves (a pty, a symlink or a TCP port) from its
 * machine-readable "KEY=value" stdout lines. It then talks to the adapter there while sending
 * console commands on stdin and reading the replies on stdout and errors on stderr. TcpClient is a
 * small blocking loopback client whose reads give up after a timeout.
 */
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "cli_process.h"
#include "serial_client.h"
#include "support/temp_folder.h"

namespace kelvra::simulator::test {
namespace {

namespace fs = std::filesystem;

// Reads stdout up to the machine-readable line that starts with key, and returns its value.
std::string ValueOf(CliProcess& cli, const std::string& key) {
  // Stops at the first matching line; lines before it are consumed and lost. If ReadLine yields
  // nothing (timeout or end of output), "" comes back, so the caller's assertion shows the empty
  // value.
  while (const auto line = cli.ReadLine()) {
    if (line->starts_with(key + "="))
      return line->substr(key.size() + 1);
  }
  return "";
}

TEST(SimulateCommand, ServesThePtyAndObeysCommandsOnStdin) {
  CliProcess cli(
      KELVRA_CLI_PATH,
      {"simulate", "--interface", "elm323", "--latency", "0", "--baud", "0", "--no-searching"},
      true);
  // The pty path is printed before serving starts, so the port can only be opened after this line
  // has been read.
  const std::string path = ValueOf(cli, "PTY");
  ASSERT_TRUE(path.starts_with("/dev/")) << path;
  SerialClient port(path);
  // The three requests go in a single write. Each ReadUntilPrompt below takes exactly one answer
  // up to its '>', so the answers are checked in order. The first two are echoed; the third is
  // not, because ate0 has switched echo off.
  ASSERT_TRUE(port.Write("atz\rate0\r010c\r"));
  EXPECT_EQ(port.ReadUntilPrompt(), "atz\r\r\rELM323 v2.0\r\r>");
  EXPECT_EQ(port.ReadUntilPrompt(), "ate0\rOK\r\r>");
  EXPECT_EQ(port.ReadUntilPrompt(), "41 0C 0B B8 \r\r>");  // no bus init report

  // Console commands answer on stdout and report mistakes on stderr; the test reads each reply
  // before sending the next command.
  cli.WriteLine("pull 2 3000");
  EXPECT_EQ(cli.ReadLine(), "Tirage à pleine charge en 2e depuis 3000 tr/mn");
  cli.WriteLine("status");
  const std::string status = cli.ReadLine().value_or("");
  // The count of answers sent may still lag behind the bytes just read: not checked here.
  EXPECT_TRUE(status.starts_with("Régime ")) << status;
  // "requêtes 3" counts the three requests written to the port above.
  EXPECT_NE(status.find("rapport 2, requêtes 3, réponses "), std::string::npos) << status;
  EXPECT_TRUE(status.ends_with("ligne ouverte")) << status;
  cli.WriteLine("pull 8");
  EXPECT_EQ(cli.ReadErrorLine(), "Rapport inexistant : 8");
  cli.WriteLine("hold 3 50");
  EXPECT_EQ(cli.ReadLine(), "Vitesse stabilisée en 3e à 50 km/h");
  ASSERT_TRUE(port.Write("010d\r"));
  EXPECT_EQ(port.ReadUntilPrompt(), "41 0D 32 \r\r>");
  cli.WriteLine("hold 3");
  EXPECT_EQ(cli.ReadErrorLine(), "Usage : hold RAPPORT KM/H");
  cli.WriteLine("quit");
  EXPECT_EQ(cli.ReadLine(), "Simulateur arrêté");
  // quit must end the process with status 0.
  EXPECT_EQ(cli.Wait(), 0);
}

// Started in the background with nothing on stdin, it serves until it is told to stop.
TEST(SimulateCommand, WithoutCommandsRunsUntilASignal) {
  const testing::TempFolder folder("sim");
  const std::string link = folder.File("obd");
  CliProcess cli(KELVRA_CLI_PATH,
                 {"simulate", "--interface", "mobydic", "--latency", "0", "--link", link}, false);
  // The simulator reports the same link path it was given.
  EXPECT_EQ(ValueOf(cli, "LINK"), link);
  // This message appears only because the child was started without commands on stdin.
  EXPECT_EQ(cli.ReadErrorLine(),
            "Pas de commandes sur l'entrée standard : arrêt par SIGINT ou "
            "SIGTERM.");
  SerialClient port(link);
  ASSERT_TRUE(port.Write("\x05"));
  // The expected reply is built with an explicit length of 3 because it holds a zero byte, which
  // would end a C string early.
  EXPECT_EQ(port.ReadBytes(3), std::string("\x05\x00\x01", 3));
  cli.Signal(SIGTERM);
  EXPECT_EQ(cli.Wait(), 0);
  // symlink_status looks at the link itself, not its target, so this also fails if a dangling link
  // is left behind.
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

// A program's connection to the simulator's TCP server on the loopback address.
class TcpClient {
 public:
  explicit TcpClient(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Only the connect result is kept; callers check Connected() before using the client.
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~TcpClient() { ::close(fd_); }
  bool Connected() const { return connected_; }
  bool Write(const std::string& bytes) const {
    // MSG_NOSIGNAL makes a send to a closed peer fail instead of raising SIGPIPE in the test
    // process. The result is true only if one send call took every byte.
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  }
  // Up to and with the next prompt; what came when the connection ends or 5 s pass without one.
  std::string ReadUntilPrompt() {
    std::string text;
    // Reads one byte at a time so it never consumes bytes past the prompt; the next call starts
    // exactly on the next answer.
    while (text.empty() || text.back() != '>') {
      pollfd watch{fd_, POLLIN, 0};
      char byte = 0;
      // The 5 s limit applies to each byte, not to the whole answer. A timeout, an error or the
      // peer closing (recv returns 0) all end the read with the "<fin>" marker.
      if (::poll(&watch, 1, 5000) <= 0 || ::recv(fd_, &byte, 1, 0) != 1)
        return text + "<fin>";
      text += byte;
    }
    return text;
  }
  // Whatever comes within ms.
  std::string ReadFor(int ms) {
    std::string text;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      pollfd watch{fd_, POLLIN, 0};
      char bytes[256];
      // The remaining time is worked out again on every pass, so several reads still end together
      // at the deadline.
      if (left.count() <= 0 || ::poll(&watch, 1, static_cast<int>(left.count())) <= 0)
        return text;
      const ssize_t count = ::recv(fd_, bytes, sizeof bytes, 0);
      // recv returning 0 means the peer closed the connection, which is marked "<fin>" just as in
      // ReadUntilPrompt.
      if (count <= 0)
        return text + "<fin>";
      text.append(bytes, static_cast<size_t>(count));
    }
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

// A client floods the adapter with requests and leaves without reading the answers: the next one
// starts on an empty line, and the first bytes it gets answer its own first request.
TEST(SimulateCommand, ANewTcpClientStartsOnAnEmptyLine) {
  // A 5 ms latency at 38400 baud keeps most of the 3000 answers unsent when the flood client
  // leaves.
  CliProcess cli(
      KELVRA_CLI_PATH,
      {"simulate", "--latency", "5", "--baud", "38400", "--no-searching", "--tcp", "127.0.0.1:0"},
      true);
  const std::string name = ValueOf(cli, "TCP");
  ASSERT_TRUE(name.starts_with("tcp://127.0.0.1:")) << name;
  const int port = std::stoi(name.substr(name.rfind(':') + 1));
  {
    TcpClient flood(port);
    ASSERT_TRUE(flood.Connected());
    std::string requests = "ate0\r";
    for (int i = 0; i < 3000; ++i)
      requests += "010c\r";
    ASSERT_TRUE(flood.Write(requests));
    EXPECT_EQ(flood.ReadUntilPrompt(), "ate0\rOK\r\r>");
    EXPECT_EQ(flood.ReadUntilPrompt(), "41 0C 0B B8 \r\r>");
  }
  TcpClient next(port);
  ASSERT_TRUE(next.Connected());
  // Nothing may reach the new client before it asks: no queued answers from the flood.
  EXPECT_EQ(next.ReadFor(500), "");
  ASSERT_TRUE(next.Write("atz\r"));
  // The reply has no "atz" echo because the flood's ate0 still holds on the same chip.
  EXPECT_EQ(next.ReadUntilPrompt(), "\r\rELM327 v1.5\r\r>");
  // Nothing trails the answer to this client's own request.
  EXPECT_EQ(next.ReadFor(200), "");
  cli.WriteLine("quit");
  EXPECT_EQ(cli.ReadLine(), "Simulateur arrêté");
  EXPECT_EQ(cli.Wait(), 0);
}

// As a Wi-Fi adapter: one client at a time, the newest, on the same chip (which keeps its
// settings, as behind a pty opened again); "hangup" drops the connection, the server listens on.
TEST(SimulateCommand, ServesTcpClientsOneAtATime) {
  CliProcess cli(
      KELVRA_CLI_PATH,
      {"simulate", "--latency", "0", "--baud", "0", "--no-searching", "--tcp", "127.0.0.1:0"},
      true);
  const std::string name = ValueOf(cli, "TCP");
  ASSERT_TRUE(name.starts_with("tcp://127.0.0.1:")) << name;
  const int port = std::stoi(name.substr(name.rfind(':') + 1));
  // Listening on port 0 must still report the real port that was bound.
  ASSERT_GT(port, 0);
  {
    TcpClient first(port);
    ASSERT_TRUE(first.Connected());
    ASSERT_TRUE(first.Write("ate0\r010c\r"));
    EXPECT_EQ(first.ReadUntilPrompt(), "ate0\rOK\r\r>");
    EXPECT_EQ(first.ReadUntilPrompt(), "41 0C 0B B8 \r\r>");
    TcpClient second(port);  // takes the first one's place
    // The second connection takes the chip, so the first client sees its connection end.
    EXPECT_EQ(first.ReadUntilPrompt(), "<fin>");
    ASSERT_TRUE(second.Write("010c\r"));
    EXPECT_EQ(second.ReadUntilPrompt(), "41 0C 0B B8 \r\r>");
    cli.WriteLine("hangup");
    EXPECT_EQ(cli.ReadLine(), "Connexion TCP coupée");
    EXPECT_EQ(second.ReadUntilPrompt(), "<fin>");
  }
  // After a hangup the server still accepts a new client.
  TcpClient third(port);
  ASSERT_TRUE(third.Write("atz\r"));
  // Again no echo: the first client's ate0 survives both the takeover and the hangup.
  EXPECT_EQ(third.ReadUntilPrompt(), "\r\rELM327 v1.5\r\r>");
  cli.WriteLine("status");
  EXPECT_TRUE(cli.ReadLine().value_or("").ends_with("ligne ouverte, client TCP connecté"));
  cli.WriteLine("quit");
  EXPECT_EQ(cli.ReadLine(), "Simulateur arrêté");
  EXPECT_EQ(cli.Wait(), 0);
}

TEST(SimulateCommand, RefusesWrongOptionsAndCars) {
  const testing::TempFolder folder("sim");
  const std::string badCar = folder.File("bad-car.ini");
  // A car file whose mass is not a number; it must be refused with a message naming the key.
  std::ofstream(badCar) << "[voiture]\nmasse=beaucoup\n";
  // Each case gives the arguments, the expected exit status (2 for bad options, 1 for a bad car
  // file) and a substring of the first stderr line.
  const struct {
    std::vector<std::string> arguments;
    int status;
    const char* message;
  } cases[] = {
      {{"simulate", "--interface", "elm329"}, 2, "Interface inconnue : elm329"},
      {{"simulate", "--baud", "19200"}, 2, "Vitesse non prise en charge : 19200"},
      {{"simulate", "--latency", "-5"}, 2, "Valeur invalide pour --latency : -5"},
      {{"simulate", "--port"}, 2, "Argument inattendu pour simulate : --port"},
      {{"simulate", "--tcp", "127.0.0.1"}, 2, "Adresse d'écoute invalide : 127.0.0.1"},
      {{"simulate", "--chip", "v1.3"}, 2, "Puce inconnue : v1.3"},
      {{"simulate", "--adapter-timeout", "2000"}, 2, "Valeur invalide pour --adapter-timeout"},
      {{"simulate", "--protocol", "A"}, 2, "Protocole inconnu : A"},
      {{"simulate", "--car", badCar}, 1, "clé masse"},
      {{"simulate", "--car", "/nonexistent/car.ini"}, 1, "introuvable"},
  };
  for (const auto& c : cases) {
    CliProcess cli(KELVRA_CLI_PATH, c.arguments, false);
    const std::string message = cli.ReadErrorLine().value_or("");
    // Matches a substring only, so the messages may carry more detail; the full line is printed on
    // failure.
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_EQ(cli.Wait(), c.status) << message;
  }
}

}  // namespace
}  // namespace kelvra::simulator::test
