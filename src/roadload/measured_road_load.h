#pragma once

#include "roadload/coast_fit.h"
#include "vehicle/vehicle.h"

namespace kelvra::roadload {

// What a coast-down needs of the vehicle, read from its editor fields or its stored texts.
struct CoastVehicle {
  double massKg = 0;           // empty mass plus driver and load
  double effectiveMassKg = 0;  // plus the four wheels' rotating inertia (each a disc: 2·m_w)
  double airDensity = 0;       // kg/m³, from the temperature and the pressure
  double gravity = 9.8;        // m/s², as the power computation takes it
};

// Throws ConversionError naming the field when the mass, load, wheel mass, temperature or pressure
// is not a number, and kelvra::Error when they give no positive mass or air density.
CoastVehicle CoastVehicleOf(const vehicle::Vehicle& vehicle);

// The vehicle values a road-load fit gives: SCx = 2·F2/ρ, the rolling coefficient F0/(m·g), with
// their uncertainties; F1 (the drivetrain's drag, the wind) stays informative.
struct MeasuredRoadLoad {
  Estimate dragAreaM2;
  Estimate rolling;
  Estimate f0N;
  Estimate f1NPerKmh;
  Estimate f2NPerKmh2;
};
MeasuredRoadLoad MeasuredValues(const RoadLoadFit& fit, const CoastVehicle& vehicle);

// The road-load force (N) at a speed (km/h) from F0, F1 and F2 in km/h units.
double RoadForceN(const MeasuredRoadLoad& load, double kmh);

}  // namespace kelvra::roadload
