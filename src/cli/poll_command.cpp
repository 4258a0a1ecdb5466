#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "cli/checked_option.h"
#include "cli/commands.h"
#include "cli/link_session.h"
#include "common/errors.h"
#include "common/file_access.h"
#include "common/number_text.h"
#include "diagnostics/diagnostics_events.h"
#include "diagnostics/live_diagnostics.h"
#include "diagnostics/pid_table.h"

namespace kelvra::cli {

namespace {

struct PollOptions {
  LinkOptions link;
  std::vector<int> rows;
  int seconds = 10;
  std::string log;
};

std::string KnownPids() {
  std::string list;
  for (const diagnostics::PidRow& row : diagnostics::PidTable())
    list += (list.empty() ? "" : ", ") + std::string(row.code);
  return list;
}

// "010C,010d": rows of the PID table, in the table's order, each once.
std::optional<std::vector<int>> ParsePids(const std::string& text, std::ostream& err) {
  std::vector<bool> wanted(diagnostics::kPidCount, false);
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    std::string code = text.substr(start, comma == std::string::npos ? comma : comma - start);
    for (char& c : code)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    int found = -1;
    for (int row = 0; row < diagnostics::kPidCount; ++row) {
      if (diagnostics::PidTable()[row].code == code)
        found = row;
    }
    if (found < 0) {
      err << "PID inconnu : " << code << " (connus : " << KnownPids() << ")\n";
      return std::nullopt;
    }
    wanted[found] = true;
    if (comma == std::string::npos)
      break;
    start = comma + 1;
  }
  std::vector<int> rows;
  for (int row = 0; row < diagnostics::kPidCount; ++row) {
    if (wanted[row])
      rows.push_back(row);
  }
  return rows;
}

OptionReader Options(PollOptions& options) {
  OptionReader reader("poll");
  AddLinkOptions(reader, options.link);
  reader
      .Value("--pids",
             [&](const std::string& text, std::ostream& err) {
               auto rows = ParsePids(text, err);
               if (rows)
                 options.rows = std::move(*rows);
               return rows.has_value();
             })
      .Integer("--seconds", 1, kMaxOptionSeconds, options.seconds)
      .Text("--log", options.log)
      .Require([&] { return !options.link.port.empty() && !options.rows.empty(); },
               "--port et --pids sont obligatoires");
  return reader;
}

// The engine's answers only fill the trace: the console shows the link's steps and the values.
bool ShownOnConsole(const std::string& line) {
  return line.find(" : ANSW") == std::string::npos && line.find(" : NODATA") == std::string::npos;
}

}  // namespace

// Polls the chosen PIDs in rotation as the tab "Diagnostique" does, prints each decoded row as
// its display line and writes the diagnostic log when asked.
int RunPoll(const Invocation& invocation) {
  PollOptions options;
  if (!Options(options).Read(invocation.arguments, invocation.err))
    return kExitUsage;
  // Refused before the link is made: the log must not be the vehicle store, a folder or a file
  // that cannot be written. Its error ends the command with its message (see RunCommandLine).
  if (!options.log.empty())
    CheckWritable(options.log);

  LinkSession session(invocation);
  link::LinkCore& station = session.station;
  form::Services& services = session.services;
  diagnostics::LiveDiagnostics live(station.engine, station.handler, services);
  diagnostics::DiagnosticDisplay& display = live.display;
  // Each decoded value, as the window's display label shows it.
  struct Printer : diagnostics::DiagnosticsListener {
    explicit Printer(std::ostream& out) : out(out) {}
    void ValueDecoded(const diagnostics::DecodedValue& value) override {
      out << diagnostics::DisplayLineOf(value) << std::endl;
      ++decoded;
    }
    std::ostream& out;
    int decoded = 0;
  } printer(invocation.out);
  live.AddListener(&printer);
  struct Detach {
    diagnostics::LiveDiagnostics& live;
    diagnostics::DiagnosticsListener* listener;
    ~Detach() { live.RemoveListener(listener); }
  } detach{live, &printer};
  const int& decoded = printer.decoded;
  // A log that could not be written fails the command, after the message the window shows.
  bool logFailed = false;
  display.onLogError = [&, report = display.onLogError](const std::string& message) {
    logFailed = true;
    if (report)
      report(message);
  };
  QTimer stopAfter;
  stopAfter.setSingleShot(true);
  QObject::connect(&stopAfter, &QTimer::timeout, [&] {
    services.Dispatch([&] {
      if (station.state.diagDisplayOn)
        display.ToggleVisualisation();
      display.CloseDiagLog();
    });
    invocation.out << "Réponses décodées : " << decoded << std::endl;
    if (logFailed) {
      session.Finish(kExitFailure);
    } else if (decoded > 0) {
      session.Finish(kExitOk);
    } else {
      session.Fail("Liaison OBD établie, mais aucune réponse décodée en " +
                   std::to_string(options.seconds) + " s" + session.UnusableNote() + '.');
    }
  });
  session.Echo(link::TraceChannel::State, ShownOnConsole);

  SessionHooks hooks;
  hooks.online = [&] {
    if (!options.log.empty()) {
      try {
        display.OpenDiagLogAt(options.log);
      } catch (const Error& error) {
        session.Fail(error.what());
        return;
      }
    }
    diagnostics::RowSelection rows{};
    for (int row : options.rows)
      rows[row] = true;
    display.SetCheckedRows(rows);
    stopAfter.start(options.seconds * 1000);
    display.ToggleVisualisation();
  };
  // Once polling, the command ends on its own clock.
  hooks.timedOutOnline = [&]() -> std::optional<std::string> {
    if (stopAfter.isActive())
      return std::nullopt;
    return "Liaison OBD établie, mais la lecture n'a pas commencé en " +
           std::to_string(options.link.timeoutSeconds) + " s";
  };
  return session.Run(options.link, std::move(hooks));
}

}  // namespace kelvra::cli
