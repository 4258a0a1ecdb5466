#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "logimport/engine_log.h"
#include "logimport/pull_finder.h"
#include "vehicle/vehicle_profile.h"

namespace kelvra::cli {

// The km/h at 1000 tr/mn of each gear of the vehicle as the power tab reads them (completed from
// the tyre size), 0 for a gear it lacks.
std::vector<double> VehicleGearTable(const vehicle::VehicleProfile& profile);

// A log read and its pulls, the columns it was read by said on err. A column that cannot be found
// is said with the headers seen and the options that name it; nothing then.
struct LogPulls {
  logimport::EngineLog log;
  std::vector<logimport::Pull> pulls;
};
std::optional<LogPulls> ReadLogPulls(const std::string& path, const logimport::ColumnChoice& choice,
                                     const std::vector<double>& gears, std::ostream& err);

// Pull `number` (from 1) of the list, or nothing after saying on err that there is none.
const logimport::Pull* NumberedPull(const LogPulls& pulls, int number, std::ostream& err);

// A folder of the system's temporary folder for one command, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder();  // throws FileError
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace kelvra::cli
