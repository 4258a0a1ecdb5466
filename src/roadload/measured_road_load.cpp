#include "roadload/measured_road_load.h"

#include <cmath>

#include "common/errors.h"

namespace kelvra::roadload {

namespace {

// The air density as the vehicle editor computes it: p (mbar) × 2,9 / (8,314 × T).
constexpr double kPerGasConstant = 0.12027904738994467;

Estimate Scaled(const Estimate& e, double factor) {
  return {e.value * factor, e.uncertainty * std::abs(factor)};
}

}  // namespace

CoastVehicle CoastVehicleOf(const vehicle::Vehicle& v) {
  CoastVehicle c;
  c.massKg = v.massKg.Value() + v.extraMassKg.Value();
  // Four wheels, each a uniform disc I = ½·m_w·r² turning at v/r: 4·½·m_w = 2·m_w at the road.
  c.effectiveMassKg = c.massKg + 2 * v.wheelMassKg.Value();
  const double kelvin = v.temperatureC.Value() + 273;
  c.airDensity = kelvin > 0 ? v.pressureMbar.Value() * 2.9 * kPerGasConstant / kelvin : 0;
  if (!(c.massKg > 0) || !std::isfinite(c.effectiveMassKg))
    throw Error("La masse du véhicule (masse à vide et charge) doit être positive.");
  if (!(c.airDensity > 0) || !std::isfinite(c.airDensity))
    throw Error("La température et la pression du véhicule ne donnent pas de densité de l'air.");
  return c;
}

MeasuredRoadLoad MeasuredValues(const RoadLoadFit& fit, const CoastVehicle& vehicle) {
  MeasuredRoadLoad m;
  m.dragAreaM2 = Scaled(fit.f2Ns2PerM2, 2 / vehicle.airDensity);
  m.rolling = Scaled(fit.f0N, 1 / (vehicle.massKg * vehicle.gravity));
  m.f0N = fit.f0N;
  m.f1NPerKmh = Scaled(fit.f1NsPerM, 1 / 3.6);
  m.f2NPerKmh2 = Scaled(fit.f2Ns2PerM2, 1 / (3.6 * 3.6));
  return m;
}

double RoadForceN(const MeasuredRoadLoad& load, double kmh) {
  return load.f0N.value + load.f1NPerKmh.value * kmh + load.f2NPerKmh2.value * kmh * kmh;
}

}  // namespace kelvra::roadload
