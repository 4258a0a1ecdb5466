#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/adapter_timing.h"
#include "simulator/engine_computer.h"
#include "simulator/vehicle_model.h"

namespace kelvra::simulator {

enum class InterfaceKind { Elm327, Elm323, Mobydic };

// Which ELM327 answers: what it says it is, and whether it takes the count of expected answers
// after a request ("01 0C 1"), which the chip knows since version 1.3.
enum class ChipVersion {
  V15,    // "ELM327 v1.5": takes the count
  V12,    // "ELM327 v1.2": answers "?" to a request with a count
  Clone,  // "ELM327 v2.1", as many clones say, yet answers "?" to the count
};

// Bus faults an ELM chip reports instead of the answer to an OBD request.
enum class BusReport {
  BusError,      // "BUS ERROR"
  CanError,      // "CAN ERROR"
  BusInitError,  // "BUS INIT: ...ERROR"
};

// How the chip and the car take a mode 01 request of several PIDs ("01 0C 0D 04"), which a CAN car
// answers in one message: on one line up to seven bytes, past that as a byte count and numbered
// frames ("00E", "0: 41 0C ...", "1: ..."). Other buses answer "NO DATA".
enum class PackedRequests {
  Answered,  // the CAN car answers every PID it supports
  NoData,    // "NO DATA", as a car that takes one PID a request
  Refused,   // "?", as a clone that does not pass such a request on
};

struct ResponderOptions {
  InterfaceKind kind = InterfaceKind::Elm327;
  // After a reset, the first OBD request is preceded by the chip's report of its protocol search:
  // "SEARCHING..." from an ELM327, "BUS INIT: ...OK" from an ELM323.
  bool searchReport = true;
  // The protocol answer of the binary interface: 0x05, B2, B3 (00 01 is ISO9141-2 08 08).
  std::uint8_t protocolB2 = 0x00;
  std::uint8_t protocolB3 = 0x01;
  ChipVersion version = ChipVersion::V15;
  // The protocol an ELM chip finds on the car, as AT DP and AT DPN name it (3: ISO 9141-2,
  // 6: ISO 15765-4 CAN 11 bit 500 kbaud).
  char protocol = '3';
  AdapterTimingOptions timing{};
  PackedRequests packed = PackedRequests::Answered;
};

// One piece of an answer and how long after the one before (or after the request) it leaves:
// a modelled chip sends the computer's answer when it comes, and its prompt when it stops
// listening.
struct AnswerPart {
  std::chrono::microseconds delay{0};
  std::string text;
};
using TimedAnswer = std::vector<AnswerPart>;

// What the two dialogues share: the engine computer behind them, a bus fault waiting for the next
// OBD request, and the count of requests answered.
struct DialogueContext {
  EngineComputer& ecu;
  std::optional<BusReport> busReport;
  std::uint64_t requests = 0;
};

// One interface kind's side of the serial dialogue.
class Dialogue {
 public:
  virtual ~Dialogue() = default;
  // The answers to every request the bytes complete, one string per request.
  virtual std::vector<std::string> Feed(std::string_view bytes) = 0;
  // The same answers in their timed pieces; one piece sent at once unless the dialogue models
  // the chip's timing.
  virtual std::vector<TimedAnswer> FeedTimed(std::string_view bytes);
  // The state after power-up: what a reset command also restores.
  virtual void PowerUp() = 0;
  // Forgets the bytes of an unfinished request (its sender went away).
  virtual void DropPartialInput() {}
};

// An OBD interface as the program sees it on the serial line, with the simulated car behind it.
// Pure: no input or output, no thread, no clock; whoever owns it advances the model.
class ObdResponder {
 public:
  ObdResponder(const VehicleModel& model, ResponderOptions options);
  ~ObdResponder();

  // The answers to the requests these bytes complete (bytes of an unfinished request are kept
  // for the next call), one string per request, in order.
  std::vector<std::string> Feed(std::string_view bytesFromHost);
  // The same answers, joined.
  std::string Respond(std::string_view bytesFromHost);
  // The same answers in timed pieces (see AnswerPart).
  std::vector<TimedAnswer> FeedTimed(std::string_view bytesFromHost);

  // Back to the power-up state: echo on, protocol search pending, partial input dropped.
  void PowerUp();
  // A new program on the line: the bytes of an unfinished request of the one before are dropped.
  void NewClient() { dialogue_->DropPartialInput(); }
  // The next OBD request gets this report instead of its answer (the binary interface rejects it).
  void InjectBusReport(BusReport report) { context_.busReport = report; }

  EngineComputer& Ecu() { return ecu_; }
  const ResponderOptions& Options() const { return options_; }
  // Requests answered since construction: command lines for an ELM chip; for the binary interface,
  // each protocol request, request byte and (mode, PID) pair.
  std::uint64_t RequestCount() const { return context_.requests; }

 private:
  ResponderOptions options_;
  EngineComputer ecu_;
  DialogueContext context_;
  std::unique_ptr<Dialogue> dialogue_;
};

}  // namespace kelvra::simulator
