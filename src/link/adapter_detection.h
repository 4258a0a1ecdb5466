#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "form/services.h"
#include "form/timer.h"
#include "link/interface_kind.h"
#include "link/serial_port.h"

namespace kelvra::link {

// The speeds ELM327 adapters and their clones are sold at, in the order they are tried: the
// usual one first.
inline constexpr std::array<int, 4> kDetectionBaudRates{38400, 9600, 115200, 500000};

// How an adapter is asked what it is: ELM chips by "ATI" (their answer tells an ELM323 from an
// ELM327), the binary interface by its protocol request.
enum class ProbeFamily { Elm, Mobydic };

// One try: a port at one speed (0 for a TCP address, which has none), asked in one way.
struct DetectionAttempt {
  std::string port;
  int baudRate = 0;
  ProbeFamily family = ProbeFamily::Elm;
};

// What answered, and where.
struct DetectedAdapter {
  std::string port;  // as the caller named it
  int baudRate = 0;  // 0 for a TCP address
  InterfaceKind kind = InterfaceKind::Elm327;
  std::string identity;  // "ELM327 v1.5", "ELM323 v2.0", "mOByDic"

  // "ELM327 v1.5 sur /dev/ttyUSB0 à 38400 bauds"; "ELM327 v1.5 sur tcp://192.168.0.10:35000".
  std::string Text() const;
};

inline constexpr std::string_view kNoAdapterFound = "Aucun adaptateur trouvé";

// The identity in what an ELM chip answered to "ATI" (echo, blank lines and prompt included):
// "ELM327 v1.5"; nothing when the text names no ELM chip.
std::optional<std::string> ElmIdentityInAnswer(std::string_view raw);
// Whether bytes are the binary interface's answer to its protocol request: 0x05 and two bytes
// that name a protocol of its tables, or none found.
bool IsMobydicProtocolAnswer(std::string_view bytes);

// Finds the adapter: tries each port, at each speed of kDetectionBaudRates, each way of asking,
// and stops at the first that answers. Nothing waits: each try opens the port, asks, and gives
// up on a timer, so the window goes on meanwhile. A port that cannot be opened is left at once;
// a port with nothing on it costs every try its wait (under 10 s).
class AdapterDetection : private PortEvents {
 public:
  // How long an ELM chip may take to answer "ATI" (a few tens of milliseconds on a real one),
  // and the binary interface its protocol request.
  static constexpr int kElmAnswerMs = 800;
  static constexpr int kMobydicAnswerMs = 400;
  // A Wi-Fi adapter on its own network accepts within milliseconds.
  static constexpr int kTcpConnectMs = 2000;

  using PortFactory = std::function<std::unique_ptr<SerialPort>()>;

  AdapterDetection(form::Services& services, PortFactory makePort);
  ~AdapterDetection() override;
  AdapterDetection(const AdapterDetection&) = delete;
  AdapterDetection& operator=(const AdapterDetection&) = delete;

  // Starts on these ports (device names or tcp:// addresses); a search under way is given up.
  // With no port, the search ends at once with nothing found.
  void Start(std::vector<std::string> ports);
  // Gives the search up: the port closes, nothing more is told.
  void Cancel();
  bool Running() const { return running_; }

  // Told as each try begins: the try, its rank from 1 and the number of tries planned.
  std::function<void(const DetectionAttempt& attempt, int rank, int planned)> onAttempt;
  // Told once at the end: the adapter found, or nothing.
  std::function<void(const std::optional<DetectedAdapter>& found)> onFinished;

  // Every try made by the search, in order.
  const std::vector<DetectionAttempt>& Attempts() const { return attempts_; }
  // Why tries failed that did not simply go unanswered ("Impossible d'ouvrir le port …").
  const std::vector<std::string>& Failures() const { return failures_; }

 private:
  void Plan(const std::vector<std::string>& ports);
  void NextAttempt();
  // The current try failed; with skipPort the other tries on its port go too.
  void GiveUp(bool skipPort);
  void Ask();
  void Check();
  void Finish(std::optional<DetectedAdapter> found);
  void ClosePort();

  // PortEvents of the port under test.
  void PortOpened() override;
  void PortClosed() override;
  void PortError(std::string_view what) override;
  void BytesReceived(std::string_view bytes) override;
  void EventCharReceived() override { Check(); }

  form::Services& services_;
  PortFactory makePort_;
  std::unique_ptr<SerialPort> port_;
  form::RepeatingTimer deadline_;  // the current try's wait for its answer
  form::RepeatingTimer pause_;     // before the next try
  std::vector<DetectionAttempt> planned_;
  size_t next_ = 0;
  std::vector<DetectionAttempt> attempts_;
  std::vector<std::string> failures_;
  std::string received_;
  bool running_ = false;
  bool opening_ = false;
  bool asked_ = false;
  int elmQuestions_ = 0;
};

}  // namespace kelvra::link
