#include "simulator/tcp_relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/errors.h"
#include "simulator/pty_simulator.h"

namespace kelvra::simulator {

namespace {

// Writes all bytes to a non-blocking descriptor; false when it fails.
bool WriteAll(int fd, const char* bytes, size_t size, bool toSocket) {
  while (size > 0) {
    const ssize_t written =
        toSocket ? ::send(fd, bytes, size, MSG_NOSIGNAL) : ::write(fd, bytes, size);
    if (written > 0) {
      bytes += written;
      size -= static_cast<size_t>(written);
    } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd watch{fd, POLLOUT, 0};
      if (::poll(&watch, 1, 1000) <= 0)
        return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

TcpRelay::TcpRelay(PtySimulator& car, std::string host, int port)
    : car_(car), host_(std::move(host)), port_(port) {}

TcpRelay::~TcpRelay() {
  Stop();
}

std::string TcpRelay::PortName() const {
  const bool v6 = host_.find(':') != std::string::npos;
  return "tcp://" + (v6 ? "[" + host_ + "]" : host_) + ":" + std::to_string(port_);
}

int TcpRelay::Start() {
  if (thread_.joinable())
    return port_;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string where = host_ + ":" + std::to_string(port_);
  if (::getaddrinfo(host_.c_str(), std::to_string(port_).c_str(), &hints, &found) != 0 ||
      found == nullptr)
    throw Error("Simulateur : adresse d'écoute inconnue " + where);
  const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int reuse = 1;
  if (fd >= 0)
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  const bool listening =
      fd >= 0 && ::bind(fd, found->ai_addr, found->ai_addrlen) == 0 && ::listen(fd, 4) == 0;
  const int error = errno;
  ::freeaddrinfo(found);
  if (!listening) {
    if (fd >= 0)
      ::close(fd);
    throw Error("Simulateur : écoute impossible sur " + where + " : " + std::strerror(error));
  }
  sockaddr_storage bound{};
  socklen_t size = sizeof bound;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size);
  port_ =
      ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6*>(&bound)->sin6_port
                                        : reinterpret_cast<const sockaddr_in*>(&bound)->sin_port);
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
    ::close(fd);
    throw Error("Simulateur : création du tube de réveil impossible");
  }
  listener_ = fd;
  thread_ = std::thread(&TcpRelay::Serve, this);
  return port_;
}

void TcpRelay::Stop() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopAsked_ = true;
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_[1], &byte, 1);
    thread_.join();
  }
  CloseClient();
  for (int* fd : {&listener_, &wake_[0], &wake_[1]}) {
    if (*fd >= 0)
      ::close(*fd);
    *fd = -1;
  }
}

void TcpRelay::DropClient() {
  if (!thread_.joinable())
    return;
  std::unique_lock lock(mutex_);
  const std::uint64_t ticket = ++dropsAsked_;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(wake_[1], &byte, 1);
  done_.wait(lock, [&] { return dropsDone_ >= ticket; });
}

bool TcpRelay::ClientConnected() const {
  std::lock_guard lock(mutex_);
  return clientConnected_;
}

std::uint64_t TcpRelay::ClientsAccepted() const {
  std::lock_guard lock(mutex_);
  return accepted_;
}

void TcpRelay::CloseClient() {
  if (client_ >= 0)
    ::close(client_);
  if (slave_ >= 0)
    ::close(slave_);
  client_ = slave_ = -1;
  std::lock_guard lock(mutex_);
  clientConnected_ = false;
}

void TcpRelay::Accept() {
  const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0)
    return;
  // One client at a time: the newest, as a program that reconnects after losing its network may
  // have left its old connection open on this side.
  CloseClient();
  // Opened as the program's own ports open a serial line: exclusive, which the car takes as a
  // new program on the line and answers with a clean start.
  const std::string slavePath = car_.SlavePath();
  const int slave = slavePath.empty()
                        ? -1
                        : ::open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slave < 0) {
    ::close(fd);  // the car's line is down: nothing to serve
    return;
  }
  ::ioctl(slave, TIOCEXCL);
  // The Wi-Fi adapter's own serial side runs at the car's speed.
  SetLineSpeed(slave, car_.BaudRate());
  // Nothing of the new client is relayed yet: whatever the car still has of the one before (a
  // flood of requests it has not read, answers it is sending) is dropped, not sent to this one.
  car_.NewLineUser();
  const int noDelay = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
  client_ = fd;
  slave_ = slave;
  std::lock_guard lock(mutex_);
  clientConnected_ = true;
  ++accepted_;
}

bool TcpRelay::Relay(int from, int to, bool toSocket) {
  char bytes[4096];
  const ssize_t count = ::read(from, bytes, sizeof bytes);
  if (count < 0)
    return errno == EAGAIN || errno == EINTR;
  if (count == 0)
    return false;
  return WriteAll(to, bytes, static_cast<size_t>(count), toSocket);
}

bool TcpRelay::HandleRequests() {
  char bytes[64];
  while (::read(wake_[0], bytes, sizeof bytes) > 0) {
  }
  std::unique_lock lock(mutex_);
  if (stopAsked_)
    return false;
  if (dropsDone_ < dropsAsked_) {
    lock.unlock();
    CloseClient();
    lock.lock();
    dropsDone_ = dropsAsked_;
    done_.notify_all();
  }
  return true;
}

void TcpRelay::Serve() {
  for (;;) {
    if (!HandleRequests())
      return;
    pollfd watch[4] = {
        {wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}, {client_, POLLIN, 0}, {slave_, POLLIN, 0}};
    if (::poll(watch, 4, -1) < 0)
      continue;
    if ((watch[0].revents & POLLIN) != 0)
      continue;
    if (client_ >= 0) {
      const bool clientUp = watch[2].revents == 0 || Relay(client_, slave_, false);
      // The car hanging up its line shows as a hang-up or an error on the slave.
      const bool carUp = watch[3].revents == 0 ||
                         ((watch[3].revents & POLLIN) != 0 && Relay(slave_, client_, true));
      if (!clientUp || !carUp)
        CloseClient();
    }
    if ((watch[1].revents & POLLIN) != 0)
      Accept();
  }
}

}  // namespace kelvra::simulator
