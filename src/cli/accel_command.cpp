#include <optional>
#include <string>

#include "acceleration/acceleration_diagram.h"
#include "acceleration/data_source.h"
#include "cli/checked_option.h"
#include "cli/commands.h"
#include "cli/stored_vehicle.h"
#include "common/errors.h"
#include "common/number_text.h"
#include "power/run_text_loader.h"
#include "vehicle/derived_constants.h"
#include "vehicle/gear_table.h"
#include "vehicle/vehicle_keys.h"
#include "vehicle/vehicle_profile.h"
#include "vehicle/vehicle_store.h"

namespace kelvra::cli {

namespace {

struct AccelOptions {
  std::string curveFile;
  std::string vehicle;
  bool kmhPerSecond = false;
  bool envelope = false;
};

OptionReader Options(AccelOptions& options) {
  OptionReader reader("accel");
  reader.Operand(options.curveFile)
      .Text("--vehicle", options.vehicle)
      .Choice<bool>("--unit", {{"ms2", false}, {"kmhs", true}}, options.kmhPerSecond,
                    "Valeur invalide pour --unit", "ms2 ou kmhs")
      .Flag("--max", options.envelope)
      .Require([&] { return !options.curveFile.empty() && !options.vehicle.empty(); },
               "le fichier de courbe et --vehicle sont obligatoires");
  return reader;
}

}  // namespace

// The acceleration diagram of an exported power curve for a stored vehicle, as the tab shows it:
// the largest acceleration in each gear and the best engine speeds to change gear.
int RunAccel(const Invocation& invocation) {
  AccelOptions options;
  if (!Options(options).Read(invocation.arguments, invocation.err))
    return kExitUsage;
  std::ostream& out = invocation.out;
  std::ostream& err = invocation.err;

  const auto lines = power::ReadRunFile(options.curveFile);
  if (!lines) {
    err << "Impossible de lire le fichier " << options.curveFile
        << " : il n'existe pas, ou ce n'est pas un fichier ordinaire. Donnez le chemin d'une "
           "courbe exportée.\n";
    return kExitFailure;
  }
  const acceleration::FileRowsResult read = acceleration::RowsFromFileLines(*lines);
  if (!read.ok) {
    err << read.message << '\n';
    return kExitFailure;
  }

  vehicle::VehicleStore store;
  const auto name = ListedName(store, options.vehicle);
  if (!name) {
    SayUnknownVehicle(err, store, options.vehicle);
    return kExitFailure;
  }
  // The vehicle as the window holds it once selected: its constants and its completed gear table.
  vehicle::VehicleProfile profile = LoadedProfile(store, *name);

  acceleration::DiagramInputs in;
  in.rows = read.rows;  // the curve export: engine speed and power in cv
  in.kmhPerSecond = options.kmhPerSecond;
  in.envelope = options.envelope;
  acceleration::DiagramResult result;
  try {
    vehicle::ComputeDerivedConstants(profile, LocalizeDecimal(kRollingFriction), in.constants);
    vehicle::CompleteGearTable(profile, vehicle::CircumferenceText(profile));
    for (std::size_t g = 0; g < in.gearSpeedTexts.size(); ++g)
      in.gearSpeedTexts[g] = profile.texts[vehicle::kFirstSpeedField + g];
    in.rotating = {ParseReal(profile.texts[vehicle::kWheelMassField]),
                   ParseReal(profile.texts[vehicle::kRotatingInertiaField])};
    acceleration::AccelerationDiagram diagram;
    result = diagram.Compute(in);
  } catch (const Error& error) {
    err << "Calcul impossible : " << error.what() << '\n';
    return kExitFailure;
  }
  // A file without one line of curve gives nothing to draw: not a success.
  if (result.maxLines.size() == 1 && result.maxLines.front() == acceleration::kNoDataLine) {
    err << "Aucune donnée : " << options.curveFile
        << " ne contient aucune ligne de courbe (régime;puissance;couple). Donnez une courbe "
           "exportée par « kelvra-cli power ... --export » ou par la fenêtre.\n";
    return kExitFailure;
  }
  out << "Accélération max :\n";
  for (const std::string& line : result.maxLines)
    out << line << '\n';
  out << "Passage optimal des rapports :\n";
  for (const std::string& line : result.shiftLines)
    out << line << '\n';
  return kExitOk;
}

}  // namespace kelvra::cli
