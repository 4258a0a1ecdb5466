#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::link {

// The mode 01 parameters the program asks the vehicle for.
enum class ObdPid {
  CalculatedLoad,
  CoolantTemperature,
  ShortFuelTrim13,
  LongFuelTrim13,
  ShortFuelTrim24,
  LongFuelTrim24,
  FuelPressure,
  ManifoldPressure,
  EngineSpeed,
  VehicleSpeed,
  TimingAdvance,
  IntakeAirTemperature,
  AirFlow,
  ThrottlePosition,
  EgrCommand,
  FuelLevel,
  BarometricPressure,
};

// How an answer's data bytes A (and B) become a value.
enum class Decoding {
  Percent,        // A × 100/255
  MinusForty,     // A − 40
  FuelTrim,       // (A − 128) × 100/128
  TimesThree,     // A × 3
  Plain,          // A
  EngineSpeed,    // (256 A + B) / 4, integer division
  TimingAdvance,  // (A − 128) / 2, integer division toward zero
  AirFlow,        // (256 A + B) × 0.01
};

// One request: what is sent (without its CR), the head of the answer that carries its value (the
// answer as the classifier gives it: lower case, no spaces), how the value is decoded, its unit.
struct ObdRequest {
  ObdPid pid;
  std::string_view command;
  std::string_view answer;
  Decoding decoding;
  std::string_view unit;
};

// Every request the link and its activities send for a value.
inline constexpr std::array<ObdRequest, 17> kObdRequests{{
    {ObdPid::CalculatedLoad, "0104", "4104", Decoding::Percent, "%"},
    {ObdPid::CoolantTemperature, "0105", "4105", Decoding::MinusForty, "°C"},
    {ObdPid::ShortFuelTrim13, "0106", "4106", Decoding::FuelTrim, "%"},
    {ObdPid::LongFuelTrim13, "0107", "4107", Decoding::FuelTrim, "%"},
    {ObdPid::ShortFuelTrim24, "0108", "4108", Decoding::FuelTrim, "%"},
    {ObdPid::LongFuelTrim24, "0109", "4109", Decoding::FuelTrim, "%"},
    {ObdPid::FuelPressure, "010a", "410a", Decoding::TimesThree, "kPa"},
    {ObdPid::ManifoldPressure, "010b", "410b", Decoding::Plain, "kPa"},
    {ObdPid::EngineSpeed, "010c", "410c", Decoding::EngineSpeed, "tr/mn"},
    {ObdPid::VehicleSpeed, "010d", "410d", Decoding::Plain, "km/h"},
    {ObdPid::TimingAdvance, "010e", "410e", Decoding::TimingAdvance, "°"},
    {ObdPid::IntakeAirTemperature, "010f", "410f", Decoding::MinusForty, "°C"},
    {ObdPid::AirFlow, "0110", "4110", Decoding::AirFlow, "g/s"},
    {ObdPid::ThrottlePosition, "0111", "4111", Decoding::Percent, "%"},
    {ObdPid::EgrCommand, "012c", "412c", Decoding::Percent, "%"},
    {ObdPid::FuelLevel, "012f", "412f", Decoding::Percent, "%"},
    {ObdPid::BarometricPressure, "0133", "4133", Decoding::Plain, "kPa"},
}};

constexpr const ObdRequest& RequestFor(ObdPid pid) {
  for (const ObdRequest& request : kObdRequests) {
    if (request.pid == pid)
      return request;
  }
  return kObdRequests.front();  // every pid has its row (checked below)
}

static_assert([] {
  for (std::size_t i = 0; i < kObdRequests.size(); ++i) {
    if (kObdRequests[i].pid != static_cast<ObdPid>(i))
      return false;
  }
  return true;
}());

// The request as the link sends it, with its CR ("010c" and CR).
std::string RequestLine(ObdPid pid);

// Whether an answer line carries the request's value (it begins with the answer's head).
bool IsAnswerTo(std::string_view line, ObdPid pid);

// Whether a decoding reads two data bytes (four hex digits) rather than one.
constexpr bool UsesTwoBytes(Decoding decoding) {
  return decoding == Decoding::EngineSpeed || decoding == Decoding::AirFlow;
}

// The data digits after the head of any answer, as one number: two hex digits, or four for a
// decoding that reads two bytes; nothing when missing or not hexadecimal.
std::optional<unsigned> AnswerData(std::string_view line, Decoding decoding);

// The one decoder of each kind of answer: data bytes to value in the request's unit.
double Decode(Decoding decoding, unsigned data);

// The value an answer to the request carries; nothing when it answers another request or its
// digits do not read.
std::optional<double> DecodeAnswer(std::string_view line, ObdPid pid);

// Several mode 01 PIDs in one request, as a CAN car takes them ("010C0D04" and CR): at most six.
inline constexpr std::size_t kMaxPackedPids = 6;
// The buses that take several PIDs a request: ISO 15765-4 CAN, by the number AT DPN reports.
bool TakesPackedRequests(char protocolNumber);
// The CAN frames of the answer to these PIDs when the car supports them all: one up to seven
// bytes, else a first frame of six and consecutive frames of seven.
int PackedAnswerFrames(const std::vector<ObdPid>& pids);
// The request for these PIDs, in order, with its CR; the PID digits in capitals as the diagnostic
// table writes them ("010C0D04" and CR). With the count, the number of frames to expect follows
// the PIDs: the chip then returns at the last frame instead of waiting for more. A count too high
// (a PID the car lacks) only costs the chip's wait; it is never too low.
std::string PackedRequestLine(const std::vector<ObdPid>& pids, bool withCount = false);

// One PID's value in a packed answer: its data digits as one number, as AnswerData reads them.
struct PackedValue {
  ObdPid pid;
  unsigned data;
};
// The values of an answer to a packed request, in the order the car sent them: the single-frame
// form ("410c1af80d32") or the multi-frame form as the classifier leaves it, the byte count, then
// each frame's number and bytes ("00e" "0" "410c1af80d32" "1" "047b..."), padding after the count
// ignored. A PID the car does not support is simply absent. Nothing when the line is no such
// answer, or its bytes do not read (not hexadecimal, frames out of order, a PID cut short or one
// the program does not know, whose length is then unknown).
std::optional<std::vector<PackedValue>> ParsePackedAnswer(std::string_view line);
// The value of one PID in an answer of either kind (one PID, or packed); nothing when absent.
std::optional<double> DecodeAnyAnswer(std::string_view line, ObdPid pid);

// The engine speed of an "410c" answer, in tr/mn; nothing otherwise.
std::optional<int> EngineSpeedRpm(std::string_view line);
// The vehicle speed of an "410d" answer, in km/h; nothing otherwise.
std::optional<int> VehicleSpeedKmh(std::string_view line);

}  // namespace kelvra::link
