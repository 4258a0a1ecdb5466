/*
 * Reads and writes vehicle profiles in the store file in the program's folder, and in per-vehicle
 * export files that import reads back into the store. Each public operation opens a new IniFile on
 * a path computed at that moment. SaveVehicle, DeleteVehicle and ExportVehicle call Prepare and
 * then make their writes inside an IniFile::Batch scope that closes before the Outcome is built.
 * LoadFields and WriteFields walk the same text-key and switch tables, so what a save writes is
 * what a load reads. Names pass NameRefusal before any write, and WriteStoredCurve throws where
 * the others return an Outcome.
 */
#include "vehicle/vehicle_store.h"

#include <utility>

#include "common/errors.h"
#include "common/file_access.h"
#include "common/ini_file.h"
#include "common/program_folder.h"
#include "vehicle/vehicle_keys.h"
#include "vehicle/vehicle_messages.h"
#include "vehicle/vehicle_names.h"
#include "vehicle/vehicle_profile.h"

namespace kelvra::vehicle {

namespace {

// A switch missing from the section, or unreadable, loads as set.
constexpr bool kSwitchDefault = true;

// Each field's current text is the default passed to ReadString, which is how an absent key leaves
// a field unchanged.
void LoadFields(const IniFile& file, std::string_view section, ProfileFields& profile) {
  for (std::size_t field = 0; field < kTextKeys.size(); ++field) {
    const std::string_view key = kTextKeys[field].key;
    profile.SetFieldText(field, file.ReadString(section, key, profile.FieldText(field)));
    // The one swept-volume key is read a second time into the second field, against that field's
    // own current text, so with the key absent the two fields keep their separate values.
    if (field == kSweptVolumeField) {
      profile.SetFieldText(
          kSecondSweptVolumeField,
          file.ReadString(section, key, profile.FieldText(kSecondSweptVolumeField)));
    }
  }
  for (std::size_t index = 0; index < kSwitchCount; ++index)
    profile.SetSwitch(index, file.ReadBool(section, kSwitchKeys[index].key, kSwitchDefault));
}

// Writes every table key whatever its value; keys outside the tables are never touched here.
void WriteFields(IniFile& file, std::string_view section, const ProfileFields& profile) {
  for (std::size_t field = 0; field < kTextKeys.size(); ++field)
    file.WriteString(section, kTextKeys[field].key, profile.FieldText(field));
  for (std::size_t index = 0; index < kSwitchCount; ++index)
    file.WriteBool(section, kSwitchKeys[index].key, profile.Switch(index));
}

}  // namespace

// Without a trace no notice is installed; the lambda captures trace_ by value, so it does not
// depend on this store outliving the file.
void VehicleStore::Prepare(IniFile& file) const {
  if (trace_)
    file.SetLockNotice([trace = trace_](const std::string& line) { trace(line); });
}

VehicleStore::VehicleStore(StateTrace trace) : trace_(std::move(trace)) {}

std::string VehicleStore::Path() const {
  return ProgramFile(std::string(kStoreFileName));
}

std::string VehicleStore::ExportPath(std::string_view name) const {
  return ProgramFile(ExportFileName(name));
}

std::vector<std::string> VehicleStore::ListVehicles() const {
  return IniFile(Path()).SectionKeys(kListSection);
}

bool VehicleStore::Contains(std::string_view name) const {
  const IniFile file(Path());
  // A section left without a list entry, or a list entry without a section, still counts as
  // present.
  return file.ValueExists(kListSection, name) || file.SectionExists(name);
}

void VehicleStore::LoadVehicle(std::string_view name, ProfileFields& profile) const {
  LoadFields(IniFile(Path()), name, profile);
}

Vehicle VehicleStore::ReadVehicle(std::string_view name) const {
  // Starting from the initial profile means keys absent from the store keep their start-up texts.
  VehicleProfile profile = VehicleProfile::Initial();
  profile.name = std::string(name);
  LoadVehicle(name, profile);
  return Vehicle::Read(profile);
}

Outcome VehicleStore::SaveVehicle(const Vehicle& vehicle, const std::optional<StoredCurve>& curve) {
  // Passes the texts as they were read, so an unedited vehicle is written back byte for byte.
  return SaveVehicle(vehicle.stored, curve);
}

Outcome VehicleStore::SaveVehicle(const ProfileFields& profile,
                                  const std::optional<StoredCurve>& curve) {
  const std::string name = profile.Name();
  // Checked before the file is opened, so a refused name leaves the store untouched.
  if (auto refusal = NameRefusal(name))
    return {false, std::move(*refusal)};
  IniFile file(Path());
  Prepare(file);
  {
    // The inner braces end the batch, and with it the grouped writes, before success is reported.
    IniFile::Batch batch(file);
    // The list entry uses the name as both key and value.
    file.WriteString(kListSection, name, name);
    WriteFields(file, name, profile);
    if (curve)
      WriteCurve(file, name, *curve);
  }
  return {true, {}};
}

Outcome VehicleStore::DeleteVehicle(std::string_view name) {
  if (name.empty())
    return {false, std::string(kNothingSelectedMessage)};
  // Deleting the section that lists the vehicles would unlist every vehicle, so it is refused.
  if (IsListSection(name)) {
    return {false, "Suppression impossible : « " + std::string(name) +
                       " » est la section qui liste les véhicules."};
  }
  IniFile file(Path());
  Prepare(file);
  {
    IniFile::Batch batch(file);
    file.DeleteKey(kListSection, name);
    // Either entry may already be absent; both removals are still made.
    file.EraseSection(name);
  }
  return {true, {}};
}

Outcome VehicleStore::ExportVehicle(const ProfileFields& profile) {
  const std::string name = profile.Name();
  // A default Outcome has done false and an empty message, so the caller has nothing to show.
  if (name.empty())
    return {};
  if (auto refusal = NameRefusal(name))
    return {false, std::move(*refusal)};
  const std::string path = ExportPath(name);
  if (auto refusal = ProtectedFileRefusal(path)) {
    return {false, "Export impossible : " + *refusal};
  }
  // The curve comes from the store under this name, not from the profile, and is read before the
  // export file is opened.
  const std::optional<StoredCurve> curve = ReadStoredCurve(name);
  IniFile file(path);
  Prepare(file);
  {
    IniFile::Batch batch(file);
    // ImportVehicle looks up this key to find which section holds the fields.
    file.WriteString(kExportSection, kExportNameKey, name);
    WriteFields(file, name, profile);
    if (curve)
      WriteCurve(file, name, *curve);
  }
  return {true, {}};
}

ImportResult VehicleStore::ImportVehicle(const std::string& path, ProfileFields& profile) {
  const IniFile file(path);
  ImportResult result;
  // With no name in the file, the fields and curve are still loaded from a section named after the
  // error name into profile, but nothing is saved.
  result.name = file.ReadString(kExportSection, kExportNameKey, kImportErrorName);
  profile.SetName(result.name);
  // The curve is read from the import file, not from the store.
  result.curve = ReadCurve(file, result.name, trace_);
  LoadFields(file, result.name, profile);
  if (result.name != kImportErrorName) {
    result.attempted = true;
    // A refused name gives attempted true with save.done false and the refusal message.
    result.save = SaveVehicle(profile, result.curve);
  }
  return result;
}

std::optional<StoredCurve> VehicleStore::ReadStoredCurve(std::string_view name) const {
  return ReadCurve(IniFile(Path()), name, trace_);
}

void VehicleStore::WriteStoredCurve(std::string_view name, const StoredCurve& curve) {
  // Throws instead of returning an Outcome; no batch is opened, so WriteCurve's own writes are all
  // that happen.
  if (auto refusal = NameRefusal(name))
    throw Error(*refusal);
  IniFile file(Path());
  Prepare(file);
  WriteCurve(file, name, curve);
}

}  // namespace kelvra::vehicle
