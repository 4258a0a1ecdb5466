#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "form/services.h"
#include "link/serial_port.h"
#include "link/tcp_connector.h"

namespace kelvra::link {

// The program's own serial port (myComPort): POSIX termios, no reader thread. Open runs the read
// loop on the caller's thread, one byte per read with a 55 ms timeout, letting pending events
// through after every byte or timeout, and returns only once Close has ended the loop. Closed and
// opened again from inside the loop (a new "Connecter"), the running loop goes on with the new
// device, so the call stack does not grow. A name "tcp://HOST:PORT" opens a connection to a Wi-Fi
// adapter instead: the loop runs while it connects, and the port reports PortOpened once connected.
class AlternativePort : public SerialPort {
 public:
  // How long a read waits for a byte before the program's events (its timers among them) get
  // their turn: short, so that a short answer wait ends when it is due.
  static constexpr int kReadTimeoutMs = 10;

  explicit AlternativePort(form::Services& services);
  ~AlternativePort() override;
  AlternativePort(const AlternativePort&) = delete;
  AlternativePort& operator=(const AlternativePort&) = delete;

  void SetEvents(PortEvents* events) override { events_ = events; }
  // Also while a TCP connection is under way: closing then gives it up.
  bool IsOpen() const override { return fd_ >= 0 || connector_ != nullptr; }
  // Throws Error "Erreur ouverture port." for a missing or busy device, or the address's fault for
  // a TCP name that is not one; nothing is raised then. A TCP connection that fails later is
  // reported as an error of its own action, then PortError and PortClosed.
  void Open(const PortSettings& settings) override;
  void Close() override;
  void Write(std::string_view bytes) override;
  void DiscardInput() override;
  // Drops what waits in the transmit buffer, then in the receive buffer.
  void Purge();
  bool Reading() const { return reading_; }

 private:
  void Configure(int baudRate);
  void ReadLoop();
  void AdvanceConnection();
  void LineDropped(int error);

  form::Services& services_;
  PortEvents* events_ = nullptr;
  int fd_ = -1;
  bool reading_ = false;
  // The read loop runs: an Open from inside it (a reconnection) takes the new device into the
  // running loop instead of starting a second one on top of it.
  bool looping_ = false;
  bool eventCharOn_ = false;
  char eventChar_ = '>';
  // The TCP connection under way, and whether the open descriptor is a socket.
  std::unique_ptr<TcpConnector> connector_;
  TcpAddress address_;
  bool socket_ = false;
};

}  // namespace kelvra::link
