#include "link/obd_requests.h"

#include "common/hex.h"

namespace kelvra::link {

std::string RequestLine(ObdPid pid) {
  return std::string(RequestFor(pid).command) + "\r";
}

bool IsAnswerTo(std::string_view line, ObdPid pid) {
  return line.starts_with(RequestFor(pid).answer);
}

std::optional<unsigned> AnswerData(std::string_view line, Decoding decoding) {
  constexpr std::size_t kHead = 4;
  const std::size_t digits = UsesTwoBytes(decoding) ? 4 : 2;
  if (line.size() < kHead + digits)
    return std::nullopt;
  return ParseHexDigits(line.substr(kHead, digits));
}

// 100/255 as the constant the percentages have always used.
constexpr double kPercentOfByte = 0.3921568627450981;

double Decode(Decoding decoding, unsigned data) {
  const int a = static_cast<int>(data);
  switch (decoding) {
    case Decoding::Percent:
      return a * kPercentOfByte;
    case Decoding::MinusForty:
      return a - 40;
    case Decoding::FuelTrim:
      return (a - 128) * 100.0 / 128;
    case Decoding::TimesThree:
      return a * 3;
    case Decoding::Plain:
      return a;
    case Decoding::EngineSpeed:
      return a / 4;
    case Decoding::TimingAdvance:
      return (a - 128) / 2;  // C++ division truncates toward zero
    case Decoding::AirFlow:
      return a * 0.01;
  }
  return 0;
}

std::optional<double> DecodeAnswer(std::string_view line, ObdPid pid) {
  if (!IsAnswerTo(line, pid))
    return std::nullopt;
  const Decoding decoding = RequestFor(pid).decoding;
  const auto data = AnswerData(line, decoding);
  if (!data)
    return std::nullopt;
  return Decode(decoding, *data);
}

std::optional<int> EngineSpeedRpm(std::string_view line) {
  const auto rpm = DecodeAnswer(line, ObdPid::EngineSpeed);
  return rpm ? std::optional<int>(static_cast<int>(*rpm)) : std::nullopt;
}

std::optional<int> VehicleSpeedKmh(std::string_view line) {
  const auto kmh = DecodeAnswer(line, ObdPid::VehicleSpeed);
  return kmh ? std::optional<int>(static_cast<int>(*kmh)) : std::nullopt;
}

}  // namespace kelvra::link
