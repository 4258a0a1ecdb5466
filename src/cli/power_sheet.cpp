/*
 * Writes the dyno sheet of a stored vehicle. Each run file is added as a curve to one shared
 * workspace with the same inputs, and its sheet entry is taken right after it is added, labelled
 * with the file's name. The whole set then goes with the units to the sheet writer. The first
 * refused run stops everything before any writing.
 */
#include "cli/power_sheet.h"

#include "cli/stored_vehicle.h"
#include "common/date_time.h"
#include "power/dyno_sheet.h"
#include "qt/dyno_sheet_writer.h"
#include "vehicle/vehicle_store.h"

namespace kelvra::cli {
namespace {

// Cuts at the last slash or backslash, so "runs\a.csv" gives "a.csv"; a path with neither is kept
// whole.
std::string FileName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool WritePowerSheet(const std::string& vehicleName, const power::PowerInputs& inputs,
                     const power::Units& units, const std::vector<std::string>& runFiles,
                     const std::string& path, std::ostream& err) {
  vehicle::VehicleStore store([&](std::string_view line) { err << line << '\n'; });
  const vehicle::VehicleProfile profile = LoadedProfile(store, vehicleName);
  power::DynoSheet sheet;
  sheet.vehicle = power::SheetVehicleOf(profile);
  sheet.date = power::SheetDateText(LocalNow());
  power::PowerWorkspace workspace;
  for (const std::string& run : runFiles) {
    const power::AddOutcome outcome =
        power::AddCurve(workspace, power::CurveRequest::FromRunFile(run), inputs);
    if (outcome.status != power::AddOutcome::Status::kAdded) {
      err << run << " : " << outcome.message << '\n';
      return false;
    }
    power::SheetCurve curve =
        power::SheetCurveOf(workspace.curves, workspace.curves.curveCount - 1, FileName(run));
    sheet.curves.push_back(std::move(curve));
  }
  sheet.set = workspace.curves;
  sheet.units = units;
  qt::WriteDynoSheet(sheet, path);
  return true;
}

}  // namespace kelvra::cli
