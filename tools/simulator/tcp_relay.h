#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace kelvra::simulator {

class PtySimulator;

// The simulated car behind a TCP server, as a Wi-Fi adapter serves its ELM chip. One client at a
// time: each is relayed to the car's pseudo-terminal as a program that opens it, so a new client
// gets the clean start a newly opened port gets, and the car, its timing and its faults are those
// of the pty. A client that comes while another is served takes its place (the other is closed).
// When the car hangs up its line the client's connection is closed too.
class TcpRelay {
 public:
  // host: where to listen (any address the system accepts); port 0 takes a free one.
  TcpRelay(PtySimulator& car, std::string host, int port);
  ~TcpRelay();
  TcpRelay(const TcpRelay&) = delete;
  TcpRelay& operator=(const TcpRelay&) = delete;

  // Listens and starts relaying; returns the port listened on. Throws kelvra::Error.
  int Start();
  void Stop();

  int Port() const { return port_; }
  // "tcp://127.0.0.1:35000": the port name a program connects to.
  std::string PortName() const;

  // Closes the client's connection, as an adapter that drops it; the relay goes on listening.
  // Returns once it is closed.
  void DropClient();
  bool ClientConnected() const;
  std::uint64_t ClientsAccepted() const;

 private:
  void Serve();
  void Accept();
  void CloseClient();
  // Moves what is readable on from to to; false when from is closed or failed.
  bool Relay(int from, int to, bool toSocket);
  bool HandleRequests();  // false when the thread must end

  PtySimulator& car_;
  const std::string host_;
  int port_;
  int listener_ = -1;
  int client_ = -1;
  int slave_ = -1;
  int wake_[2] = {-1, -1};
  mutable std::mutex mutex_;
  std::condition_variable done_;
  bool stopAsked_ = false;
  std::uint64_t dropsAsked_ = 0;
  std::uint64_t dropsDone_ = 0;
  bool clientConnected_ = false;
  std::uint64_t accepted_ = 0;
  std::thread thread_;
};

}  // namespace kelvra::simulator
