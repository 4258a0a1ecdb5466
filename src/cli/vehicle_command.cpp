/*
 * Implements the vehicle command. RunVehicle checks the action and the argument count, builds a
 * VehicleStore whose messages go to stderr, then hands over to List, Show, Export or Import. Show
 * and Export resolve the typed name through StoredName and load it with LoadedProfile. Show then
 * prints each text field and switch with its key, replays the window's selection through
 * ShowSelection and lists any stored curve, while Import reads a file into a fresh profile and
 * reports what the store saved.
 */
#include <filesystem>
#include <iomanip>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/stored_vehicle.h"
#include "common/errors.h"
#include "common/number_text.h"
#include "common/windows1252.h"
#include "vehicle/derived_constants.h"
#include "vehicle/gear_table.h"
#include "vehicle/vehicle_keys.h"
#include "vehicle/vehicle_messages.h"
#include "vehicle/vehicle_names.h"
#include "vehicle/vehicle_profile.h"
#include "vehicle/vehicle_store.h"

namespace kelvra::cli {

namespace {

using vehicle::VehicleProfile;
using vehicle::VehicleStore;

constexpr std::string_view kUsage =
    "Usage : kelvra-cli vehicle list | show NOM | export NOM | import FICHIER\n";
// Width of the left column in the listings; std::left pads shorter names with spaces.
constexpr int kFieldColumn = 12;

void PrintLine(std::ostream& out, std::string_view field, std::string_view key,
               std::string_view value) {
  // Prints the field padded to kFieldColumn, then 'key = value'; for example, field 'ab' is
  // followed by ten spaces before its key.
  out << std::left << std::setw(kFieldColumn) << field << key << " = " << value << '\n';
}

// The name as the list spells it, as a click in the window gives it; nothing, after saying why,
// when the vehicle is unknown.
std::optional<std::string> StoredName(const VehicleStore& store, const std::string& name,
                                      std::ostream& err) {
  // The list section is refused before ListedName is called. ListedName would also return nothing
  // for it, but this way the user gets the specific message instead of 'unknown'.
  if (vehicle::IsListSection(name)) {
    err << "« " << name << " » est la section qui liste les véhicules dans " << store.Path()
        << ", pas un véhicule. Les véhicules : kelvra-cli vehicle list\n";
    return std::nullopt;
  }
  auto listed = ListedName(store, name);
  if (!listed)
    SayUnknownVehicle(err, store, name);
  return listed;
}

// Prints the names in the store's order and always succeeds.
int List(const VehicleStore& store, std::ostream& out) {
  for (const std::string& name : store.ListVehicles())
    out << name << '\n';
  return kExitOk;
}

// What the window shows once the vehicle is selected: the circumference of its tyres, the gear
// table completed from it, and the constants' labels (the rolling resistance at its start-up
// text). Returns false, after the message, when a field stops the computation as it would there.
bool ShowSelection(VehicleProfile profile, std::ostream& out, std::ostream& err) {
  // The profile is taken by value, so whatever CompleteGearTable writes into it stays local and is
  // printed below.
  const std::string circumference = vehicle::CircumferenceText(profile);
  vehicle::DerivedConstants constants;
  // A failure in the constants stops here with nothing printed. A gear-table failure is kept and
  // reported after the fields, so the partly completed table is still shown.
  try {
    vehicle::ComputeDerivedConstants(profile, LocalizeDecimal(kRollingFriction), constants);
  } catch (const Error& error) {
    err << "Sélection impossible : " << error.what() << '\n';
    return false;
  }
  std::string failure;
  try {
    vehicle::CompleteGearTable(profile, circumference);
  } catch (const Error& error) {
    failure = error.what();
  }
  out << "Après sélection :\n";
  const vehicle::ConstantLabels labels = vehicle::ConstantLabelTexts(constants);
  for (const auto& [control, text] :
       {std::pair<std::string_view, const std::string&>{"lbK1", labels.k1},
        {"lbK2", labels.k2},
        {"lbK3", labels.k3},
        {"lbSAE", labels.sae},
        {"edCirc", circumference}}) {
    out << std::left << std::setw(kFieldColumn) << control << text << '\n';
  }
  // Prints the fields before the speed fields and one speed field per gear, as the selection left
  // them.
  for (std::size_t field = 0; field < vehicle::kFirstSpeedField + vehicle::kGearCount; ++field) {
    out << std::left << std::setw(kFieldColumn) << vehicle::FieldName(field) << profile.texts[field]
        << '\n';
  }
  if (!failure.empty()) {
    err << "Sélection impossible : " << failure << '\n';
    return false;
  }
  return true;
}

int Show(const VehicleStore& store, const std::string& typed, std::ostream& out,
         std::ostream& err) {
  const auto known = StoredName(store, typed, err);
  if (!known)
    return kExitFailure;
  const std::string& name = *known;
  const VehicleProfile profile = LoadedProfile(store, name);
  out << "Véhicule : " << name << '\n';
  // kSecondSweptVolumeField shares the key of kSweptVolumeField, so both lines show that key, each
  // with its own text.
  for (std::size_t field = 0; field < vehicle::kFieldCount; ++field) {
    const std::size_t key =
        field == vehicle::kSecondSweptVolumeField ? vehicle::kSweptVolumeField : field;
    PrintLine(out, vehicle::FieldName(field), vehicle::kTextKeys[key].key, profile.texts[field]);
  }
  // Each switch prints 1 or 0 under its on-button label and key.
  for (std::size_t index = 0; index < vehicle::kSwitchCount; ++index) {
    PrintLine(out, vehicle::kSwitchKeys[index].onButton, vehicle::kSwitchKeys[index].key,
              profile.switches[index] ? "1" : "0");
  }
  // A selection failure returns kExitFailure after the fields have been printed, and the curve is
  // not shown.
  if (!ShowSelection(profile, out, err))
    return kExitFailure;
  const auto curve = store.ReadStoredCurve(name);
  // A vehicle without a stored curve is not an error: the exit is kExitOk.
  if (!curve) {
    out << "Pas de courbe enregistrée\n";
    return kExitOk;
  }
  out << "Courbe enregistrée : " << curve->coefficients.size() << " coefficients, de "
      << curve->startRpm << " à " << curve->endRpm << " tr/mn\n";
  // One line per coefficient, keyed by the prefix plus its index (prefix0, prefix1 and so on),
  // with an empty field column.
  for (std::size_t index = 0; index < curve->coefficients.size(); ++index) {
    PrintLine(out, "", std::string(vehicle::kCoefficientPrefix) + std::to_string(index),
              vehicle::CoefficientText(curve->coefficients[index]));
  }
  return kExitOk;
}

int Export(VehicleStore& store, const std::string& typed, std::ostream& out, std::ostream& err) {
  const auto known = StoredName(store, typed, err);
  if (!known)
    return kExitFailure;
  const std::string& name = *known;
  const VehicleProfile profile = LoadedProfile(store, name);
  // On failure the store's message is shown as it is; on success the store is asked for the path
  // by name.
  const vehicle::Outcome outcome = store.ExportVehicle(profile);
  if (!outcome.done) {
    err << outcome.message << '\n';
    return kExitFailure;
  }
  out << vehicle::kExportedMessage << " : " << store.ExportPath(name) << '\n';
  return kExitOk;
}

int Import(VehicleStore& store, const std::string& path, std::ostream& out, std::ostream& err) {
  std::error_code error;
  // The error_code overload does not throw: a missing file, a folder and an unreadable path all
  // take this branch.
  if (!std::filesystem::is_regular_file(path, error)) {
    err << "Fichier introuvable : " << path << '\n';
    return kExitFailure;
  }
  VehicleProfile profile = VehicleProfile::Initial();
  const vehicle::ImportResult result = store.ImportVehicle(path, profile);
  // Two failures are told apart: the store did not attempt the import, reported as a file without
  // a « nom » key in [export], or it attempted it and the save failed.
  if (!result.attempted) {
    err << vehicle::kImportErrorName << " : " << path
        << " n'a pas de clé « nom » dans une section [export]\n";
    return kExitFailure;
  }
  if (!result.save.done) {
    err << result.save.message << '\n';
    return kExitFailure;
  }
  // The curve note appears only when the import brought one.
  out << "Véhicule importé : " << result.name << (result.curve ? ", avec sa courbe" : "") << '\n';
  return kExitOk;
}

}  // namespace

// The vehicle file as the window reads and writes it, for scripts and for tests of the store.
int RunVehicle(const Invocation& invocation) {
  // list takes exactly one word and show, export and import take two. Anything else, including no
  // arguments, prints the usage and returns kExitUsage before the store is opened.
  const auto& args = invocation.arguments;
  const std::string action = args.empty() ? std::string() : args.front();
  const bool takesName = action == "show" || action == "export" || action == "import";
  if ((action == "list" && args.size() != 1) || (takesName && args.size() != 2) ||
      (action != "list" && !takesName)) {
    invocation.err << kUsage;
    return kExitUsage;
  }
  VehicleStore store([&](std::string_view line) { invocation.err << line << '\n'; });
  if (action == "list")
    return List(store, invocation.out);
  if (action == "show")
    return Show(store, args[1], invocation.out, invocation.err);
  if (action == "export")
    return Export(store, args[1], invocation.out, invocation.err);
  // Only import can reach this point, since the check above refused every other action.
  return Import(store, args[1], invocation.out, invocation.err);
}

}  // namespace kelvra::cli
