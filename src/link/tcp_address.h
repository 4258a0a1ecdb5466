#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvra::link {

// A Wi-Fi adapter is an access point with a TCP server: the port named "tcp://HOST:PORT" talks to
// it with the same framing and link as a serial line.
struct TcpAddress {
  std::string host;  // a name, an IPv4 address or an IPv6 address without its brackets
  int port = 0;

  // "HOST:PORT", IPv6 hosts in brackets: how the messages name the adapter.
  std::string Text() const;
};

inline constexpr std::string_view kTcpScheme = "tcp://";
// Where most Wi-Fi adapters listen once the computer has joined their network.
inline constexpr std::string_view kDefaultWifiPort = "tcp://192.168.0.10:35000";
// How long a connection may take before the adapter counts as not answering: a Wi-Fi adapter on
// its own network accepts within a few milliseconds.
inline constexpr int kTcpConnectTimeoutMs = 5000;
// Data the adapter has not acknowledged after this long means the Wi-Fi link is gone (out of
// range, adapter unplugged): without a limit the system would retry for a quarter of an hour.
inline constexpr unsigned int kTcpUnacknowledgedLimitMs = 10000;

// Whether a port name asks for a TCP connection (it begins with "tcp://", any case).
bool IsTcpPortName(std::string_view name);
// "HOST:PORT" (or "[IPv6]:PORT"), with or without "tcp://"; nothing when it is not one. Port 0
// (any free port) only for a server, when anyPort is given.
std::optional<TcpAddress> ParseTcpAddress(std::string_view text, bool anyPort = false);
// The address of a port name, or an Error that says in French what is wrong with it.
TcpAddress TcpAddressOf(std::string_view portName);

// The port list's entry for a Wi-Fi adapter, "Wi-Fi (tcp://192.168.0.10:35000)", and the port
// name behind an entry: the address in its brackets, any other entry as it is.
std::string WifiEntry(std::string_view portName);
std::string PortOfEntry(std::string_view entry);

// The messages of a TCP port, the same through both ports.
std::string TcpRefusedMessage(const TcpAddress& address);
std::string TcpNoAnswerMessage(const TcpAddress& address, int timeoutMs);
std::string TcpUnreachableMessage(const TcpAddress& address, std::string_view why);
std::string TcpLostMessage(const TcpAddress& address, std::string_view why);

}  // namespace kelvra::link
