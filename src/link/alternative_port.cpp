#include "link/alternative_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/errors.h"
#include "common/system_error_text.h"

namespace kelvra::link {

namespace {

speed_t SpeedFor(int baudRate) {
  switch (baudRate) {
    case 38400:
      return B38400;
    case 19200:
      return B19200;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    case 500000:
      return B500000;
    default:
      return B9600;
  }
}

}  // namespace

AlternativePort::AlternativePort(form::Services& services) : services_(services) {}

AlternativePort::~AlternativePort() {
  events_ = nullptr;
  Close();
}

namespace {

// Why a serial device did not open, and what to do, in French.
std::string PortOpenReason(const std::string& name, int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return name + " n'existe pas : branchez l'adaptateur ou choisissez un autre port.";
    case EACCES:
    case EPERM:
      return "Accès refusé à " + name +
             " : donnez-vous le droit d'ouvrir les ports série (groupe dialout), puis "
             "reconnectez-vous.";
    case EBUSY:
      return name + " est utilisé par un autre programme : fermez-le, puis réessayez.";
    default: {
      const SystemErrorText text = ErrorText(error);
      return name + " : " + text.reason + ". " + text.advice;
    }
  }
}

}  // namespace

void AlternativePort::Open(const PortSettings& settings) {
  if (IsOpen())
    return;
  if (IsTcpPortName(settings.name)) {
    address_ = TcpAddressOf(settings.name);
    connector_ = std::make_unique<TcpConnector>(address_);
    eventCharOn_ = settings.eventCharEnabled;
    eventChar_ = settings.eventChar;
    // The loop moves the connection on and reports PortOpened once it is made.
    if (looping_)
      reading_ = true;
    else
      ReadLoop();
    return;
  }
  const int fd = ::open(settings.name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  // Not shared: a device another program holds is busy.
  int error = fd < 0 ? errno : 0;
  if (error == 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0)
    error = errno == EWOULDBLOCK ? EBUSY : errno;
  if (error == 0 && !::isatty(fd))
    error = ENOTTY;
  if (error != 0) {
    if (fd >= 0)
      ::close(fd);
    throw Error("Erreur ouverture port. " + PortOpenReason(settings.name, error));
  }
  ::ioctl(fd, TIOCEXCL);
  fd_ = fd;
  socket_ = false;
  eventCharOn_ = settings.eventCharEnabled;
  eventChar_ = settings.eventChar;
  Configure(settings.baudRate);
  Purge();
  if (looping_) {
    reading_ = true;  // the running loop reads the new device
    if (events_ != nullptr)
      events_->PortOpened();
    return;
  }
  if (events_ != nullptr)
    events_->PortOpened();
  if (IsOpen())
    ReadLoop();
}

void AlternativePort::Configure(int baudRate) {
  termios tio{};
  if (::tcgetattr(fd_, &tio) != 0)
    return;
  ::cfsetispeed(&tio, SpeedFor(baudRate));
  ::cfsetospeed(&tio, SpeedFor(baudRate));
  // 8 data bits, no parity; stop bits and flow control stay as the device had them.
  tio.c_cflag &= ~(CSIZE | PARENB);
  tio.c_cflag |= CS8 | CREAD | CLOCAL;
  // Bytes pass unchanged: no line editing, echo or CR/LF translation on the way in or out.
  tio.c_lflag &= ~(ICANON | ECHO | ECHOE | ECHONL | ISIG | IEXTEN);
  tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | INPCK);
  tio.c_oflag &= ~OPOST;
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  ::tcsetattr(fd_, TCSANOW, &tio);
}

void AlternativePort::Purge() {
  if (fd_ < 0 || socket_)
    return;
  ::tcflush(fd_, TCOFLUSH);
  ::tcflush(fd_, TCIFLUSH);
}

void AlternativePort::DiscardInput() {
  if (fd_ < 0)
    return;
  if (!socket_) {
    ::tcflush(fd_, TCIFLUSH);
    return;
  }
  // A socket has no flush: what has arrived so far is read and dropped.
  char bytes[512];
  while (::recv(fd_, bytes, sizeof bytes, MSG_DONTWAIT) > 0) {
  }
}

void AlternativePort::AdvanceConnection() {
  const TcpConnector::Stage stage = connector_->Poll(kReadTimeoutMs);
  if (stage == TcpConnector::Stage::Pending)
    return;
  if (stage == TcpConnector::Stage::Connected) {
    fd_ = connector_->TakeSocket();
    socket_ = true;
    connector_.reset();
    services_.DispatchSeparate([&] {
      if (events_ != nullptr)
        events_->PortOpened();
    });
    return;
  }
  // As a device that cannot be opened: the message for the user, then the port is closed.
  const std::string why = connector_->Failure();
  services_.DispatchSeparate([&] {
    if (events_ != nullptr)
      events_->PortError(why);
  });
  services_.DispatchSeparate([&] { Close(); });
  services_.DispatchSeparate([&] { throw Error(why); });
}

void AlternativePort::ReadLoop() {
  looping_ = true;
  reading_ = true;
  while (reading_ && IsOpen()) {
    if (connector_ != nullptr) {
      AdvanceConnection();
      if (reading_)
        services_.PumpEvents();
      continue;
    }
    pollfd watch{fd_, POLLIN, 0};
    const int ready = ::poll(&watch, 1, kReadTimeoutMs);
    if (ready > 0 && (watch.revents & POLLIN) != 0) {
      char byte = 0;
      const ssize_t count = ::read(fd_, &byte, 1);
      // Stamped where the byte is read, before the handling and the events let through.
      const double arrival = services_.clock.MonotonicSeconds();
      if (count == 1) {
        // Each notification is an action of its own: an error in it must not end the loop.
        services_.DispatchSeparate([&] {
          if (events_ != nullptr)
            events_->BytesReceivedAt(std::string_view(&byte, 1), arrival);
        });
        if (IsOpen() && eventCharOn_ && byte == eventChar_) {
          services_.DispatchSeparate([&] {
            if (events_ != nullptr)
              events_->EventCharReceived();
          });
        }
      } else if (count == 0 || (errno != EAGAIN && errno != EINTR)) {
        LineDropped(count == 0 ? 0 : errno);
      }
    } else if (ready > 0 && (watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      int error = 0;
      socklen_t size = sizeof error;
      if (socket_)
        ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size);
      LineDropped(error);
    }
    // A failed read counts as a timeout; the program lives here while the port is open.
    if (reading_)
      services_.PumpEvents();
  }
  reading_ = false;
  looping_ = false;
}

void AlternativePort::LineDropped(int error) {
  // A line that hangs up would make every read fail at once: close it rather than spin.
  std::string why = "Ligne coupée : le port est fermé.";
  if (socket_) {
    why = TcpLostMessage(address_, error == 0            ? "fermée par l'adaptateur"
                                   : error == ECONNRESET ? "coupée par l'adaptateur"
                                                         : ErrorText(error).reason);
  }
  services_.DispatchSeparate([&] {
    if (events_ != nullptr)
      events_->PortError(why);
  });
  services_.DispatchSeparate([&] { Close(); });
  reading_ = false;
}

void AlternativePort::Close() {
  reading_ = false;
  if (!IsOpen())
    return;
  connector_.reset();
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
  socket_ = false;
  if (events_ != nullptr)
    events_->PortClosed();
}

void AlternativePort::Write(std::string_view bytes) {
  while (fd_ >= 0 && !bytes.empty()) {
    // A connection the adapter closed must not end the program with SIGPIPE.
    const ssize_t written = socket_ ? ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL)
                                    : ::write(fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
    } else if (written < 0 && errno == EAGAIN) {
      pollfd watch{fd_, POLLOUT, 0};
      if (::poll(&watch, 1, 1000) <= 0)
        return;  // write failures are ignored
    } else if (!(written < 0 && errno == EINTR)) {
      return;
    }
  }
}

}  // namespace kelvra::link
