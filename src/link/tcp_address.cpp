/*
 * Parses and formats the TCP addresses of Wi-Fi adapters and builds the French messages a TCP port
 * shows. A port name is recognised by its scheme. ParseTcpAddress splits host and port, with IPv6
 * hosts bracketed, and TcpAddressOf turns a failed parse into an Error. Text writes an address
 * back in the same bracket convention. WifiEntry and PortOfEntry wrap and unwrap a port name for
 * the port list.
 */
#include "link/tcp_address.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "common/errors.h"

namespace kelvra::link {

namespace {

constexpr std::string_view kWifiPrefix = "Wi-Fi (";

bool StartsWithScheme(std::string_view text) {
  return text.size() >= kTcpScheme.size() &&
         std::equal(kTcpScheme.begin(), kTcpScheme.end(), text.begin(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

std::string TcpAddress::Text() const {
  // A colon in the host can only come from an IPv6 address, which gets brackets: "fe80::1" and
  // 35000 give "[fe80::1]:35000".
  const bool v6 = host.find(':') != std::string::npos;
  return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

bool IsTcpPortName(std::string_view name) {
  return StartsWithScheme(name);
}

std::optional<TcpAddress> ParseTcpAddress(std::string_view text, bool anyPort) {
  if (StartsWithScheme(text))
    text.remove_prefix(kTcpScheme.size());
  // Only one trailing slash is dropped before the host and port are split.
  if (!text.empty() && text.back() == '/')
    text.remove_suffix(1);  // "tcp://host:port/" as a browser would write it
  TcpAddress address;
  std::string_view portText;
  if (text.starts_with('[')) {
    const size_t close = text.find(']');
    // A colon must follow the closing bracket: "[::1]35000" and "[::1" are both refused.
    if (close == std::string_view::npos || text.substr(close + 1, 1) != ":")
      return std::nullopt;
    address.host = std::string(text.substr(1, close - 1));
    portText = text.substr(close + 2);
  } else {
    const size_t colon = text.rfind(':');
    // Without brackets exactly one colon is allowed, so a bare IPv6 address is refused rather than
    // split at its last colon.
    if (colon == std::string_view::npos || text.find(':') != colon)
      return std::nullopt;
    address.host = std::string(text.substr(0, colon));
    portText = text.substr(colon + 1);
  }
  const bool hostOk =
      !address.host.empty() && std::none_of(address.host.begin(), address.host.end(), [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) || c == '/' || c == '[' || c == ']';
      });
  int port = 0;
  const auto [end, error] =
      std::from_chars(portText.data(), portText.data() + portText.size(), port);
  // The digits must fill portText, so "35000x", an empty port and a negative one all fail;
  // from_chars takes no leading plus either.
  if (!hostOk || portText.empty() || error != std::errc() ||
      end != portText.data() + portText.size() || port < (anyPort ? 0 : 1) || port > 65535)
    return std::nullopt;
  address.port = port;
  return address;
}

TcpAddress TcpAddressOf(std::string_view portName) {
  if (auto address = ParseTcpAddress(portName))
    return *address;
  throw Error("Adresse Wi-Fi invalide : « " + std::string(portName) +
              " » (attendu tcp://ADRESSE:PORT, par exemple " + std::string(kDefaultWifiPort) +
              ").");
}

std::string WifiEntry(std::string_view portName) {
  return std::string(kWifiPrefix) + std::string(portName) + ")";
}

std::string PortOfEntry(std::string_view entry) {
  if (entry.starts_with(kWifiPrefix) && entry.ends_with(')')) {
    entry.remove_prefix(kWifiPrefix.size());
    entry.remove_suffix(1);
  }
  return std::string(entry);
}

std::string TcpRefusedMessage(const TcpAddress& address) {
  return "Connexion refusée par " + address.Text() +
         " : rien n'écoute sur ce port. Vérifiez l'adresse et le port de l'adaptateur Wi-Fi.";
}

std::string TcpNoAnswerMessage(const TcpAddress& address, int timeoutMs) {
  // Whole seconds, truncated: 5000 ms reads "5 s".
  return "Pas de réponse de " + address.Text() + " en " + std::to_string(timeoutMs / 1000) +
         " s : l'ordinateur est-il connecté au réseau Wi-Fi de l'adaptateur ?";
}

std::string TcpUnreachableMessage(const TcpAddress& address, std::string_view why) {
  return "Adaptateur Wi-Fi injoignable à " + address.Text() + " : " + std::string(why) + '.';
}

std::string TcpLostMessage(const TcpAddress& address, std::string_view why) {
  return "Connexion perdue avec l'adaptateur Wi-Fi " + address.Text() + " (" + std::string(why) +
         ").";
}

}  // namespace kelvra::link
