#pragma once

#include <QTcpSocket>
#include <optional>
#include <string>

#include "form/services.h"
#include "link/serial_port.h"
#include "link/tcp_address.h"

namespace kelvra::qt {

// A Wi-Fi adapter's TCP server behind the port interface, on Qt Network. Open only starts the
// connection (the name lookup and the connection run in the event loop, so the window never
// waits on them) and PortOpened follows once it is made. The port counts as open from Open on, so
// that "Déconnecter" or a new "Connecter" give up a connection under way. A connection refused,
// not made within kTcpConnectTimeoutMs or lost is reported as PortError with a French message and
// closes the port; a failure to connect is also shown as an error of its own action, as a serial
// device that cannot be opened is.
class QtTcpPort : public link::SerialPort {
 public:
  explicit QtTcpPort(form::Services& services);
  ~QtTcpPort() override;

  void SetEvents(link::PortEvents* events) override { events_ = events; }
  bool IsOpen() const override { return open_; }
  // Throws Error for a name that is not tcp://HOST:PORT.
  void Open(const link::PortSettings& settings) override;
  void Close() override;
  void Write(std::string_view bytes) override;
  void DiscardInput() override;

 private:
  void Connected();
  void BytesArrived();
  void ErrorOccurred(QAbstractSocket::SocketError error);
  void StopConnectTimer();
  // Reports why, closes the port, and for a connection never made shows why as an error.
  void Fail(const std::string& why);

  form::Services& services_;
  link::PortEvents* events_ = nullptr;
  QTcpSocket socket_;
  std::optional<form::TimerId> connectTimer_;  // while the connection is under way
  link::PortSettings settings_;
  link::TcpAddress address_;
  bool open_ = false;
  bool connected_ = false;
};

}  // namespace kelvra::qt
