/*
 * Fits a road load from one or two coast-down recordings of a vehicle held in the store, and
 * prints it either as French text with rounded uncertainties or as one JSON line. RunCoast parses
 * the arguments into CoastOptions, then FitRuns loads the vehicle, fits each run against the
 * vehicle's effective mass, averages two runs and derives the measured values. Option mistakes end
 * with the usage status; refusals met later end with the failure status.
 */
#include <cmath>
#include <iomanip>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/stored_vehicle.h"
#include "common/errors.h"
#include "common/number_text.h"
#include "roadload/coast_fit.h"
#include "roadload/measured_road_load.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_names.h"
#include "vehicle/vehicle_store.h"

namespace kelvra::cli {

namespace {

struct CoastOptions {
  std::vector<std::string> runs;
  std::string vehicle;
  bool json = false;
};

std::optional<CoastOptions> ParseOptions(const std::vector<std::string>& arguments,
                                         std::ostream& err) {
  CoastOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--vehicle") {
      // --vehicle takes the next word whatever it is, so "--vehicle --json" names a vehicle called
      // --json. A repeated --vehicle keeps the last name.
      if (i + 1 >= arguments.size()) {
        err << "coast : --vehicle attend le nom d'un véhicule\n";
        return std::nullopt;
      }
      options.vehicle = arguments[++i];
    } else if (argument == "--json") {
      options.json = true;
    } else if (argument.starts_with("--")) {
      err << "coast : option inconnue : " << argument << '\n';
      return std::nullopt;
    } else if (options.runs.size() < 2) {
      options.runs.push_back(argument);
    } else {
      err << "coast : au plus deux essais (aller et retour) : " << argument << '\n';
      return std::nullopt;
    }
  }
  // Checked only once every word is read, so operands and options may come in any order.
  if (options.runs.empty() || options.vehicle.empty()) {
    err << "coast : ESSAI et --vehicle sont obligatoires\n";
    return std::nullopt;
  }
  return options;
}

// A value and its uncertainty rounded to the uncertainty's second significant digit.
std::string WithUncertainty(const roadload::Estimate& e) {
  // Decimals kept = 1 − floor(log10(uncertainty)), never below zero, and 3 when the uncertainty is
  // not positive. For 0.034, floor(−1.47) = −2 gives 3 decimals, so 12.3456 ± 0.034 prints as
  // 12.346 ± 0.034. An uncertainty of 250 gives 0 decimals.
  const double digits =
      e.uncertainty > 0 ? std::max(0.0, 1 - std::floor(std::log10(e.uncertainty))) : 3;
  // Capped at 8 decimals, so a tiny uncertainty such as 1e-12 (13 decimals) cannot blow up the
  // scale.
  const double scale = std::pow(10, std::min(digits, 8.0));
  return FormatGeneral(std::round(e.value * scale) / scale) + " ± " +
         FormatGeneral(std::round(e.uncertainty * scale) / scale);
}

std::string Json(const roadload::MeasuredRoadLoad& m, std::size_t runs) {
  std::ostringstream json;
  // The classic locale keeps a decimal point in the JSON whatever the user's locale.
  json.imbue(std::locale::classic());
  json << std::setprecision(6) << "{\"runs\": " << runs;
  const auto field = [&](const char* name, const roadload::Estimate& e) {
    json << ", \"" << name << "\": " << e.value << ", \"" << name
         << "_uncertainty\": " << e.uncertainty;
  };
  field("F0_N", m.f0N);
  field("F1_N_per_kmh", m.f1NPerKmh);
  field("F2_N_per_kmh2", m.f2NPerKmh2);
  field("SCx_m2", m.dragAreaM2);
  field("rolling", m.rolling);
  json << "}";
  return json.str();
}

int FitRuns(const CoastOptions& options, std::ostream& out, std::ostream& err) {
  vehicle::VehicleStore store([&](std::string_view line) { err << line << '\n'; });
  // A name the store holds is still refused when IsListSection flags it, with the same message as
  // an unknown name.
  if (!store.Contains(options.vehicle) || vehicle::IsListSection(options.vehicle)) {
    SayUnknownVehicle(err, store, options.vehicle);
    return kExitFailure;
  }
  const vehicle::Vehicle vehicle = vehicle::Vehicle::Read(LoadedProfile(store, options.vehicle));
  try {
    const roadload::CoastVehicle coastVehicle = roadload::CoastVehicleOf(vehicle);
    std::vector<roadload::RoadLoadFit> fits;
    for (const std::string& run : options.runs) {
      try {
        fits.push_back(
            roadload::FitCoastDown(roadload::ReadCoastRunFile(run), coastVehicle.effectiveMassKg));
      } catch (const roadload::CoastRefused& refused) {
        err << run << " : " << refused.what() << '\n';
        return kExitFailure;
      }
    }
    // Two runs are averaged in the order typed, as the outbound and return directions; a single
    // run is used as is.
    const roadload::RoadLoadFit fit =
        fits.size() == 2 ? roadload::AverageOppositeRuns(fits[0], fits[1]) : fits[0];
    const roadload::MeasuredRoadLoad measured = roadload::MeasuredValues(fit, coastVehicle);
    if (options.json) {
      out << Json(measured, fits.size()) << '\n';
      return kExitOk;
    }
    for (std::size_t i = 0; i < fits.size(); ++i) {
      // The residual is rounded to hundredths: 0.1234 km/h becomes round(12.34) / 100 = 0.12.
      out << "Essai " << options.runs[i] << " : " << fits[i].samples << " relevés, de "
          << FormatGeneral(std::round(fits[i].startKmh)) << " km/h, écart type "
          << FormatGeneral(std::round(fits[i].rmsResidualKmh * 100) / 100) << " km/h\n";
    }
    if (fits.size() == 2)
      out << "Moyenne des deux sens\n";
    out << "F0 = " << WithUncertainty(measured.f0N) << " N\n"
        << "F1 = " << WithUncertainty(measured.f1NPerKmh) << " N/(km/h)\n"
        << "F2 = " << WithUncertainty(measured.f2NPerKmh2) << " N/(km/h)²\n"
        << "SCx = " << WithUncertainty(measured.dragAreaM2)
        << " m² (saisi : " << vehicle.dragAreaM2.Text() << ")\n"
        << "Coefficient de roulement = " << WithUncertainty(measured.rolling)
        << " (saisi : " << LocalizeDecimal(kRollingFriction) << ")\n";
  } catch (const Error& error) {
    err << error.what() << '\n';
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace

// Fits the road load of one coast-down, or of two in opposite directions, for a stored vehicle.
int RunCoast(const Invocation& invocation) {
  const auto options = ParseOptions(invocation.arguments, invocation.err);
  if (!options)
    return kExitUsage;
  return FitRuns(*options, invocation.out, invocation.err);
}

}  // namespace kelvra::cli
