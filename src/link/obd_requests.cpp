/*
 * Turns the request table into the lines sent to the adapter, and turns its answer lines back into
 * values. A single-PID answer is matched against the request's answer head, and its data digits
 * are read after that head. Decode then maps them into the request's unit. Packed requests list
 * several PIDs after one "01". Their answers, in single-frame or multi-frame form, are flattened
 * to bytes and walked PID by PID, using each known PID's data length. DecodeAnyAnswer tries the
 * single form first, then the packed one.
 */
#include "link/obd_requests.h"

#include <algorithm>
#include <cstdint>

#include "common/hex.h"

namespace kelvra::link {

std::string RequestLine(ObdPid pid) {
  // Appends the CR that ends a command to the adapter; the table's command has none.
  return std::string(RequestFor(pid).command) + "\r";
}

bool IsAnswerTo(std::string_view line, ObdPid pid) {
  // A prefix test only: "410c1af8" answers EngineSpeed, and whatever follows the head is left to
  // AnswerData.
  return line.starts_with(RequestFor(pid).answer);
}

std::optional<unsigned> AnswerData(std::string_view line, Decoding decoding) {
  // The four characters skipped are the answer head, "41" and the PID digits, so in "410c1af8" the
  // data read is "1af8"; digits beyond those the decoding needs are ignored.
  constexpr std::size_t kHead = 4;
  const std::size_t digits = UsesTwoBytes(decoding) ? 4 : 2;
  // A line too short to hold the head and all needed digits, such as "410c1a" for engine speed,
  // gives nothing rather than a partial value.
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
      // 255 gives 100.0 and 128 gives about 50.2.
      return a * kPercentOfByte;
    case Decoding::MinusForty:
      return a - 40;
    case Decoding::FuelTrim:
      // 128 is zero trim; 0 gives -100.0 and 255 gives about 99.2.
      return (a - 128) * 100.0 / 128;
    case Decoding::TimesThree:
      return a * 3;
    case Decoding::Plain:
      return a;
    case Decoding::EngineSpeed:
      // Integer division before the conversion to double: 0x1af8 = 6904 gives 1726, the quarter
      // dropped.
      return a / 4;
    case Decoding::TimingAdvance:
      return (a - 128) / 2;  // C++ division truncates toward zero
    case Decoding::AirFlow:
      // Two bytes in hundredths: 0x0190 = 400 gives 4.0.
      return a * 0.01;
  }
  // Reached only for a value outside the enumerators, since every case returns.
  return 0;
}

std::optional<double> DecodeAnswer(std::string_view line, ObdPid pid) {
  if (!IsAnswerTo(line, pid))
    return std::nullopt;
  // The decoding comes from the table, so the number of data digits AnswerData reads matches the
  // PID.
  const Decoding decoding = RequestFor(pid).decoding;
  const auto data = AnswerData(line, decoding);
  if (!data)
    return std::nullopt;
  return Decode(decoding, *data);
}

bool TakesPackedRequests(char protocolNumber) {
  // The protocol number is a single character compared as a character, so 'A' or '1' are refused.
  return protocolNumber >= '6' && protocolNumber <= '9';
}

int PackedAnswerFrames(const std::vector<ObdPid>& pids) {
  // Starts at 1 for the 0x41 mode byte that heads the answer; each PID then adds its own byte plus
  // one or two data bytes.
  std::size_t bytes = 1;
  for (ObdPid pid : pids)
    bytes += UsesTwoBytes(RequestFor(pid).decoding) ? 3 : 2;
  if (bytes <= 7)
    return 1;
  // Beyond seven bytes there is a first frame of six, then frames of seven. For 0C, 0D and 04 the
  // bytes are 1+3+2+2 = 8, giving 1 + 8/7 = 2 frames; 14 bytes give 1 + 14/7 = 3.
  return 1 + static_cast<int>((bytes - 6 + 6) / 7);
}

std::string PackedRequestLine(const std::vector<ObdPid>& pids, bool withCount) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string line = "01";
  for (ObdPid pid : pids) {
    // Only the two PID digits of each command, after its "01", join the line, in capitals: 0c, 0d
    // and 04 give "010C0D04".
    for (char c : RequestFor(pid).command.substr(2, 2))
      line += (c >= 'a' && c <= 'f') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  const int frames = PackedAnswerFrames(pids);
  // The count is one hex digit, so above 15 frames it is left out. Six two-byte PIDs come to 1+18
  // = 19 bytes, which is three frames.
  if (withCount && frames <= 15)
    line += kDigits[frames];
  return line + "\r";
}

namespace {

constexpr std::uint8_t kMode01Answer = 0x41;

// The request whose PID byte this is, among those the program knows.
const ObdRequest* RequestOfPidByte(unsigned pidByte) {
  // A linear search by each command's PID digits; a PID byte the table lacks gives null, which
  // makes the whole packed answer unreadable.
  for (const ObdRequest& request : kObdRequests) {
    if (ParseHexDigits(request.command.substr(2, 2)) == pidByte)
      return &request;
  }
  return nullptr;
}

std::optional<std::vector<std::uint8_t>> HexBytes(std::string_view digits) {
  // An odd digit count cannot split into bytes, so the whole text is refused.
  if (digits.size() % 2 != 0)
    return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(digits.size() / 2);
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const auto value = ParseHexDigits(digits.substr(i, 2));
    if (!value)
      return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(*value));
  }
  return bytes;
}

// The payload of the multi-frame form: the count in three digits, then frames numbered 0, 1, …
// (0 to F, then 0 again), six bytes in the first and seven in each next; the last frame's padding
// is dropped.
std::optional<std::vector<std::uint8_t>> MultiFramePayload(std::string_view line) {
  if (line.size() < 4)
    return std::nullopt;
  // The first three digits are the byte count, "00e" for 14.
  const auto count = ParseHexDigits(line.substr(0, 3));
  // Mode 01 answers of up to six PIDs hold at most 31 bytes; a single frame holds up to seven.
  if (!count || *count < 8 || *count > 0xff)
    return std::nullopt;
  std::string_view rest = line.substr(3);
  std::vector<std::uint8_t> payload;
  unsigned frame = 0;
  while (payload.size() < *count) {
    // Each frame begins with its one-digit sequence number, which must equal frame modulo 16.
    if (rest.empty() || ParseHexDigits(rest.substr(0, 1)) != (frame & 0x0f))
      return std::nullopt;
    // The last frame takes only what the count still lacks: for 14 bytes, frames of 6, 7 and then
    // 1.
    const std::size_t inFrame = std::min<std::size_t>(frame == 0 ? 6 : 7, *count - payload.size());
    if (rest.size() < 1 + 2 * inFrame)
      return std::nullopt;
    const auto bytes = HexBytes(rest.substr(1, 2 * inFrame));
    if (!bytes)
      return std::nullopt;
    payload.insert(payload.end(), bytes->begin(), bytes->end());
    rest.remove_prefix(1 + 2 * inFrame);
    // Padding after a full frame's bytes: the rest of a seven-byte frame, never more.
    if (payload.size() == *count)
      break;
    ++frame;
  }
  return payload;
}

}  // namespace

std::optional<std::vector<PackedValue>> ParsePackedAnswer(std::string_view line) {
  std::optional<std::vector<std::uint8_t>> payload;
  // The single-frame form is the whole line as hex bytes, beginning with the mode byte. Anything
  // else is tried as the multi-frame form, whose first three characters are the count.
  if (line.starts_with("41")) {
    payload = HexBytes(line);
  } else {
    payload = MultiFramePayload(line);
  }
  // At least the mode byte and one more are needed; a payload not headed by 0x41 is no mode 01
  // answer.
  if (!payload || payload->size() < 2 || payload->front() != kMode01Answer)
    return std::nullopt;
  std::vector<PackedValue> values;
  std::size_t at = 1;
  while (at < payload->size()) {
    // Two computers' single frames one after the other: the second begins with its own 41.
    if ((*payload)[at] == kMode01Answer) {
      // No PID in the table has the byte 0x41, so a byte skipped here is never a known PID.
      ++at;
      continue;
    }
    const ObdRequest* request = RequestOfPidByte((*payload)[at]);
    if (request == nullptr)
      return std::nullopt;
    const std::size_t length = UsesTwoBytes(request->decoding) ? 2 : 1;
    // A PID whose data bytes run past the payload's end is cut short, and the answer is refused.
    if (at + 1 + length > payload->size())
      return std::nullopt;
    unsigned data = 0;
    for (std::size_t i = 0; i < length; ++i)
      data = data << 8 | (*payload)[at + 1 + i];
    values.push_back({request->pid, data});
    at += 1 + length;
  }
  return values;
}

std::optional<double> DecodeAnyAnswer(std::string_view line, ObdPid pid) {
  // A single-PID answer to this request wins. Otherwise the line is read as a packed answer and
  // the first value of this PID is decoded.
  if (const auto value = DecodeAnswer(line, pid))
    return value;
  const auto values = ParsePackedAnswer(line);
  if (!values)
    return std::nullopt;
  for (const PackedValue& value : *values) {
    if (value.pid == pid)
      return Decode(RequestFor(pid).decoding, value.data);
  }
  return std::nullopt;
}

std::optional<int> EngineSpeedRpm(std::string_view line) {
  const auto rpm = DecodeAnswer(line, ObdPid::EngineSpeed);
  // The EngineSpeed decoding already yields whole numbers, so the cast loses nothing.
  return rpm ? std::optional<int>(static_cast<int>(*rpm)) : std::nullopt;
}

std::optional<int> VehicleSpeedKmh(std::string_view line) {
  const auto kmh = DecodeAnswer(line, ObdPid::VehicleSpeed);
  return kmh ? std::optional<int>(static_cast<int>(*kmh)) : std::nullopt;
}

}  // namespace kelvra::link
