#include "simulator/elm_dialogue.h"

#include <cctype>

#include "common/elm_protocols.h"
#include "common/hex.h"

namespace kelvra::simulator {

namespace {

constexpr std::string_view kEnd = "\r\r>";
// A real chip's input buffer holds little more than this; a longer line is refused.
constexpr size_t kMaxCommandLength = 64;

std::string Upper(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\t')
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

void AppendHex(std::string& out, std::uint8_t byte, bool space) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0F];
  if (space)
    out += ' ';
}

// An answer that leaves in one piece, as soon as the command is read.
TimedAnswer AtOnce(std::string text) {
  return {AnswerPart{{}, std::move(text)}};
}

// The car's protocol as AT DP names it; J1939 for one the chip has no name for.
std::string_view ProtocolName(char protocol) {
  const ElmProtocol* known = FindElmProtocol(protocol);
  return (known ? *known : kElmProtocols.back()).chipName;
}

}  // namespace

ElmDialogue::ElmDialogue(DialogueContext& context, const ResponderOptions& options)
    : context_(context), options_(options), timing_(options.timing) {
  PowerUp();
}

void ElmDialogue::PowerUp() {
  line_.clear();
  lastCommand_.clear();
  echo_ = true;
  lineFeeds_ = false;
  spaces_ = true;
  searchPending_ = options_.searchReport;
  timing_.PowerUp();
}

std::vector<TimedAnswer> ElmDialogue::FeedTimed(std::string_view bytes) {
  std::vector<TimedAnswer> answers;
  for (char c : bytes) {
    if (c == '\r') {
      answers.push_back(Execute(line_));
      line_.clear();
    } else if (c != '\n') {
      line_ += c;
    }
  }
  return answers;
}

std::vector<std::string> ElmDialogue::Feed(std::string_view bytes) {
  std::vector<std::string> answers;
  for (const TimedAnswer& timed : FeedTimed(bytes)) {
    std::string joined;
    for (const AnswerPart& part : timed)
      joined += part.text;
    answers.push_back(std::move(joined));
  }
  return answers;
}

TimedAnswer ElmDialogue::Execute(const std::string& received) {
  ++context_.requests;
  // The echo reflects the setting at the time the line came in, so "ATE0" is itself echoed.
  const std::string echo = echo_ ? received + "\r" : "";
  std::string command = Upper(received);
  if (command.empty()) {
    command = lastCommand_;
  } else {
    lastCommand_ = command;
  }
  TimedAnswer answer = command.empty() ? AtOnce(">") : Run(command);
  // The echo leaves as the line comes in, before the computer is even asked.
  if (answer.front().delay.count() == 0) {
    answer.front().text.insert(0, echo);
  } else if (!echo.empty()) {
    answer.insert(answer.begin(), AnswerPart{{}, echo});
  }
  if (!lineFeeds_)
    return answer;
  for (AnswerPart& part : answer) {
    std::string withFeeds;
    for (char c : part.text) {
      withFeeds += c;
      if (c == '\r')
        withFeeds += '\n';
    }
    part.text = std::move(withFeeds);
  }
  return answer;
}

TimedAnswer ElmDialogue::Run(const std::string& command) {
  if (command.size() > kMaxCommandLength)
    return AtOnce("?" + std::string(kEnd));
  if (command.starts_with("AT"))
    return AtOnce(RunAt(command.substr(2)));
  return RunObd(command);
}

std::string ElmDialogue::Identification() const {
  if (options_.kind == InterfaceKind::Elm323)
    return "ELM323 v2.0";
  switch (options_.version) {
    case ChipVersion::V12:
      return "ELM327 v1.2";
    case ChipVersion::Clone:
      return "ELM327 v2.1";
    case ChipVersion::V15:
      break;
  }
  return "ELM327 v1.5";
}

bool ElmDialogue::TakesResponseCount() const {
  return options_.kind == InterfaceKind::Elm327 && options_.version == ChipVersion::V15;
}

std::string ElmDialogue::RunAt(const std::string& command) {
  const std::string ok = "OK" + std::string(kEnd);
  const bool elm327 = options_.kind == InterfaceKind::Elm327;
  if (command == "Z" || command == "WS") {
    PowerUp();
    return "\r\r" + Identification() + std::string(kEnd);
  }
  if (command == "I")
    return Identification() + std::string(kEnd);
  if (command == "D") {
    lineFeeds_ = false;
    spaces_ = true;
    timing_.PowerUp();
    return ok;
  }
  if (command == "E0" || command == "E1") {
    echo_ = command == "E1";
    return ok;
  }
  if (command == "L0" || command == "L1") {
    lineFeeds_ = command == "L1";
    return ok;
  }
  if (command == "H0" || command == "H1" || command == "M0" || command == "M1")
    return ok;
  if (command == "FI") {
    searchPending_ = false;
    return "BUS INIT: ...OK" + std::string(kEnd);
  }
  if (!elm327)
    return "?" + std::string(kEnd);
  if (command == "S0" || command == "S1") {
    spaces_ = command == "S1";
    return ok;
  }
  if (command == "@1")
    return "OBDII to RS232 Interpreter" + std::string(kEnd);
  if (command == "RV")
    return "12.6V" + std::string(kEnd);
  // Until the first request has found the car's protocol, the chip only knows it will search.
  if (command == "DP")
    return "AUTO, " + std::string(ProtocolName(options_.protocol)) + std::string(kEnd);
  if (command == "DPN")
    return (searchPending_ ? std::string("A0") : "A" + std::string(1, options_.protocol)) +
           std::string(kEnd);
  if (command == "AT0" || command == "AT1" || command == "AT2") {
    timing_.SetAdaptive(command[2] - '0');
    return ok;
  }
  if (command == "PC" || command == "CAF0" || command == "CAF1")
    return ok;
  const auto hexArgument = [&](std::string_view prefix, size_t digits) {
    return command.size() == prefix.size() + digits && command.starts_with(prefix) &&
           ParseHexDigits(std::string_view(command).substr(prefix.size())).has_value();
  };
  if (hexArgument("ST", 2)) {
    timing_.SetTimeoutCode(static_cast<int>(*ParseHexDigits(std::string_view(command).substr(2))));
    return ok;
  }
  if (hexArgument("SP", 1) || hexArgument("SPA", 1) || hexArgument("TP", 1))
    return ok;
  return "?" + std::string(kEnd);
}

TimedAnswer ElmDialogue::RunObd(const std::string& command) {
  std::string_view digits = command;
  // One hex digit past the request's bytes: how many answers to expect (1 to F).
  int expected = 0;
  if (digits.size() % 2 != 0) {
    if (digits.size() >= 5)
      expected = static_cast<int>(ParseHexDigits(digits.substr(digits.size() - 1)).value_or(0));
    if (!TakesResponseCount() || expected == 0)
      return AtOnce("?" + std::string(kEnd));
    digits.remove_suffix(1);
  }
  std::vector<std::uint8_t> bytes;
  for (size_t i = 0; i < digits.size(); i += 2) {
    const auto value = ParseHexDigits(digits.substr(i, 2));
    if (!value)
      return AtOnce("?" + std::string(kEnd));
    bytes.push_back(static_cast<std::uint8_t>(*value));
  }
  if (context_.busReport) {
    const BusReport report = *context_.busReport;
    context_.busReport.reset();
    switch (report) {
      case BusReport::BusError:
        return AtOnce("BUS ERROR" + std::string(kEnd));
      case BusReport::CanError:
        return AtOnce("CAN ERROR" + std::string(kEnd));
      case BusReport::BusInitError:
        return AtOnce("BUS INIT: ...ERROR" + std::string(kEnd));
    }
  }
  std::string out;
  if (searchPending_) {
    searchPending_ = false;
    out = options_.kind == InterfaceKind::Elm323 ? "BUS INIT: ...OK\r" : "SEARCHING...\r";
  }
  if (bytes.size() > 2 && bytes[0] == 0x01) {
    if (options_.packed == PackedRequests::Refused)
      return AtOnce("?" + std::string(kEnd));
    return PackedAnswer(std::move(out), {bytes.begin() + 1, bytes.end()}, expected);
  }
  const auto data =
      bytes.size() == 2 && bytes[0] == 0x01 ? context_.ecu.Mode01(bytes[1]) : std::nullopt;
  return ObdAnswer(std::move(out), data, bytes.size() >= 2 ? bytes[1] : 0, expected);
}

TimedAnswer ElmDialogue::ObdAnswer(std::string prefix, const std::optional<DataBytes>& data,
                                   std::uint8_t pid, int expected) const {
  std::optional<std::string> line;
  if (data) {
    line.emplace();
    AppendHex(*line, 0x41, spaces_);
    AppendHex(*line, pid, spaces_);
    for (std::uint8_t byte : *data)
      AppendHex(*line, byte, spaces_);
  }
  return Timed(std::move(prefix), line, expected);
}

TimedAnswer ElmDialogue::PackedAnswer(std::string prefix, const std::vector<std::uint8_t>& pids,
                                      int expected) const {
  const bool can = options_.protocol >= '6' && options_.protocol <= '9';
  DataBytes message{0x41};
  if (can && options_.packed == PackedRequests::Answered) {
    for (std::uint8_t pid : pids) {
      const auto data = context_.ecu.Mode01(pid);
      if (!data)
        continue;  // a PID the car does not support is left out of the answer
      message.push_back(pid);
      message.insert(message.end(), data->begin(), data->end());
    }
  }
  if (message.size() == 1)
    return Timed(std::move(prefix), std::nullopt, expected);
  std::string lines;
  if (message.size() <= 7) {
    for (std::uint8_t byte : message)
      AppendHex(lines, byte, spaces_);
    return Timed(std::move(prefix), lines, expected);
  }
  // ISO 15765-2 segmentation as the chip shows it with headers off: the byte count, then the
  // first frame's six bytes and seven in each consecutive frame, the last one padded.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  lines += kDigits[(message.size() >> 8) & 0x0F];
  lines += kDigits[(message.size() >> 4) & 0x0F];
  lines += kDigits[message.size() & 0x0F];
  // A chip told to expect fewer frames than come stops listening after them: the rest is lost.
  std::size_t at = 0;
  int frame = 0;
  for (; at < message.size() && (expected == 0 || frame < expected); ++frame) {
    lines += '\r';
    lines += kDigits[frame & 0x0F];
    lines += spaces_ ? ": " : ":";
    const std::size_t inFrame = frame == 0 ? 6 : 7;
    for (std::size_t i = 0; i < inFrame; ++i, ++at)
      AppendHex(lines, at < message.size() ? message[at] : 0x00, spaces_);
  }
  return Timed(std::move(prefix), lines, expected, frame);
}

TimedAnswer ElmDialogue::Timed(std::string prefix, const std::optional<std::string>& lines,
                               int expected, int frames) const {
  using std::chrono::microseconds;
  const std::optional<std::string>& line = lines;
  const bool data = line.has_value();
  if (!timing_.Modelled())
    return AtOnce(prefix + (data ? *line : "NO DATA") + std::string(kEnd));
  // No computer answers within the chip's timeout (none at all, or one slower than AT ST).
  if (!data || timing_.EcuLatency() > timing_.FirstAnswerWait()) {
    return {AnswerPart{microseconds(timing_.FirstAnswerWait()),
                       prefix + "NO DATA" + std::string(kEnd)}};
  }
  // The simulated car has one computer: a count of its answer's frames is reached with them, and
  // the prompt follows at once.
  const microseconds latency(timing_.EcuLatency());
  if (expected == frames)
    return {AnswerPart{latency, prefix + *line + std::string(kEnd)}};
  return {AnswerPart{latency, prefix + *line + "\r"},
          AnswerPart{microseconds(timing_.WaitAfterAnswer()), "\r>"}};
}

}  // namespace kelvra::simulator
