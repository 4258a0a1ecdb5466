/*
 * Connects to a Wi-Fi adapter's TCP server through a QTcpSocket run by the event loop. Open arms a
 * connect timer and starts connecting, and Connected stops the timer and reports PortOpened. open_
 * holds from Open to Close and connected_ only once the connection is made: writes wait for
 * connected_, and signals after Close are dropped on open_. Every failure goes through Fail.
 */
#include "qt/qt_tcp_port.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "common/errors.h"
#include "qt/received_bytes.h"

namespace kelvra::qt {

QtTcpPort::QtTcpPort(form::Services& services) : services_(services) {
  QObject::connect(&socket_, &QTcpSocket::connected, [this] { Connected(); });
  QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { BytesArrived(); });
  QObject::connect(&socket_, &QTcpSocket::errorOccurred,
                   [this](QAbstractSocket::SocketError error) { ErrorOccurred(error); });
}

// open_ and events_ are cleared before abort, so any signal that abort raises finds the port
// closed and reports nothing.
QtTcpPort::~QtTcpPort() {
  StopConnectTimer();
  events_ = nullptr;
  open_ = false;
  socket_.abort();
}

void QtTcpPort::Open(const link::PortSettings& settings) {
  if (open_)
    return;
  // Parsed before any field is set, so a name that TcpAddressOf rejects leaves the port closed.
  address_ = link::TcpAddressOf(settings.name);
  settings_ = settings;
  open_ = true;
  connected_ = false;
  // On the program's timers, so that the limit runs on the same clock as every other delay.
  connectTimer_ = services_.timers.Schedule(link::kTcpConnectTimeoutMs, [this] {
    // The id is cleared first, so that Close, run from Fail, does not cancel a timer that has
    // already fired.
    StopConnectTimer();
    Fail(link::TcpNoAnswerMessage(address_, link::kTcpConnectTimeoutMs));
  });
  socket_.connectToHost(QString::fromStdString(address_.host), static_cast<quint16>(address_.port));
}

void QtTcpPort::Connected() {
  StopConnectTimer();
  connected_ = true;
  // Requests are a few bytes each and the answer waits on them: none may be held back.
  socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
#ifdef TCP_USER_TIMEOUT
  // Where the option exists, sent data left unacknowledged longer than this limit makes the kernel
  // drop the connection.
  const unsigned int limit = link::kTcpUnacknowledgedLimitMs;
  ::setsockopt(static_cast<int>(socket_.socketDescriptor()), IPPROTO_TCP, TCP_USER_TIMEOUT, &limit,
               sizeof limit);
#endif
  services_.DispatchSeparate([&] {
    if (events_ != nullptr)
      events_->PortOpened();
  });
}

void QtTcpPort::Close() {
  if (!open_)
    return;
  // The flags drop before abort, so ErrorOccurred and BytesArrived ignore whatever abort signals.
  open_ = false;
  connected_ = false;
  StopConnectTimer();
  socket_.abort();
  if (events_ != nullptr)
    events_->PortClosed();
}

void QtTcpPort::Write(std::string_view bytes) {
  // Bytes written while the connection is still under way are dropped, not queued.
  if (!connected_ || bytes.empty())
    return;
  socket_.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void QtTcpPort::DiscardInput() {
  if (connected_)
    socket_.readAll();
}

void QtTcpPort::BytesArrived() {
  // Stamped as soon as the socket says data arrived, before anything else runs.
  const double arrival = services_.clock.MonotonicSeconds();
  const QByteArray data = socket_.readAll();
  if (data.isEmpty() || events_ == nullptr || !open_)
    return;
  DeliverReceivedBytes(services_, events_, settings_, data, arrival);
}

void QtTcpPort::ErrorOccurred(QAbstractSocket::SocketError error) {
  if (!open_)
    return;
  using Socket = QAbstractSocket;
  if (!connected_) {
    // Not yet connected, so the error is about reaching the adapter: for example,
    // ConnectionRefusedError gives TcpRefusedMessage.
    switch (error) {
      case Socket::ConnectionRefusedError:
        Fail(link::TcpRefusedMessage(address_));
        return;
      case Socket::SocketTimeoutError:
        Fail(link::TcpNoAnswerMessage(address_, link::kTcpConnectTimeoutMs));
        return;
      case Socket::HostNotFoundError:
        Fail(link::TcpUnreachableMessage(address_, "nom d'hôte inconnu"));
        return;
      case Socket::NetworkError:
        Fail(link::TcpUnreachableMessage(address_, "réseau inaccessible"));
        return;
      default:
        Fail(link::TcpUnreachableMessage(address_, "erreur réseau"));
        return;
    }
  }
  switch (error) {
    case Socket::RemoteHostClosedError:
      Fail(link::TcpLostMessage(address_, "fermée par l'adaptateur"));
      return;
    case Socket::NetworkError:
    case Socket::SocketTimeoutError:
      Fail(link::TcpLostMessage(address_, "l'adaptateur ne répond plus"));
      return;
    default:
      Fail(link::TcpLostMessage(address_, "erreur réseau"));
  }
}

void QtTcpPort::StopConnectTimer() {
  if (connectTimer_)
    services_.timers.Cancel(*connectTimer_);
  connectTimer_.reset();
}

void QtTcpPort::Fail(const std::string& why) {
  // Read now, because Close, dispatched next, clears connected_.
  const bool wasConnected = connected_;
  services_.DispatchSeparate([&] {
    if (events_ != nullptr)
      events_->PortError(why);
  });
  services_.DispatchSeparate([&] { Close(); });
  if (!wasConnected)
    services_.DispatchSeparate([&] { throw Error(why); });
}

}  // namespace kelvra::qt
