/*
 * Wraps a serial port and counts bytes in both directions: sent grows with each Write, and
 * received grows with each block the wrapped port reports. Port calls go straight to the wrapped
 * port. The wrapper registers itself as that port's event receiver and forwards each event to the
 * receiver given to SetEvents.
 */
#pragma once

#include <cstddef>
#include <string_view>

#include "link/serial_port.h"

namespace kelvra::bench {

// A real port that counts the bytes both ways, for figures against the wire limit.
class MeteredPort : public link::SerialPort, public link::PortEvents {
 public:
  explicit MeteredPort(link::SerialPort& port) : port_(port) {}
  void SetEvents(link::PortEvents* events) override {
    events_ = events;
    // The wrapper sits between the port and the receiver only while a receiver is set, and a null
    // receiver unhooks both.
    port_.SetEvents(events != nullptr ? this : nullptr);
  }
  bool IsOpen() const override { return port_.IsOpen(); }
  void Open(const link::PortSettings& settings) override { port_.Open(settings); }
  void Close() override { port_.Close(); }
  void DiscardInput() override { port_.DiscardInput(); }
  void Write(std::string_view bytes) override {
    sent += bytes.size();
    port_.Write(bytes);
  }
  void PortOpened() override { events_->PortOpened(); }
  void PortClosed() override { events_->PortClosed(); }
  void PortError(std::string_view what) override { events_->PortError(what); }
  void BytesReceived(std::string_view bytes) override {
    received += bytes.size();
    events_->BytesReceived(bytes);
  }
  void BytesReceivedAt(std::string_view bytes, double arrival) override {
    received += bytes.size();
    events_->BytesReceivedAt(bytes, arrival);
  }
  void EventCharReceived() override { events_->EventCharReceived(); }

  // Public running totals that nothing here resets, so they cover the wrapper's whole life.
  std::size_t sent = 0;
  std::size_t received = 0;

 private:
  link::SerialPort& port_;
  link::PortEvents* events_ = nullptr;
};

}  // namespace kelvra::bench
