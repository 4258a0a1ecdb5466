/*
 * Turns a port list entry into the device to open. Only the entry named kName is replaced, by the
 * pseudo-terminal of a simulator that this object creates on first use and owns.
 */
#include "app/simulated_car_entry.h"

#include "app/simulated_car.h"

namespace kelvra::app {

namespace {

simulator::InterfaceKind ToSimulator(link::InterfaceKind kind) {
  switch (kind) {
    case link::InterfaceKind::Elm323:
      return simulator::InterfaceKind::Elm323;
    case link::InterfaceKind::Elm327:
      return simulator::InterfaceKind::Elm327;
    case link::InterfaceKind::Mobydic:
      return simulator::InterfaceKind::Mobydic;
  }
  return simulator::InterfaceKind::Elm327;
}

}  // namespace

SimulatedCarEntry::SimulatedCarEntry() : model_(SimulatedCar()) {}

std::string SimulatedCarEntry::Resolve(const std::string& entry, link::InterfaceKind kind) {
  if (entry != kName)
    return entry;
  // A simulator is built on the first call, and again whenever the interface kind differs from the
  // running one. The old one is destroyed first, so at most one runs at a time.
  if (!car_ || kind != kind_) {
    car_.reset();
    simulator::PtyOptions options;
    options.responder.kind = ToSimulator(kind);
    options.anyLineSpeed = true;
    options.car = model_;
    car_ = std::make_unique<simulator::PtySimulator>(options);
    car_->Start();
    kind_ = kind;
  }
  return car_->Path();
}

}  // namespace kelvra::app
