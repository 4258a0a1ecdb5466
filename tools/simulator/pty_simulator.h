#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "simulator/answer_faults.h"
#include "simulator/obd_responder.h"
#include "simulator/pty_device.h"
#include "simulator/vehicle_model.h"
#include "simulator/wire_pacing.h"

namespace kelvra::simulator {

struct PtyOptions {
  ResponderOptions responder;
  CarDescription car = DefaultCar();
  // Time the interface takes before it starts an answer; 0 answers at once. With the chip's
  // timing modelled (responder.timing), the engine computer's latency and the chip's listening
  // come on top of it, and a request's own bytes take their wire time to reach the chip.
  std::chrono::milliseconds latency{30};
  // Answers leave at this line speed (10 bits a byte); 0 writes them at once. As a real adapter,
  // the car understands only a program that set its end of the line to this speed: at any other,
  // what it reads is noise, and what it sends back reaches the program as noise (0: any speed).
  int baudRate = 38400;
  // Answers whatever speed the program set (the window's simulated car follows the speed chosen).
  bool anyLineSpeed = false;
  // When not empty, a symbolic link kept pointing at the current slave, across Resume().
  std::string linkPath;
};

struct SimulatorStatus {
  double rpm = 0;
  double speedKmh = 0;
  int gear = 0;  // 0 at rest
  std::uint64_t requests = 0;
  std::uint64_t answers = 0;
  bool lineUp = false;  // false between HangUp() and Resume()
  std::string path;
};

// The simulated car behind a pseudo-terminal. A background thread reads what the program writes
// to the slave end, advances the car model by the real time elapsed, lets the responder answer,
// waits the latency and writes each answer at the pace of the serial line. Every public method
// may be called from any thread.
class PtySimulator {
 public:
  explicit PtySimulator(PtyOptions options = {});  // throws kelvra::Error for an unusable car
  ~PtySimulator();
  PtySimulator(const PtySimulator&) = delete;
  PtySimulator& operator=(const PtySimulator&) = delete;

  // Creates the pseudo-terminal (and the link) and starts serving. Returns the path the program
  // should open: the link when one was asked for, otherwise the slave. Throws kelvra::Error.
  std::string Start();
  // Stops serving, closes the pseudo-terminal and removes the link. Also done by the destructor.
  void Stop();

  std::string Path() const;       // link or slave, as Start() returned it
  std::string SlavePath() const;  // the current /dev/pts/N

  // The car: a full-throttle pull (throws kelvra::Error, see VehicleModel::StartPull), or idle.
  void StartPull(int gear, double fromRpm);
  // A steady drive in a gear (throws kelvra::Error, see VehicleModel::HoldSpeed).
  void HoldSpeed(int gear, double kmh);
  void SetIdle();
  // A coast-down in neutral (throws kelvra::Error, see VehicleModel::StartCoast).
  void StartCoast(double kmh, bool returnRun);
  // The coast-down's wind and slope (throws kelvra::Error, see VehicleModel::SetCoastRoad).
  void SetCoastRoad(double windMs, double slopePercent);
  // A standing start with the gears shifted at the redline (see VehicleModel::StartStandingStart).
  void StartStandingStart();
  // The car model's own time from the standing start to a speed, once it got there.
  std::optional<double> SprintTimeTo(double kmh);

  // Faults for the next answers.
  void DropNextAnswer();
  void GarbleNextAnswer();
  // Each answer lost or garbled at random with these shares (0 to 1).
  void SetFaultRates(double drop, double garble);
  // No answer at all for this long from now (an engine control unit that went quiet).
  void GoSilentFor(std::chrono::milliseconds duration);
  // The next answer leaves this much later than the latency says.
  void DelayNextAnswer(std::chrono::milliseconds delay);
  void InjectBusReport(BusReport report);
  // Answers a PID with fixed data bytes from now on (e.g. to put 0x3E in a binary frame).
  void ForcePidData(int pid, DataBytes data);
  // Closes the pseudo-terminal: the program's next read or write on it sees the hang-up.
  void HangUp();
  // A new pseudo-terminal, the link pointed at it, the interface as after power-up. Returns the
  // path as Start() does. Throws kelvra::Error.
  std::string Resume();

  // A new program takes the line (the TCP server's next client) before it sends anything: the
  // requests of the one before that were not read yet, the answers under way and those left
  // unread are dropped, so that it starts on an empty line.
  void NewLineUser();

  SimulatorStatus Status();
  std::uint64_t RequestsSeen() const;
  std::uint64_t AnswersSent() const { return answers_; }
  // Requests that came at another speed than the car's, answered with noise.
  std::uint64_t NoiseAnswers() const { return noise_; }
  int BaudRate() const { return options_.baudRate; }

 private:
  enum class Request { None, HangUp, Resume, NewLineUser, Stop };

  void Serve();
  void NoticeNewClient();
  void Post(Request request);
  bool HandleRequest();  // false when the thread must end
  void OpenLine();
  void AdvanceModel();
  bool WaitUntil(SteadyTime deadline);
  void DrainWake();
  // The program's line is set at another speed than the car's.
  bool SpeedMismatch() const;
  // Writes the answers' pieces at their times; false when a request or a hang-up cut it short.
  bool SendTimed(const std::vector<TimedAnswer>& answers, std::chrono::microseconds extraDelay,
                 std::chrono::microseconds requestTime,
                 const std::function<bool(SteadyTime)>& wait);

  const PtyOptions options_;
  mutable std::mutex mutex_;
  std::condition_variable done_;
  VehicleModel model_;
  ObdResponder responder_;
  AnswerFaults faults_;
  SteadyTime silentUntil_{};
  std::chrono::milliseconds nextDelay_{0};
  SteadyTime lastAdvance_;
  PtyDevice pty_;  // used by the thread only while it runs
  std::string slavePath_;
  bool lineUp_ = false;
  Request request_ = Request::None;
  std::uint64_t posted_ = 0;
  std::uint64_t handled_ = 0;
  std::string requestError_;
  std::atomic<std::uint64_t> answers_{0};
  std::atomic<std::uint64_t> noise_{0};
  int wake_[2] = {-1, -1};  // a pipe that interrupts the thread's waits
  std::thread thread_;
};

}  // namespace kelvra::simulator
