#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "power/curve_computation.h"
#include "power/units.h"

namespace kelvra::cli {

// The dyno sheet of one or more runs of a stored vehicle, each computed as "Ajouter une courbe"
// does with the same inputs, its figures in `units`, written to path (PDF or PNG). A run refused
// says why on err and writes nothing; a file that cannot be written throws FileError. False when
// refused.
bool WritePowerSheet(const std::string& vehicleName, const power::PowerInputs& inputs,
                     const power::Units& units, const std::vector<std::string>& runFiles,
                     const std::string& path, std::ostream& err);

}  // namespace kelvra::cli
