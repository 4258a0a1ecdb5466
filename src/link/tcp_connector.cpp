/*
 * Opens a non-blocking TCP connection to an adapter step by step, so the caller's thread is held
 * no longer than the wait it passes to Poll. The constructor resolves the host: an address in
 * figures at once, a name on a detached thread that shares a Lookup with it. Poll first collects
 * the lookup's addresses, then tries them in turn with a non-blocking connect. It watches each
 * pending socket until it is writable, the deadline passes or every address has failed. A
 * Connected socket is handed over through TakeSocket; otherwise the destructor closes it, and a
 * Failed stage carries a message for the user.
 */
#include "link/tcp_connector.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "common/system_error_text.h"

namespace kelvra::link {

// Shared with the lookup thread, which may outlive a connector the user gave up on.
struct TcpConnector::Lookup {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  int error = 0;
  // Each entry holds the raw bytes of one sockaddr as getaddrinfo gave it, copied so they outlive
  // the freed list.
  std::vector<std::vector<unsigned char>> addresses;
};

namespace {

void Resolve(TcpConnector::Lookup& lookup, const std::string& host, int port, bool numericOnly) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // The port is always digits, so no service lookup is made; numericOnly also keeps a host name
  // from reaching the network.
  hints.ai_flags = AI_NUMERICSERV | (numericOnly ? AI_NUMERICHOST : 0);
  addrinfo* found = nullptr;
  const int error = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  std::vector<std::vector<unsigned char>> addresses;
  for (addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(entry->ai_addr);
    addresses.emplace_back(bytes, bytes + entry->ai_addrlen);
  }
  if (found != nullptr)
    ::freeaddrinfo(found);
  // The results are published under the mutex only after the list is freed, and notify_all wakes a
  // Poll waiting on done.
  std::lock_guard lock(lookup.mutex);
  lookup.error = error;
  lookup.addresses = std::move(addresses);
  lookup.finished = true;
  lookup.done.notify_all();
}

}  // namespace

// The deadline starts here, so the time spent resolving a name counts against timeoutMs.
TcpConnector::TcpConnector(TcpAddress address, int timeoutMs)
    : address_(std::move(address)),
      deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs)),
      timeoutMs_(timeoutMs),
      lookup_(std::make_shared<Lookup>()) {
  // An address in figures resolves at once; a name may wait on the network, off this thread.
  Resolve(*lookup_, address_.host, address_.port, true);
  // A numeric host leaves lookup_ finished with its addresses, which the first Poll then takes
  // without waiting.
  if (lookup_->error == 0)
    return;
  // The thread gets a fresh Lookup and holds its own shared_ptr to it, so the Lookup lives on if
  // the connector is destroyed before the lookup ends.
  lookup_ = std::make_shared<Lookup>();
  std::thread([lookup = lookup_, host = address_.host, port = address_.port] {
    Resolve(*lookup, host, port, false);
  }).detach();
}

TcpConnector::~TcpConnector() {
  if (socket_ >= 0)
    ::close(socket_);
}

// Hands the socket to the caller and forgets it, so the destructor will not close it.
int TcpConnector::TakeSocket() {
  const int taken = socket_;
  socket_ = -1;
  return taken;
}

// Every failure closes any pending socket and keeps a message chosen from the errno; once Failed,
// Poll returns at once.
void TcpConnector::Fail(int error) {
  stage_ = Stage::Failed;
  if (socket_ >= 0)
    ::close(socket_);
  socket_ = -1;
  switch (error) {
    case ECONNREFUSED:
      failure_ = TcpRefusedMessage(address_);
      break;
    case ETIMEDOUT:
      failure_ = TcpNoAnswerMessage(address_, timeoutMs_);
      break;
    case EHOSTUNREACH:
      failure_ = TcpUnreachableMessage(address_, "aucune machine ne répond à cette adresse");
      break;
    case ENETUNREACH:
      failure_ = TcpUnreachableMessage(address_, "réseau inaccessible");
      break;
    default:
      failure_ = TcpUnreachableMessage(address_, ErrorText(error).reason);
  }
}

void TcpConnector::TryNextAddress() {
  while (next_ < candidates_.size()) {
    const std::vector<unsigned char>& bytes = candidates_[next_++];
    const auto* target = reinterpret_cast<const sockaddr*>(bytes.data());
    const int fd = ::socket(target->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      lastError_ = errno;
      continue;
    }
    // EINPROGRESS is the usual result of a non-blocking connect: the socket is kept and Poll
    // learns the outcome when it turns writable. Even an immediate success stays Pending until the
    // next Poll.
    if (::connect(fd, target, static_cast<socklen_t>(bytes.size())) == 0 || errno == EINPROGRESS) {
      socket_ = fd;
      return;
    }
    lastError_ = errno;
    ::close(fd);
  }
  // The last error seen names the failure; with none recorded, it reads as refused.
  Fail(lastError_ != 0 ? lastError_ : ECONNREFUSED);
}

TcpConnector::Stage TcpConnector::Poll(int waitMs) {
  if (stage_ != Stage::Pending)
    return stage_;
  const auto now = std::chrono::steady_clock::now();
  if (now >= deadline_) {
    Fail(ETIMEDOUT);
    return stage_;
  }
  // Rounded up, so a deadline under a millisecond away still gets a wait, and the wait never runs
  // past it: waitMs 50 with 30 ms left waits 30.
  const int remaining =
      static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(deadline_ - now).count());
  const int wait = std::max(0, std::min(waitMs, remaining));
  if (lookup_ != nullptr) {
    std::unique_lock lock(lookup_->mutex);
    // Still resolving after the wait: the stage stays Pending and the caller polls again.
    if (!lookup_->done.wait_for(lock, std::chrono::milliseconds(wait),
                                [&] { return lookup_->finished; }))
      return stage_;
    const int error = lookup_->error;
    candidates_ = std::move(lookup_->addresses);
    lock.unlock();
    lookup_.reset();
    if (error != 0 || candidates_.empty()) {
      stage_ = Stage::Failed;
      failure_ = TcpUnreachableMessage(address_, "nom d'hôte inconnu");
      return stage_;
    }
    TryNextAddress();
    return stage_;
  }
  pollfd watch{socket_, POLLOUT, 0};
  // A timeout or a failed poll leaves the connection pending until the next call or the deadline.
  if (::poll(&watch, 1, wait) <= 0)
    return stage_;
  int error = 0;
  socklen_t size = sizeof error;
  // Writable alone does not mean connected; SO_ERROR tells whether the connect succeeded.
  if (::getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
    error = errno;
  if (error != 0) {
    lastError_ = error;
    ::close(socket_);
    socket_ = -1;
    // This address failed, so the next candidate from the lookup is tried, keeping the same
    // deadline.
    TryNextAddress();
    return stage_;
  }
  // Requests are a few bytes each and the answer waits on them: none may be held back.
  const int noDelay = 1;
  ::setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
#ifdef TCP_USER_TIMEOUT
  const unsigned int limit = kTcpUnacknowledgedLimitMs;
  ::setsockopt(socket_, IPPROTO_TCP, TCP_USER_TIMEOUT, &limit, sizeof limit);
#endif
  stage_ = Stage::Connected;
  return stage_;
}

}  // namespace kelvra::link
