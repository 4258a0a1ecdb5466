/*
 * Links the log-import library to the command line: it derives each gear's speed per 1000 tr/mn
 * from a vehicle profile, reads a log and finds its pulls, and picks a pull by its number. It also
 * provides a temporary folder that is deleted with its owner.
 */
#include "cli/log_pull.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "cli/stored_vehicle.h"
#include "common/errors.h"
#include "common/number_text.h"
#include "logimport/log_refused.h"
#include "power/vehicle_inputs.h"
#include "vehicle/vehicle_keys.h"

namespace kelvra::cli {

std::vector<double> VehicleGearTable(const vehicle::VehicleProfile& profile) {
  std::vector<double> gears;
  for (int gear = 1; gear <= static_cast<int>(vehicle::kGearCount); ++gear) {
    // A gear whose computation throws Error gets 0, so the table keeps one entry per gear.
    try {
      gears.push_back(
          power::SelectedVehicleInputs(profile, gear, 12, false, LocalizeDecimal(kRollingFriction))
              .inputs.speedPer1000);
    } catch (const Error&) {
      gears.push_back(0);  // a field the computation would refuse: no gear to match
    }
  }
  return gears;
}

std::optional<LogPulls> ReadLogPulls(const std::string& path, const logimport::ColumnChoice& choice,
                                     const std::vector<double>& gears, std::ostream& err) {
  // Only a column that cannot be found is caught here; other errors from reading propagate to the
  // caller.
  try {
    auto log = logimport::ReadEngineLog(path, choice);
    LogPulls result{std::move(*log), {}};
    err << logimport::DescribeColumns(result.log.layout) << '\n';
    result.pulls = logimport::FindPulls(result.log, gears);
    return result;
  } catch (const logimport::ColumnNotFound& missing) {
    err << "Erreur : " << missing.what() << '\n'
        << "Nommez les colonnes avec --time-column et --rpm-column (en-tête ou numéro à partir "
           "de 1).\n";
    return std::nullopt;
  }
}

const logimport::Pull* NumberedPull(const LogPulls& pulls, int number, std::ostream& err) {
  // Both 0 and a number above the count are reported. Otherwise number 1 gives index 0.
  if (number < 1 || static_cast<std::size_t>(number) > pulls.pulls.size()) {
    err << "Tirage " << number << " introuvable : le journal en compte " << pulls.pulls.size()
        << ".\n";
    return nullptr;
  }
  return &pulls.pulls[static_cast<std::size_t>(number - 1)];
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kelvra-journal-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so on success pattern holds the path of the created
  // folder.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw FileError("Impossible de créer un dossier temporaire : " + pattern);
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace kelvra::cli
