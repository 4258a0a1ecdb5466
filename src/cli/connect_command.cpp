#include <optional>

#include "cli/checked_option.h"
#include "cli/commands.h"
#include "cli/link_session.h"
#include "common/number_text.h"
#include "link/obd_requests.h"

namespace kelvra::cli {

namespace {

struct ConnectOptions {
  LinkOptions link;
  int polls = 0;
  bool showData = false;
};

OptionReader Options(ConnectOptions& options) {
  OptionReader reader("connect");
  AddLinkOptions(reader, options.link);
  reader.Flag("--data", options.showData)
      .Integer("--poll", 0, kMaxPolls, options.polls)
      .Require([&] { return !options.link.port.empty(); }, "--port est obligatoire");
  return reader;
}

// Counts and prints the engine speeds while polling.
class SpeedPrinter : public link::EngineSpeedSink {
 public:
  SpeedPrinter(std::ostream& out, std::function<void(int)> counted)
      : out_(out), counted_(std::move(counted)) {}
  void OnEngineSpeed(int rpm) override {
    out_ << "Régime : " << rpm << " tr/mn" << std::endl;
    counted_(++count_);
  }

 private:
  std::ostream& out_;
  std::function<void(int)> counted_;
  int count_ = 0;
};

}  // namespace

// Runs the connection sequence with the real link and ports until the link is online, then reads
// the engine speed as many times as asked.
int RunConnect(const Invocation& invocation) {
  ConnectOptions options;
  if (!Options(options).Read(invocation.arguments, invocation.err))
    return kExitUsage;

  LinkSession session(invocation);
  link::LinkCore& station = session.station;
  int received = 0;
  SpeedPrinter printer(invocation.out, [&](int count) {
    received = count;
    if (count >= options.polls)
      session.Finish(kExitOk);
  });
  station.handler.SetEngineSpeedSink(&printer);
  session.Echo(link::TraceChannel::State);
  if (options.showData)
    session.Echo(link::TraceChannel::Data);

  SessionHooks hooks;
  hooks.online = [&] {
    if (options.polls == 0) {
      session.Finish(kExitOk);
      return;
    }
    station.state.speedViewActive = true;
    station.engine.SendCommand(link::RequestLine(link::ObdPid::EngineSpeed));
    station.engine.ExpectAnswer();
  };
  hooks.timedOutOnline = [&]() -> std::optional<std::string> {
    return "Liaison OBD établie, mais " + std::to_string(received) + " régime(s) reçu(s) sur " +
           std::to_string(options.polls) + " demandé(s) en " +
           std::to_string(options.link.timeoutSeconds) + " s";
  };
  const int code = session.Run(options.link, std::move(hooks));
  // What the link learnt of the adapter's pace, for choosing a cable or an adapter.
  if (code == kExitOk)
    invocation.out << station.engine.AnswerTimesText() << '.' << std::endl;
  return code;
}

}  // namespace kelvra::cli
