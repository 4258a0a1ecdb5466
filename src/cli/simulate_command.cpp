/*
 * Parses the simulate options, loads the car file and the coast-down overrides into the
 * pseudo-terminal options, then starts a PtySimulator and, with --tcp, a TcpRelay in front of it.
 * A Console turns each stdin line into a call on the simulator or the relay and prints a reply.
 * Serve polls stdin and a self-pipe fed by the SIGINT/SIGTERM handler, so either one can end the
 * loop. SignalWatch is built before the simulator and restores the previous handlers when it goes
 * out of scope, and the relay is stopped before the simulator it was built on.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "cli/checked_option.h"
#include "cli/commands.h"
#include "common/errors.h"
#include "common/number_text.h"
#include "common/truncation.h"
#include "link/tcp_address.h"
#include "simulator/car_file.h"
#include "simulator/pty_simulator.h"
#include "simulator/tcp_relay.h"

namespace kelvra::cli {

namespace {

using simulator::InterfaceKind;

// The command summary added to the error for an unknown stdin command; it names every command
// Console::Execute accepts.
constexpr std::string_view kStdinCommands =
    "pull RAPPORT [RÉGIME], hold RAPPORT KM/H, coast KM/H [retour], sprint, idle, drop, garble, "
    "buserror, canerror, "
    "hangup, "
    "resume, status, quit";
// The engine speed a pull starts from when the command gives no RÉGIME.
constexpr double kDefaultPullRpm = 1500;

// The parsed command line: the simulator options proper, plus what RunSimulate applies after
// parsing, which is the car file, the TCP address and the coast-down overrides.
struct SimulateOptions {
  simulator::PtyOptions pty;
  std::string carFile;
  // Where to serve the car as a Wi-Fi adapter does, besides its pseudo-terminal.
  std::optional<link::TcpAddress> tcp;
  // The coast-down's wind (m/s, against the car on the outward run) and slope (%).
  std::optional<double> coastWindMs;
  // Left empty, these keep the car's own values, whether they come from the car file or from the
  // defaults.
  std::optional<double> coastSlopePercent;
};

// A real number within ±limit for an option.
auto RealOption(std::optional<double>& target, double limit, const char* what) {
  // The lambda keeps a reference to target, so the optional must outlive the reader. The negated
  // comparison also refuses NaN. For example, --coast-slope 12 with limit 10 prints the allowed
  // range and fails.
  return [&target, limit, what](const std::string& text, std::ostream& err) {
    double value = 0;
    if (!TryParseReal(text, value) || !(std::abs(value) <= limit)) {
      err << what << " invalide : " << text << " (de " << -limit << " à " << limit << ")\n";
      return false;
    }
    target = value;
    return true;
  };
}

// Fills a SimulateOptions through OptionReader: each option writes straight into a field through a
// reference held by its lambda. Returns nullopt when Read fails; Read is given invocation.err for
// its messages.
std::optional<SimulateOptions> ParseOptions(const Invocation& invocation) {
  SimulateOptions parsed;
  simulator::PtyOptions& options = parsed.pty;
  simulator::ResponderOptions& responder = options.responder;
  // Adapter for Integer options that stores the range-checked count as std::chrono::milliseconds
  // in the held target; for example, --latency 250 sets options.latency to 250 ms.
  auto milliseconds = [](auto& target) {
    return [&target](std::int32_t value) { target = std::chrono::milliseconds(value); };
  };
  OptionReader reader("simulate");
  reader
      .Choice<InterfaceKind>("--interface",
                             {{"elm327", InterfaceKind::Elm327},
                              {"elm323", InterfaceKind::Elm323},
                              {"mobydic", InterfaceKind::Mobydic}},
                             responder.kind, "Interface inconnue", "elm327, elm323 ou mobydic")
      .Integer("--latency", 0, 60000, milliseconds(options.latency))
      .Choice<int>(
          "--baud",
          {{"0", 0}, {"9600", 9600}, {"38400", 38400}, {"115200", 115200}, {"500000", 500000}},
          options.baudRate, "Vitesse non prise en charge", "0, 9600, 38400, 115200 ou 500000")
      .Text("--car", parsed.carFile)
      .Text("--link", options.linkPath)
      .Integer("--ecu-latency", 0, 60000, milliseconds(responder.timing.ecuLatency))
      // AT ST counts in 4 ms steps, up to FF.
      .Integer("--adapter-timeout", 4, 1020, milliseconds(responder.timing.timeout))
      .Choice<simulator::ChipVersion>("--chip",
                                      {{"v1.5", simulator::ChipVersion::V15},
                                       {"v1.2", simulator::ChipVersion::V12},
                                       {"clone", simulator::ChipVersion::Clone}},
                                      responder.version, "Puce inconnue", "v1.5, v1.2 ou clone")
      .Value("--protocol",
             [&](const std::string& protocol, std::ostream& err) {
               // Only one digit from 1 to 9 passes, and the character itself is stored, not its
               // numeric value: --protocol 6 stores '6'.
               if (protocol.size() != 1 || protocol[0] < '1' || protocol[0] > '9') {
                 err << "Protocole inconnu : " << protocol << " (1 à 9, comme AT SP)\n";
                 return false;
               }
               responder.protocol = protocol[0];
               return true;
             })
      .Value("--tcp",
             [&](const std::string& where, std::ostream& err) {
               // The result is assigned even when parsing fails, so tcp is empty then, and the
               // reader gets that same failure as the return value.
               parsed.tcp = link::ParseTcpAddress(where, true);
               if (!parsed.tcp) {
                 err << "Adresse d'écoute invalide : " << where
                     << " (HÔTE:PORT, par exemple 127.0.0.1:35000 ; port 0 : un port libre)\n";
               }
               return parsed.tcp.has_value();
             })
      .Choice<simulator::PackedRequests>("--packed",
                                         {{"oui", simulator::PackedRequests::Answered},
                                          {"nodata", simulator::PackedRequests::NoData},
                                          {"refus", simulator::PackedRequests::Refused}},
                                         responder.packed, "Réponse inconnue",
                                         "oui, nodata ou refus")
      .Value("--coast-wind", RealOption(parsed.coastWindMs, 40, "Vent (m/s)"))
      .Value("--coast-slope", RealOption(parsed.coastSlopePercent, 10, "Pente (%)"))
      .Flag("--no-searching", responder.searchReport, false);
  // On failure the messages have already been written; RunSimulate turns nullopt into kExitUsage.
  if (!reader.Read(invocation.arguments, invocation.err))
    return std::nullopt;
  return parsed;
}

// Display name for the ready line. The empty return is reached only for a value outside the three
// enumerators.
std::string_view KindName(InterfaceKind kind) {
  switch (kind) {
    case InterfaceKind::Elm327:
      return "ELM327";
    case InterfaceKind::Elm323:
      return "ELM323";
    case InterfaceKind::Mobydic:
      return "mOByDic";
  }
  return "";
}

// SIGINT and SIGTERM end the simulation through a pipe, so the main loop can wait for them and
// for stdin at once.
int gSignalPipe[2] = {-1, -1};

// Calls write, which is async-signal-safe, on the non-blocking write end. When the pipe is full
// the byte is dropped instead of blocking the handler, and the byte already waiting still wakes
// the loop, so the result is ignored.
void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
}

// Owns the signal pipe and the SIGINT/SIGTERM handlers for as long as it lives. The pipe is the
// global gSignalPipe, shared by every instance, because OnSignal can reach only globals.
class SignalWatch {
 public:
  SignalWatch() {
    if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
      throw Error("Simulateur : tube de signaux impossible");
    // sa_flags stays zero here, so SA_RESTART is not set and a signal can interrupt poll with
    // EINTR, which Serve retries.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &previousInt_);
    ::sigaction(SIGTERM, &action, &previousTerm_);
  }
  // The handlers are restored before the pipe is closed, so OnSignal is no longer installed when
  // its descriptor goes away.
  ~SignalWatch() {
    ::sigaction(SIGINT, &previousInt_, nullptr);
    ::sigaction(SIGTERM, &previousTerm_, nullptr);
    ::close(gSignalPipe[0]);
    ::close(gSignalPipe[1]);
    gSignalPipe[0] = gSignalPipe[1] = -1;
  }
  // The read end that Serve polls; it becomes readable once a handled signal has arrived.
  int fd() const { return gSignalPipe[0]; }

 private:
  struct sigaction previousInt_ {};
  struct sigaction previousTerm_ {};
};

// The commands read on stdin, one per line.
class Console {
 public:
  // Holds references only: the simulator, the options and the streams must outlive the console.
  // relay is null when there is no TCP server.
  Console(simulator::PtySimulator& simulator, simulator::TcpRelay* relay,
          const simulator::PtyOptions& options, const Invocation& invocation)
      : simulator_(simulator),
        relay_(relay),
        options_(options),
        out_(invocation.out),
        err_(invocation.err) {}

  // Where the program should connect: one line for people, then lines for scripts.
  void AnnounceReady() {
    // The first line names the TCP port when a relay serves, else the simulator's path. PTY=
    // always follows, LINK= only when --link was given, and TCP= only with a relay.
    const std::string slave = simulator_.SlavePath();
    out_ << "Simulateur " << KindName(options_.responder.kind) << " prêt sur "
         << (relay_ != nullptr ? relay_->PortName() : simulator_.Path()) << '\n'
         << "PTY=" << slave << '\n';
    if (!options_.linkPath.empty())
      out_ << "LINK=" << options_.linkPath << '\n';
    if (relay_ != nullptr)
      out_ << "TCP=" << relay_->PortName() << '\n';
    out_.flush();
  }

  // false when the line asks to stop.
  bool Execute(const std::string& line) {
    // The first word picks the command; the rest of the stream is left for Pull, Hold and Coast to
    // read their arguments from.
    std::istringstream words(line);
    std::string command;
    words >> command;
    // An Error from the simulator or the relay is printed and true is still returned, so a failing
    // command never ends the simulation; only quit returns false.
    try {
      // A blank or whitespace-only line does nothing.
      if (command.empty()) {
        return true;
      } else if (command == "quit") {
        return false;
      } else if (command == "pull") {
        Pull(words);
      } else if (command == "hold") {
        Hold(words);
      } else if (command == "coast") {
        Coast(words);
      } else if (command == "sprint") {
        simulator_.StartStandingStart();
        Say("Départ arrêté à pleine charge, rapports passés à la zone rouge");
      } else if (command == "idle") {
        simulator_.SetIdle();
        Say("Ralenti");
      } else if (command == "drop") {
        simulator_.DropNextAnswer();
        Say("La prochaine réponse sera perdue");
      } else if (command == "garble") {
        simulator_.GarbleNextAnswer();
        Say("La prochaine réponse sera brouillée");
      } else if (command == "buserror" || command == "canerror") {
        const bool can = command == "canerror";
        simulator_.InjectBusReport(can ? simulator::BusReport::CanError
                                       : simulator::BusReport::BusError);
        Say(std::string("La prochaine requête OBD recevra ") + (can ? "CAN ERROR" : "BUS ERROR"));
      } else if (command == "hangup" && relay_ != nullptr) {
        // As a Wi-Fi adapter that drops its client: the next connection is served again.
        relay_->DropClient();
        Say("Connexion TCP coupée");
      } else if (command == "hangup") {
        // The relay branch comes first: with --tcp, hangup drops the TCP client and never reaches
        // simulator_.HangUp.
        simulator_.HangUp();
        Say("Ligne coupée");
      } else if (command == "resume") {
        simulator_.Resume();
        // The ready lines are printed again so that a script can read PTY= once more.
        AnnounceReady();
      } else if (command == "status") {
        Status();
      } else {
        // std::endl flushes, so errors reach the reader in order with the replies.
        err_ << "Commande inconnue : " << command << " (" << kStdinCommands << ")" << std::endl;
      }
    } catch (const Error& error) {
      err_ << error.what() << std::endl;
    }
    return true;
  }

 private:
  // Each reply is flushed at once, so a script reading stdout sees it before it sends the next
  // command.
  void Say(const std::string& text) { out_ << text << std::endl; }

  // Reads the gear, then an optional engine speed. 'pull 3' starts in third from 1500, 'pull 3
  // 2000' starts from 2000, and 'pull x' prints the usage and changes nothing.
  void Pull(std::istringstream& words) {
    std::string gearText, rpmText;
    words >> gearText >> rpmText;
    std::int32_t gear = 0;
    double rpm = kDefaultPullRpm;
    // A missing speed keeps the default, but a speed that is present and cannot be parsed is
    // refused.
    if (!TryParseInteger(gearText, gear) || (!rpmText.empty() && !TryParseReal(rpmText, rpm))) {
      err_ << "Usage : pull RAPPORT [RÉGIME]" << std::endl;
      return;
    }
    simulator_.StartPull(gear, rpm);
    Say("Tirage à pleine charge en " + std::to_string(gear) + "e depuis " + FormatGeneral(rpm) +
        " tr/mn");
  }

  // A steady drive, for calibrating a gear's speed at 1000 tr/mn.
  void Hold(std::istringstream& words) {
    // Gear and speed are both required; 'hold 4 50' holds fourth gear at 50 km/h.
    std::string gearText, speedText;
    words >> gearText >> speedText;
    std::int32_t gear = 0;
    double kmh = 0;
    if (!TryParseInteger(gearText, gear) || !TryParseReal(speedText, kmh)) {
      err_ << "Usage : hold RAPPORT KM/H" << std::endl;
      return;
    }
    simulator_.HoldSpeed(gear, kmh);
    Say("Vitesse stabilisée en " + std::to_string(gear) + "e à " + FormatGeneral(kmh) + " km/h");
  }

  // A coast-down in neutral; "retour" runs it the other way, against the slope and wind.
  void Coast(std::istringstream& words) {
    // Only the word retour may follow the speed: 'coast 90' runs outward, 'coast 90 retour' passes
    // true to StartCoast, and 'coast 90 back' prints the usage.
    std::string speedText, direction;
    words >> speedText >> direction;
    double kmh = 0;
    if (!TryParseReal(speedText, kmh) || (!direction.empty() && direction != "retour")) {
      err_ << "Usage : coast KM/H [retour]" << std::endl;
      return;
    }
    simulator_.StartCoast(kmh, !direction.empty());
    Say("Roue libre au point mort depuis " + FormatGeneral(kmh) + " km/h" +
        (direction.empty() ? "" : " (retour)"));
  }

  void Status() {
    // The engine speed is cut to a whole number and the speed to one decimal (87.46 gives 87.4).
    // The TCP client part appears only with a relay, and the sprint time, rounded to milliseconds
    // (7.12345 gives 7.123), appears only when SprintTimeTo returns a value.
    const simulator::SimulatorStatus status = simulator_.Status();
    out_ << "Régime " << TruncToInt64(status.rpm) << " tr/mn, vitesse "
         << FormatGeneral(std::trunc(status.speedKmh * 10) / 10) << " km/h, rapport " << status.gear
         << ", requêtes " << status.requests << ", réponses " << status.answers << ", ligne "
         << (status.lineUp ? "ouverte" : "coupée");
    if (relay_ != nullptr)
      out_ << ", client TCP " << (relay_->ClientConnected() ? "connecté" : "absent");
    // The model's own 0-100 km/h time once a standing start got there.
    if (const auto sprint = simulator_.SprintTimeTo(100))
      out_ << ", 0-100 km/h en " << FormatGeneral(std::round(*sprint * 1000) / 1000) << " s";
    out_ << std::endl;
  }

  // References, not copies: each command acts on the live simulator and reads the current options.
  simulator::PtySimulator& simulator_;
  simulator::TcpRelay* relay_;
  const simulator::PtyOptions& options_;
  std::ostream& out_;
  std::ostream& err_;
};

// Serves until "quit", a signal, or the end of stdin. A stdin that is at its end from the start
// (</dev/null, a background job) carries no commands: then only a signal ends the simulation.
void Serve(Console& console, int signalFd, std::ostream& err) {
  // commandsOpen stops stdin from being polled after an input that ended with nothing read.
  // anyInput separates that case from a stream that carried commands and then ended, which ends
  // serving. pending holds the bytes after the last newline until their line is complete.
  bool commandsOpen = true;
  bool anyInput = false;
  std::string pending;
  for (;;) {
    // poll skips an entry with a negative descriptor, so once stdin is given up only the signal
    // pipe is watched.
    pollfd watch[2] = {{signalFd, POLLIN, 0}, {commandsOpen ? STDIN_FILENO : -1, POLLIN, 0}};
    // EINTR from a signal arriving during poll is retried, and the byte in the pipe wakes the next
    // poll. Any other poll error ends serving.
    if (::poll(watch, 2, -1) < 0) {
      if (errno == EINTR)
        continue;
      return;
    }
    // The signal pipe is checked first, so a signal wins over waiting stdin input; its byte is
    // left unread.
    if ((watch[0].revents & POLLIN) != 0)
      return;
    // Any nonzero revents, POLLHUP or POLLERR included, goes on to read, which then reports the
    // end or the error.
    if (watch[1].revents == 0)
      continue;
    char bytes[1024];
    const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (count < 0 && errno == EINTR)
      continue;
    // End of input (0) or a read error: a last line with no newline is still run, so printf
    // 'status' piped in runs status before stopping.
    if (count <= 0) {
      if (!pending.empty() && !console.Execute(pending))
        return;
      // Stdin carried commands and has now ended, so serving stops as it would on quit.
      if (anyInput)
        return;
      // Stdin was empty from the start: it is no longer watched, and only a signal can end the
      // loop.
      commandsOpen = false;
      err << "Pas de commandes sur l'entrée standard : arrêt par SIGINT ou SIGTERM." << std::endl;
      continue;
    }
    anyInput = true;
    pending.append(bytes, static_cast<size_t>(count));
    // Each complete line is run in order, with a CR before the newline dropped so that CRLF input
    // works. For example, pending 'idle\r\nsta' runs idle and keeps 'sta'.
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
      std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (line.ends_with('\r'))
        line.pop_back();
      if (!console.Execute(line))
        return;
    }
  }
}

}  // namespace

// Runs the simulated car on a pseudo-terminal, and with --tcp behind a TCP server as a Wi-Fi
// adapter does, driven by commands on stdin.
int RunSimulate(const Invocation& invocation) {
  // Bad options give kExitUsage before anything is started.
  auto parsed = ParseOptions(invocation);
  if (!parsed)
    return kExitUsage;
  simulator::PtyOptions& options = parsed->pty;
  try {
    // The car file replaces the default car first, so --coast-wind and --coast-slope override its
    // values and not the other way round.
    if (!parsed->carFile.empty())
      options.car = simulator::LoadCarFile(parsed->carFile);
    if (parsed->coastWindMs)
      options.car.coastWindMs = *parsed->coastWindMs;
    if (parsed->coastSlopePercent)
      options.car.coastSlopePercent = *parsed->coastSlopePercent;
    // Declared before the simulator and the relay, so it is destroyed after them and the handlers
    // are restored last, on success and on an Error alike.
    SignalWatch signals;
    simulator::PtySimulator simulator(options);
    simulator.Start();
    std::unique_ptr<simulator::TcpRelay> relay;
    // relay is declared after simulator, so when an exception leaves the try block it is destroyed
    // first.
    if (parsed->tcp) {
      relay =
          std::make_unique<simulator::TcpRelay>(simulator, parsed->tcp->host, parsed->tcp->port);
      relay->Start();
    }
    Console console(simulator, relay.get(), options, invocation);
    console.AnnounceReady();
    Serve(console, signals.fd(), invocation.err);
    // Stopped in the reverse order of starting: the relay before the simulator it was built on.
    if (relay)
      relay->Stop();
    simulator.Stop();
  } catch (const Error& error) {
    // An Error from loading, starting or serving ends here with kExitFailure, after the objects in
    // the try block have been destroyed.
    invocation.err << error.what() << std::endl;
    return kExitFailure;
  }
  invocation.out << "Simulateur arrêté" << std::endl;
  return kExitOk;
}

}  // namespace kelvra::cli
