#pragma once

#include <optional>

#include "simulator/car_description.h"

namespace kelvra::app {

// The car behind the port "Simulateur": the simulator's default car, with what a vehicle of
// vehicules.ini cannot describe brought to Kelvra's own assumptions, so that a vehicle of the list
// can match it exactly. Kelvra takes the tyre friction (0,015 with 9,8 m/s²) from a field no
// vehicle stores. Its wheels have the size of 185/60 R14 tyres, the editor's start-up size, and
// weigh kSimulatedWheelKg each, uniform discs; its engine and gearbox keep the default car's
// inertia.
simulator::CarDescription SimulatedCar();

// The tyres the car's wheels have, as the vehicle editor takes them.
inline constexpr int kSimulatedRimInch = 14;
inline constexpr int kSimulatedAspect = 60;
inline constexpr int kSimulatedWidthMm = 185;
// One wheel with its tyre, kg.
inline constexpr double kSimulatedWheelKg = 17;

// The weight of one of the car's wheels (kg), each a uniform disc of the car's wheel radius: the
// vehicle editor's "Poids d'une roue".
double WheelMassKg(const simulator::CarDescription& car);
// The weather giving the car's air density in Kelvra's model: the editor's start-up texts.
inline constexpr double kSimulatedPressureMbar = 990;
inline constexpr double kSimulatedTemperatureC = 20;

// What the car is, from its model alone, to compare with what Kelvra measures.
struct CarFigures {
  double peakPowerCv = 0;
  double peakPowerRpm = 0;
  double peakTorqueNm = 0;
  double peakTorqueRpm = 0;
  std::optional<double> zeroTo100s;  // none when the car never gets to 100 km/h
};

// Peaks over idle .. redline, in 1 tr/mn steps; the 0-100 km/h time of a standing start run on a
// model of its own.
CarFigures FiguresOf(const simulator::CarDescription& car);

}  // namespace kelvra::app
