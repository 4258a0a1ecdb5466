#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "link/tcp_address.h"

namespace kelvra::link {

// A TCP connection under way, for a port whose read loop must keep the window alive meanwhile:
// the name lookup runs on a helper thread and the connection does not block, so each Poll waits
// at most the time it is given. Numeric addresses need no lookup.
class TcpConnector {
 public:
  enum class Stage { Pending, Connected, Failed };

  explicit TcpConnector(TcpAddress address, int timeoutMs = kTcpConnectTimeoutMs);
  ~TcpConnector();
  TcpConnector(const TcpConnector&) = delete;
  TcpConnector& operator=(const TcpConnector&) = delete;

  // Moves the connection on, waiting at most waitMs.
  Stage Poll(int waitMs);
  // The connected socket (non-blocking, no send delay), now the caller's to close.
  int TakeSocket();
  // Why it failed, in French.
  const std::string& Failure() const { return failure_; }
  const TcpAddress& Address() const { return address_; }

  struct Lookup;

 private:
  void TryNextAddress();
  void Fail(int error);

  TcpAddress address_;
  std::chrono::steady_clock::time_point deadline_;
  int timeoutMs_;
  std::shared_ptr<Lookup> lookup_;
  std::vector<std::vector<unsigned char>> candidates_;  // sockaddr bytes, in the resolver's order
  size_t next_ = 0;
  int socket_ = -1;
  int lastError_ = 0;
  Stage stage_ = Stage::Pending;
  std::string failure_;
};

}  // namespace kelvra::link
