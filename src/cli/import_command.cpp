/*
 * Runs the import command: reads an engine log, finds its pulls, and either lists them (as text or
 * JSON) or writes one chosen pull as a run file. RunImport checks the arguments with the reader
 * built by Options, then Import takes over. Import builds a gear table from an optional stored
 * vehicle so that pulls can be matched to gears, reads the log through ReadLogPulls, and branches
 * on --pull. Bad options give the usage exit code. An unknown vehicle, a missing column or a
 * missing pull give the failure code.
 */
#include <string>

#include "cli/checked_option.h"
#include "cli/commands.h"
#include "cli/log_pull.h"
#include "cli/stored_vehicle.h"
#include "common/file_access.h"
#include "logimport/pull_run.h"
#include "vehicle/vehicle_names.h"
#include "vehicle/vehicle_store.h"

namespace kelvra::cli {

namespace {

// A pull of 0 means none was chosen, and the pulls are listed instead.
struct ImportOptions {
  std::string logFile;
  bool list = false;
  bool json = false;
  int pull = 0;
  std::string output;
  std::string vehicle;
  logimport::ColumnChoice columns;
};

// The checks reject some combinations of options: --pull together with --list, --json together
// with --pull, and -o without --pull. For example, "import j.csv --pull 2 --json" fails the third
// check.
OptionReader Options(ImportOptions& options) {
  OptionReader reader("import");
  reader.Operand(options.logFile)
      .Flag("--list", options.list)
      .Flag("--json", options.json)
      .Integer("--pull", 1, 1000000, options.pull)
      .Text("-o", options.output)
      .Text("--vehicle", options.vehicle)
      .Text("--time-column", options.columns.time)
      .Text("--rpm-column", options.columns.rpm)
      .Require([&] { return !options.logFile.empty(); }, "JOURNAL est obligatoire")
      .Require([&] { return !(options.list && options.pull > 0); }, "--list et --pull s'excluent")
      .Require([&] { return !options.json || options.pull == 0; }, "--json va avec --list")
      .Require([&] { return options.output.empty() || options.pull > 0; }, "-o va avec --pull");
  return reader;
}

int Import(const ImportOptions& options, std::ostream& out, std::ostream& err) {
  std::vector<double> gears;
  if (!options.vehicle.empty()) {
    vehicle::VehicleStore store([&](std::string_view line) { err << line << '\n'; });
    // A name that is a list section of the store is refused as if it were an unknown vehicle.
    if (!store.Contains(options.vehicle) || vehicle::IsListSection(options.vehicle)) {
      SayUnknownVehicle(err, store, options.vehicle);
      return kExitFailure;
    }
    // Without --vehicle the gear table stays empty.
    gears = VehicleGearTable(LoadedProfile(store, options.vehicle));
  }
  const auto found = ReadLogPulls(options.logFile, options.columns, gears, err);
  if (!found)
    return kExitFailure;
  if (options.pull == 0) {
    if (options.json) {
      out << logimport::PullsJson(found->pulls) << '\n';
      return kExitOk;
    }
    if (found->pulls.empty())
      out << "Aucun tirage dans ce journal (montée régulière de 1500 tr/mn au moins, à pleins "
             "gaz et sans changement de rapport).\n";
    // The pulls are numbered from 1, the same numbering NumberedPull takes for --pull.
    for (std::size_t i = 0; i < found->pulls.size(); ++i)
      out << logimport::PullSummary(found->log, found->pulls[i], i + 1) << '\n';
    return kExitOk;
  }
  const logimport::Pull* pull = NumberedPull(*found, options.pull, err);
  if (pull == nullptr)
    return kExitFailure;
  std::string output = options.output;
  // The default output goes next to the log, keeping its path up to the last '/'. For example,
  // "logs/a.csv" gives "logs/" plus the generated name. A path without a slash gives the bare
  // name, which lands in the current folder.
  if (output.empty()) {
    const std::size_t slash = options.logFile.find_last_of('/');
    output = (slash == std::string::npos ? std::string() : options.logFile.substr(0, slash + 1)) +
             logimport::PullRunFileName(options.logFile, found->log, *pull);
  }
  CheckWritable(output);
  logimport::WritePullRunFile(output, found->log, *pull);
  out << logimport::PullSummary(found->log, *pull, static_cast<std::size_t>(options.pull)) << '\n'
      << "Fichier de mesure écrit : " << output << '\n';
  return kExitOk;
}

}  // namespace

int RunImport(const Invocation& invocation) {
  ImportOptions options;
  if (!Options(options).Read(invocation.arguments, invocation.err))
    return kExitUsage;
  return Import(options, invocation.out, invocation.err);
}

}  // namespace kelvra::cli
