#include "link/adapter_detection.h"

#include <algorithm>
#include <cctype>

#include "common/errors.h"
#include "link/tcp_address.h"

namespace kelvra::link {

namespace {

// What a port keeps of a flood of noise: an answer is far shorter.
constexpr size_t kReceivedLimit = 4096;
// Between two tries: the closed line settles, and a port's own events end before it reopens.
constexpr int kBetweenTriesMs = 10;

const std::string kElmQuestion = "ATI\r";
const std::string kMobydicQuestion(1, '\x05');

char Lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

}  // namespace

std::string DetectedAdapter::Text() const {
  std::string text = identity + " sur " + port;
  if (baudRate > 0)
    text += " à " + std::to_string(baudRate) + " bauds";
  return text;
}

std::optional<std::string> ElmIdentityInAnswer(std::string_view raw) {
  for (size_t at = 0; at + 6 <= raw.size(); ++at) {
    if (Lower(raw[at]) != 'e' || Lower(raw[at + 1]) != 'l' || Lower(raw[at + 2]) != 'm' ||
        raw[at + 3] != '3' || raw[at + 4] != '2' || (raw[at + 5] != '3' && raw[at + 5] != '7')) {
      continue;
    }
    // The chip's words up to the end of its line, printable only.
    size_t end = at;
    while (end < raw.size() && end - at < 24 && raw[end] >= 0x20 && raw[end] < 0x7F &&
           raw[end] != '>')
      ++end;
    std::string identity(raw.substr(at, end - at));
    while (!identity.empty() && identity.back() == ' ')
      identity.pop_back();
    identity.replace(0, 3, "ELM");
    return identity;
  }
  return std::nullopt;
}

bool IsMobydicProtocolAnswer(std::string_view bytes) {
  if (bytes.size() != 3 || bytes[0] != '\x05')
    return false;
  const auto b2 = static_cast<unsigned char>(bytes[1]);
  const auto b3 = static_cast<unsigned char>(bytes[2]);
  // The codes are decimal values: 10, 20, 40 and 80 are 0x0A, 0x14, 0x28 and 0x50.
  static constexpr unsigned char kLowCodes[] = {0, 1, 2, 4, 8, 10, 20, 40, 80};
  if (b2 == 0)
    return std::find(std::begin(kLowCodes), std::end(kLowCodes), b3) != std::end(kLowCodes);
  return b3 == 0 && (b2 == 1 || b2 == 2);
}

AdapterDetection::AdapterDetection(form::Services& services, PortFactory makePort)
    : services_(services),
      makePort_(std::move(makePort)),
      deadline_(services, 1000),
      pause_(services, kBetweenTriesMs) {
  deadline_.onTimer = [this] { GiveUp(opening_ && IsTcpPortName(planned_[next_ - 1].port)); };
  pause_.onTimer = [this] {
    pause_.SetEnabled(false);
    NextAttempt();
  };
}

AdapterDetection::~AdapterDetection() {
  running_ = false;
  ClosePort();
}

void AdapterDetection::Start(std::vector<std::string> ports) {
  Cancel();
  attempts_.clear();
  failures_.clear();
  Plan(ports);
  next_ = 0;
  running_ = true;
  if (!port_) {
    port_ = makePort_();
    port_->SetEvents(this);
  }
  NextAttempt();
}

void AdapterDetection::Cancel() {
  running_ = false;
  deadline_.SetEnabled(false);
  pause_.SetEnabled(false);
  ClosePort();
}

void AdapterDetection::Plan(const std::vector<std::string>& ports) {
  planned_.clear();
  for (const std::string& port : ports) {
    if (IsTcpPortName(port)) {
      planned_.push_back({port, 0, ProbeFamily::Elm});
      planned_.push_back({port, 0, ProbeFamily::Mobydic});
      continue;
    }
    for (int rate : kDetectionBaudRates) {
      planned_.push_back({port, rate, ProbeFamily::Elm});
      planned_.push_back({port, rate, ProbeFamily::Mobydic});
    }
  }
}

void AdapterDetection::NextAttempt() {
  if (!running_)
    return;
  if (next_ >= planned_.size()) {
    Finish(std::nullopt);
    return;
  }
  const DetectionAttempt attempt = planned_[next_++];
  attempts_.push_back(attempt);
  if (onAttempt)
    onAttempt(attempt, static_cast<int>(next_), static_cast<int>(planned_.size()));
  if (!running_)
    return;
  received_.clear();
  asked_ = false;
  elmQuestions_ = 0;
  const bool tcp = attempt.baudRate == 0;
  const bool elm = attempt.family == ProbeFamily::Elm;
  deadline_.SetInterval((elm ? kElmAnswerMs : kMobydicAnswerMs) + (tcp ? kTcpConnectMs : 0));
  deadline_.SetEnabled(true);
  PortSettings settings;
  settings.name = attempt.port;
  settings.baudRate = tcp ? 38400 : attempt.baudRate;
  // The binary interface's frames may hold the prompt's byte: it completes nothing there.
  settings.eventCharEnabled = elm;
  opening_ = true;
  try {
    port_->Open(settings);
  } catch (const Error& error) {
    failures_.push_back(error.what());
    GiveUp(true);
    return;
  }
  // A serial port opens at once and has said so; a TCP address says it once connected.
  if (running_ && opening_ && !port_->IsOpen())
    GiveUp(true);
}

void AdapterDetection::GiveUp(bool skipPort) {
  deadline_.SetEnabled(false);
  opening_ = false;
  ClosePort();
  if (!running_)
    return;
  if (skipPort) {
    const std::string port = planned_[next_ - 1].port;
    while (next_ < planned_.size() && planned_[next_].port == port)
      ++next_;
  }
  // Not from inside the port's own notification: the next try reopens that same port.
  pause_.SetEnabled(true);
}

void AdapterDetection::PortOpened() {
  if (!running_ || !opening_)
    return;
  opening_ = false;
  port_->DiscardInput();
  Ask();
}

void AdapterDetection::Ask() {
  asked_ = true;
  received_.clear();
  if (planned_[next_ - 1].family == ProbeFamily::Elm) {
    ++elmQuestions_;
    port_->Write(kElmQuestion);
  } else {
    port_->Write(kMobydicQuestion);
  }
}

void AdapterDetection::PortClosed() {
  // Closed under the try's feet (the device went away): the port is no use at any speed.
  if (running_ && deadline_.Enabled())
    GiveUp(true);
}

void AdapterDetection::PortError(std::string_view what) {
  if (!running_ || !deadline_.Enabled())
    return;
  failures_.emplace_back(what);
  // A TCP address that refuses or cannot be reached refuses every way of asking.
  if (opening_)
    GiveUp(true);
}

void AdapterDetection::BytesReceived(std::string_view bytes) {
  if (!running_ || !asked_)
    return;
  received_ += bytes;
  if (received_.size() > kReceivedLimit)
    received_.erase(0, received_.size() - kReceivedLimit);
  if (planned_[next_ - 1].family == ProbeFamily::Mobydic)
    Check();
}

void AdapterDetection::Check() {
  if (!running_ || !asked_ || !deadline_.Enabled())
    return;
  const DetectionAttempt& attempt = planned_[next_ - 1];
  if (attempt.family == ProbeFamily::Elm) {
    if (received_.find('>') == std::string::npos)
      return;
    if (const auto identity = ElmIdentityInAnswer(received_)) {
      const InterfaceKind kind =
          identity->starts_with("ELM323") ? InterfaceKind::Elm323 : InterfaceKind::Elm327;
      Finish(DetectedAdapter{attempt.port, attempt.baudRate, kind, *identity});
      return;
    }
    // A prompt after something else ("?"): the chip had bytes of an earlier line half read.
    // Asked once more; after that, its silence ends the try.
    if (elmQuestions_ < 2)
      Ask();
    return;
  }
  for (size_t at = received_.find('\x05'); at != std::string::npos && at + 3 <= received_.size();
       at = received_.find('\x05', at + 1)) {
    if (IsMobydicProtocolAnswer(std::string_view(received_).substr(at, 3))) {
      Finish(DetectedAdapter{attempt.port, attempt.baudRate, InterfaceKind::Mobydic,
                             std::string(InterfaceName(InterfaceKind::Mobydic))});
      return;
    }
  }
}

void AdapterDetection::Finish(std::optional<DetectedAdapter> found) {
  running_ = false;
  deadline_.SetEnabled(false);
  pause_.SetEnabled(false);
  ClosePort();
  if (onFinished)
    onFinished(found);
}

void AdapterDetection::ClosePort() {
  opening_ = false;
  asked_ = false;
  if (port_ && port_->IsOpen())
    port_->Close();
}

}  // namespace kelvra::link
