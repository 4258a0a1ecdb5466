#pragma once

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <string_view>

#include "form/manual_services.h"
#include "link/serial_port.h"
#include "simulator/obd_responder.h"

namespace kelvra::testing {

// The simulated car's interface as a serial port on the manual clock: what the program writes
// reaches the responder once its bytes have crossed the line, and each piece of the answer arrives
// when the chip's timing and the line's pace say, so that the real timings (a 15 ms computer, a
// 200 ms adapter timeout) run in no time and always the same way.
class TimedCarPort : public link::SerialPort {
 public:
  TimedCarPort(form::ManualClock& clock, simulator::ObdResponder& responder, int baudRate)
      : clock_(clock), responder_(responder), baudRate_(baudRate) {}

  void SetEvents(link::PortEvents* events) override { events_ = events; }
  bool IsOpen() const override { return open_; }
  void Open(const link::PortSettings& settings) override {
    settings_ = settings;
    open_ = true;
    if (events_ != nullptr)
      events_->PortOpened();
  }
  void Close() override {
    if (!open_)
      return;
    open_ = false;
    arrivals_.clear();
    if (events_ != nullptr)
      events_->PortClosed();
  }
  void DiscardInput() override {}
  void Write(std::string_view bytes) override {
    written += bytes;
    // The chip starts on the request once its last byte arrived.
    const double received = std::max(NowMs(), outFreeMs_) + WireMs(bytes.size());
    outFreeMs_ = received;
    for (const simulator::TimedAnswer& answer : responder_.FeedTimed(bytes)) {
      double previousStart = received;
      for (const simulator::AnswerPart& part : answer) {
        const double start = std::max(previousStart + part.delay.count() / 1000.0, inFreeMs_);
        inFreeMs_ = start + WireMs(part.text.size());
        arrivals_.push_back({inFreeMs_, part.text});
        previousStart = start;
      }
    }
  }

  // Runs the manual clock for ms, delivering every answer piece when its last byte arrives. The
  // clock moves in steps of a quarter millisecond at most, so that what the program writes from
  // a timer on the way is answered in time.
  void Run(double ms) {
    const double end = NowMs() + ms;
    for (;;) {
      while (!arrivals_.empty() && arrivals_.front().atMs <= NowMs())
        Deliver();
      if (NowMs() >= end)
        return;
      double next = std::min(end, NowMs() + kStepMs);
      if (!arrivals_.empty())
        next = std::min(next, arrivals_.front().atMs);
      clock_.Advance(next - NowMs());
    }
  }

  double WireMs(std::size_t bytes) const { return bytes * 10 * 1000.0 / baudRate_; }

  std::string written;

 private:
  struct Arrival {
    double atMs;
    std::string bytes;
  };

  static constexpr double kStepMs = 0.25;

  double NowMs() const { return clock_.MonotonicSeconds() * 1000; }
  void Deliver() {
    const Arrival next = arrivals_.front();
    arrivals_.pop_front();
    if (!open_ || events_ == nullptr)
      return;
    events_->BytesReceived(next.bytes);
    if (settings_.eventCharEnabled && next.bytes.find(settings_.eventChar) != std::string::npos)
      events_->EventCharReceived();
  }

  form::ManualClock& clock_;
  simulator::ObdResponder& responder_;
  const int baudRate_;
  link::PortEvents* events_ = nullptr;
  link::PortSettings settings_;
  bool open_ = false;
  std::deque<Arrival> arrivals_;
  double outFreeMs_ = 0;
  double inFreeMs_ = 0;
};

}  // namespace kelvra::testing
