#include "power/sample_power.h"

#include <cmath>
#include <numbers>

#include "common/errors.h"

namespace kelvra::power {

namespace {

constexpr double kMsPerKmh = 1 / 3.6;
constexpr double kRadPerSecPerRpm = 2 * std::numbers::pi / 60;

// The first form, in cv, computed in its own order so that curves come out as they did: the
// wheels through the circumference where the radius belongs and km/h where m/s belongs, and the
// whole rotating term scaled by the loss fraction.
double FirstFormCv(double road, float v, float a, const PowerSample& sample, const RoadLoad& load) {
  const double omega = sample.rpm * (1.0 / 60) * 2 * std::numbers::pi;
  const double omegaRate = sample.rpmRate * (1.0 / 60) * 2 * std::numbers::pi;
  const double loss = load.constants.transmissionLoss;
  const double circ = load.tyreCircumference;
  if (circ == 0) {
    throw DivisionByZeroError(
        "Les pneus ont une circonférence nulle : tapez leur taille (jante, aspect, largeur), "
        "puis sélectionnez le véhicule à nouveau.");
  }
  const double radius = circ * 0.5 * (1 / std::numbers::pi);
  const double rotating =
      ((4 * static_cast<double>(load.wheelMass) * radius * radius) * a * v / (circ * circ) +
       omegaRate * omega * load.rotatingInertia) *
      kCvPerKw * 0.001 * loss;
  return road * kCvPerKw * 0.001 / (1 - loss) + rotating;
}

}  // namespace

float SamplePower(const PowerSample& sample, float speedPer1000, const RoadLoad& load) {
  const vehicle::DerivedConstants& k = load.constants;
  const float v = static_cast<float>(static_cast<double>(speedPer1000) * sample.rpm * 0.001);
  const float a = static_cast<float>(static_cast<double>(speedPer1000) * sample.rpmRate * 0.001);
  const double loss = k.transmissionLoss;
  if (loss == 1) {
    throw DivisionByZeroError(
        "Coefficient de pertes de transmission (%) : 100 ne convient pas : toute la puissance "
        "serait perdue avant les roues. Tapez les pertes de la transmission, de 0 à 99 (par "
        "exemple 15).");
  }
  const double v3 = static_cast<double>(v) * v * v;
  // The coefficients take km/h and give W.
  const double road = k.aeroCoefficient * v3 + static_cast<double>(k.rollingCoefficient) * v +
                      static_cast<double>(k.inertiaCoefficient) * v * a;
  if (load.rotating == RotatingTerms::kFirstForm)
    return static_cast<float>(FirstFormCv(road, v, a, sample, load));
  const double omega = sample.rpm * kRadPerSecPerRpm;
  const double omegaRate = sample.rpmRate * kRadPerSecPerRpm;
  // Four discs of ½ m_w r² turning at v/r: 2 m_w a v, whatever the radius.
  const double wheels = 2 * static_cast<double>(load.wheelMass) * (a * kMsPerKmh) * (v * kMsPerKmh);
  const double watts = (road + wheels) / (1 - loss) + load.rotatingInertia * omega * omegaRate;
  return static_cast<float>(watts * kCvPerKw * 0.001);
}

float SampleTorque10(float power10, float rpm) {
  if (rpm == 0) {
    throw DivisionByZeroError(
        "Un régime de 0 tr/mn ne donne pas de couple : retirez du relevé les lignes où le moteur "
        "ne tourne pas.");
  }
  return static_cast<float>(std::trunc(static_cast<double>(power10) * 7021 / rpm));
}

}  // namespace kelvra::power
