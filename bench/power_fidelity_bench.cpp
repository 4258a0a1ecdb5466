// How closely "Ajouter une courbe" recovers an engine's curves from runs of the simulated car, and
// what the fit costs against one pass of the per-sample road-load power. Never a test: it prints.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "power/curve_computation.h"
#include "power/sample_power.h"
#include "power/torque_fit.h"
#include "power/vehicle_inputs.h"
#include "simulator/car_description.h"
#include "support/simulated_pull.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_keys.h"
#include "vehicle/vehicle_profile.h"

using namespace kelvra;

namespace {

using Clock = std::chrono::steady_clock;

// Each pull runs in this gear from this engine speed up to the redline, and each configuration is
// averaged or worst-cased over seeds 1 to 5.
constexpr int kGear = 4;
constexpr double kFromRpm = 1500;
constexpr int kSeeds = 5;

// A torque curve through points every 50 tr/mn, so that the car's straight lines between them
// follow the formula closely.
std::vector<simulator::TorquePoint> Sampled(double (*torque)(double)) {
  std::vector<simulator::TorquePoint> points;
  // The range runs from 750 to 7000 tr/mn inclusive in steps of 50, which gives 126 points.
  for (double rpm = 750; rpm <= 7000; rpm += 50)
    points.push_back({rpm, torque(rpm)});
  return points;
}

// A naturally aspirated engine: a broad hump of 152 N·m near 4300 tr/mn.
double Atmospheric(double rpm) {
  // x is 0 at 4300 tr/mn, so the torque there is 152 N·m. At 7000 tr/mn x is 0,84375 and the
  // torque is about 92,5 N·m.
  const double x = (rpm - 4300) / 3200;
  return 152 * (1 - 0.55 * x * x);
}

// A turbocharged engine: boost arriving steeply around 2300 tr/mn, a plateau, a fall at the top.
double Turbo(double rpm) {
  // Below 3800 tr/mn the fall term is zero. The logistic term adds half of its 200 N·m at 2300
  // tr/mn. At 7000 tr/mn the fall takes 0,00002·3200² ≈ 204,8 N·m, which leaves about 115 N·m.
  const double over = std::max(0.0, rpm - 3800);
  return 120 + 200 / (1 + std::exp(-(rpm - 2300) / 200)) - 0.00002 * over * over;
}

simulator::CarDescription Car(double (*torque)(double)) {
  simulator::CarDescription car = testing::KelvraComparableCar(simulator::DefaultCar());
  car.torqueCurve = Sampled(torque);
  return car;
}

// A car whose wheels (17 kg each) and engine (0,21 kg·m²) turn, strong enough to pull a gear of
// 40 km/h per 1000 tr/mn to its redline: five gears from 8 to 40 km/h per 1000 tr/mn.
double Strong(double rpm) {
  // The curve peaks at 230 N·m at 3500 tr/mn. At the 5500 tr/mn redline x ≈ 0,476 and the torque
  // is about 178 N·m.
  const double x = (rpm - 3500) / 4200;
  return 230 * (1 - x * x);
}
simulator::CarDescription RotatingCar() {
  simulator::CarDescription car = testing::KelvraComparableCar(simulator::DefaultCar());
  car.torqueCurve = Sampled(Strong);
  car.redlineRpm = 5500;
  car.gearSpeedsPer1000 = {8, 12, 20, 30, 40};
  car.massKg = 1320;
  car.dragAreaM2 = 0.5;
  car.transmissionLossPercent = 15;
  // This is 2·17·r² computed from the comparable car's wheel radius; for example, r = 0,3 m gives
  // 3,06 kg·m².
  car.wheelsInertia = 2 * 17 * car.wheelRadiusM * car.wheelRadiusM;
  car.engineInertia = 0.21;
  return car;
}

// The vehicle of the car's file as the power tab reads it once selected.
power::PowerInputs Inputs(const simulator::CarDescription& car, int smoothing, int gear = kGear) {
  vehicle::VehicleProfile profile = vehicle::VehicleProfile::Initial();
  // Each key from the car's file sets the profile field whose text key has the same name. Keys
  // with no matching field are dropped, and fields with no key keep their initial value.
  for (const auto& [key, value] : testing::MatchingVehicleKeys(car)) {
    for (std::size_t field = 0; field < vehicle::kTextKeys.size(); ++field) {
      if (vehicle::kTextKeys[field].key == key)
        profile.SetFieldText(field, value);
    }
  }
  // Only the inputs part of the selection's result is kept; the gear and smoothing are passed
  // straight through.
  return power::SelectedVehicleInputs(profile, gear, smoothing, false, LocalizeDecimal("0,015"))
      .inputs;
}

std::string WriteRun(const std::vector<std::string>& lines, const std::string& path) {
  // Binary mode writes the CRLF endings byte for byte, and the same path is overwritten on every
  // call.
  std::ofstream out(path, std::ios::binary);
  for (const std::string& line : lines)
    out << line << "\r\n";
  return path;
}

// The best of several blocks: the machine's other work only ever adds time.
template <class F>
double SecondsPerCall(F&& call, int repeats) {
  double best = 1e9;
  // Runs 15 blocks of repeats calls each and returns the lowest per-call average. best starts at
  // 1e9 s, so the first block always replaces it.
  for (int block = 0; block < 15; ++block) {
    const auto start = Clock::now();
    for (int i = 0; i < repeats; ++i)
      call();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count() / repeats);
  }
  return best;
}

struct Figures {
  // Each seed adds one fifth of its own rms.
  double rmsPercent = 0;        // mean over the seeds
  // The sign is kept, so an overestimate shows as positive.
  double worstPeakPercent = 0;  // largest |error| over the seeds
  // Largest |rpm at max power − true rpm| over the seeds.
  double worstRpm = 0;
  // Overwritten on each seed, so it holds the last seed's workspace sample count minus 2.
  int samples = 0;
  // Message of the first refused AddCurve. When it is non-empty, the other figures cover only the
  // seeds before the refusal.
  std::string refusal;
};

Figures Measure(const simulator::CarDescription& car, double rate, double jitter, int smoothing,
                power::RateMethod method, const std::filesystem::path& folder, int gear = kGear,
                double fromRpm = kFromRpm,
                power::RotatingTerms rotating = power::RotatingTerms::kFullWeight) {
  Figures figures;
  double truePeakTorque = 0;
  // The true peak torque is found by whole-rpm steps from fromRpm to the redline. Each rms is
  // expressed as a percentage of it.
  for (double rpm = fromRpm; rpm <= car.redlineRpm; rpm += 1)
    truePeakTorque = std::max(truePeakTorque, simulator::TorqueAt(car, rpm));
  for (int seed = 1; seed <= kSeeds; ++seed) {
    // Seeds write run1.txt to run5.txt in the shared folder, and every Measure call overwrites
    // them.
    const std::string path =
        WriteRun(testing::SimulatedPullLines(car, gear, fromRpm, rate, jitter, seed),
                 (folder / ("run" + std::to_string(seed) + ".txt")).string());
    power::PowerInputs inputs = Inputs(car, smoothing, gear);
    inputs.rate = method;
    inputs.load.rotating = rotating;
    power::PowerWorkspace workspace;
    const power::AddOutcome outcome =
        power::AddCurve(workspace, power::CurveRequest::FromRunFile(path), inputs);
    // A refusal stops at this seed and leaves the figures from earlier seeds as they are.
    if (outcome.status != power::AddOutcome::Status::kAdded) {
      figures.refusal = outcome.message;
      return figures;
    }
    const power::CurveSet& set = workspace.curves;
    double squares = 0;
    int count = 0;
    // Samples every 10 tr/mn from r0 to rfin. The curve's value is multiplied by 0.1 before it is
    // compared with the car's torque.
    for (int rpm = static_cast<int>(set.r0); rpm <= set.rfin; rpm += 10) {
      const double error = power::EvaluateCurve(set, 0, rpm, power::Quantity::kTorque) * 0.1 -
                           simulator::TorqueAt(car, rpm);
      squares += error * error;
      ++count;
    }
    // Example: an rms of 1,5 N·m against a peak of 152 N·m is 0,987 %, and this seed adds 0,197 to
    // the mean.
    figures.rmsPercent += 100 * std::sqrt(squares / count) / truePeakTorque / kSeeds;
    const testing::TruePeak truth = testing::TruePeakPower(car, set.r0, set.rfin);
    // Example: power10 = 1010 against a true peak of 100 cv gives 101/100 − 1, that is +1 %.
    const double peakError = 100 * (set.peaks.power10 * 0.1 / truth.cv - 1);
    // The >= keeps the signed error with the largest magnitude, and a later seed wins a tie.
    if (std::abs(peakError) >= std::abs(figures.worstPeakPercent))
      figures.worstPeakPercent = peakError;
    figures.worstRpm = std::max(figures.worstRpm, std::abs(set.peaks.rpmAtMaxPower - truth.rpm));
    figures.samples = static_cast<int>(workspace.samples.size() - 2);
  }
  return figures;
}

std::string Peak(const Figures& f) {
  char text[96];
  // A refusal prints as "refused" rather than as a partial worst error.
  if (!f.refusal.empty())
    return "refused";
  // The sign is always shown with three decimals, for example "+0.125%".
  std::snprintf(text, sizeof text, "%+.3f%%", f.worstPeakPercent);
  return text;
}

// The whole of "Ajouter une courbe" on one long run: reading the file, the rates, the samples'
// power, the fit and the maxima.
void TimeLongRun(const simulator::CarDescription& car, const std::filesystem::path& folder) {
  constexpr std::size_t kLines = 12000;
  // Lines per unit of reading rate, taken from a pull at 20 readings/s. If the line count grows in
  // proportion to the rate, the rate below yields at least kLines lines.
  const double pull = testing::SimulatedPullLines(car, kGear, kFromRpm, 20, 0, 1).size() / 20.0;
  std::vector<std::string> lines =
      testing::SimulatedPullLines(car, kGear, kFromRpm, kLines / pull + 1, 0, 1);
  // Trimmed to at most 12000 lines; a shorter pull keeps all of its lines.
  lines.resize(std::min(lines.size(), kLines));
  const std::string path = WriteRun(lines, (folder / "long.txt").string());
  double seconds[2] = {0, 0};
  for (const power::RateMethod method : {power::RateMethod::kSmooth, power::RateMethod::kCentral}) {
    power::PowerInputs inputs = Inputs(car, 12);
    inputs.rate = method;
    // Index 0 holds the smooth rate and index 1 the central difference. Each time is the best of
    // 15 blocks of 2 whole AddCurve calls, each with a fresh workspace.
    seconds[method == power::RateMethod::kSmooth ? 0 : 1] = SecondsPerCall(
        [&] {
          power::PowerWorkspace workspace;
          if (power::AddCurve(workspace, power::CurveRequest::FromRunFile(path), inputs).status !=
              power::AddOutcome::Status::kAdded) {
            std::fprintf(stderr, "long run refused\n");
            // A refused long run ends the program, so no time is printed for a run that did not
            // add a curve.
            std::exit(1);
          }
        },
        2);
  }
  std::printf(
      "power_whole_computation lines=%zu smoothing=12 smooth_ms=%.1f (target < 50) "
      "central_ms=%.1f (baseline) ratio=%.2f\n",
      lines.size(), seconds[0] * 1000, seconds[1] * 1000, seconds[0] / seconds[1]);
}

}  // namespace

int main() {
  SetDecimalSeparator('.');
  // The folder lasts as long as main, and every run file goes into it.
  const testing::TempFolder temp("power-bench");
  const std::filesystem::path folder = temp;
  std::printf(
      "# full-throttle pulls in gear %d from %g tr/mn to the redline, whole-rpm readings, "
      "time stamps up to ±jitter off (uniform), %d seeds each\n",
      kGear, kFromRpm, kSeeds);
  std::printf(
      "# peak: \"Puissance max\" error %% against the engine's true peak (worst of seeds), with "
      "the smooth rate and with the central difference; rms: torque error of the smooth rate's "
      "curve over r0..rfin, %% of peak torque (mean of seeds); peak_rpm: its engine-speed "
      "error\n");
  const struct {
    const char* name;
    double (*torque)(double);
  } engines[] = {{"atmospheric", Atmospheric}, {"turbo", Turbo}};
  for (const auto& engine : engines) {
    const simulator::CarDescription car = Car(engine.torque);
    for (double rate : {10.0, 20.0}) {
      for (double jitterMs : {0.0, 10.0, 20.0, 30.0}) {
        // 2 engines × 2 rates × 4 jitters × 3 smoothings give 48 printed lines, each from 2 × 5 =
        // 10 AddCurve calls.
        for (int smoothing : {6, 12, 20}) {
          const Figures smooth =
              Measure(car, rate, jitterMs * 0.001, smoothing, power::RateMethod::kSmooth, folder);
          const Figures central =
              Measure(car, rate, jitterMs * 0.001, smoothing, power::RateMethod::kCentral, folder);
          std::printf(
              "power_fidelity engine=%s rate=%g/s jitter=%gms samples=%d smoothing=%d "
              "peak_smooth=%s peak_central=%s rms_smooth=%.3f%% peak_rpm=%.0f\n",
              engine.name, rate, jitterMs, smooth.samples, smoothing, Peak(smooth).c_str(),
              Peak(central).c_str(), smooth.rmsPercent, smooth.worstRpm);
          if (!smooth.refusal.empty())
            std::printf("# refused: %s\n", smooth.refusal.c_str());
        }
      }
    }
  }
  // One car with turning wheels and engine in five gears: the first form of the computation
  // against the present one.
  std::printf(
      "# inertia: a 1320 kg car, wheels 17 kg each, engine and gearbox 0,21 kg.m2, 15 %% losses, "
      "pulled to 5500 tr/mn at 20 readings/s; peak: \"Puissance max\" error %% (worst of seeds) "
      "with the first form of the rotating terms and with the present one\n");
  const simulator::CarDescription rotating = RotatingCar();
  for (std::size_t g = 0; g < rotating.gearSpeedsPer1000.size(); ++g) {
    const int gear = static_cast<int>(g + 1);
    // The fifth gear starts its pull at 2000 tr/mn instead of kFromRpm.
    const double from = gear == 5 ? 2000 : kFromRpm;
    for (double jitterMs : {0.0, 10.0}) {
      // Same car, gear, jitter, seeds and smoothing; only inputs.load.rotating differs between the
      // two figures.
      const Figures before = Measure(rotating, 20, jitterMs * 0.001, 12, power::RateMethod::kSmooth,
                                     folder, gear, from, power::RotatingTerms::kFirstForm);
      const Figures now = Measure(rotating, 20, jitterMs * 0.001, 12, power::RateMethod::kSmooth,
                                  folder, gear, from, power::RotatingTerms::kFullWeight);
      std::printf(
          "power_fidelity_inertia gear=%g km/h per 1000 tr/mn jitter=%gms samples=%d "
          "peak_first_form=%s peak_now=%s rms_now=%.3f%%\n",
          rotating.gearSpeedsPer1000[g], jitterMs, now.samples, Peak(before).c_str(),
          Peak(now).c_str(), now.rmsPercent);
    }
  }
  // The long run is timed on the turbo car alone.
  TimeLongRun(Car(Turbo), folder);
  // The fit's own cost at the slider's top: 20 coefficients on 1000 samples.
  std::vector<double> rpms;
  std::vector<double> torques;
  // 1000 samples every 5 tr/mn from 1500 to 6495 tr/mn, following the atmospheric curve.
  for (int i = 0; i < 1000; ++i) {
    rpms.push_back(1500 + 5 * i);
    torques.push_back(Atmospheric(rpms.back()));
  }
  // Best per-call time over 15 blocks of 10 fits.
  const double fit = SecondsPerCall([&] { power::FitTorqueCurve(rpms, torques, 20); }, 10);
  std::printf("fit_20_coefficients_1000_samples_ms=%.3f\n", fit * 1000);
  return 0;
}
