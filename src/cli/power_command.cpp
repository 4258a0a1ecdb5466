/*
 * Implements the `power` command: it reads the options, checks the stored vehicle, computes one
 * run's power curve, prints its statistics, and can also write an export, a PNG chart and a dyno
 * sheet. RunPower fills PowerOptions. With --pull it goes through ComputePullPower, which turns
 * one pull of a log into a run file in a scratch folder and hands the same options, with the run
 * file and gear replaced, to ComputePower. ComputePower selects the vehicle inputs, adds the curve
 * to a fresh workspace, prints, and then checks every output path before writing any of them. Bad
 * options give kExitUsage and refusals give kExitFailure.
 */
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <cmath>
#include <iomanip>
#include <optional>
#include <string>

#include "acquisition/run_file.h"
#include "cli/checked_option.h"
#include "cli/commands.h"
#include "cli/log_pull.h"
#include "cli/power_sheet.h"
#include "cli/stored_vehicle.h"
#include "common/errors.h"
#include "common/file_access.h"
#include "common/number_text.h"
#include "common/truncation.h"
#include "logimport/pull_run.h"
#include "power/correction_standard.h"
#include "power/curve_chart.h"
#include "power/curve_computation.h"
#include "power/curve_export.h"
#include "power/curve_statistics.h"
#include "power/dyno_sheet.h"
#include "power/vehicle_inputs.h"
#include "qt/power_chart_picture.h"
#include "vehicle/vehicle_names.h"
#include "vehicle/vehicle_profile.h"
#include "vehicle/vehicle_store.h"

namespace kelvra::cli {

namespace {

// The correction asked for; when asked at all (--sae or --correction), the output says which one
// and gives the peaks to a hundredth.
struct CorrectionChoice {
  // kNone alone cannot tell "not asked" from "--correction none"; chosen is set by both options,
  // even for none, so the correction line and peaks are printed whenever either was given.
  power::CorrectionStandard standard = power::CorrectionStandard::kNone;
  bool chosen = false;
};

// Filled by the reader that Options builds, whose callbacks hold references to these fields; the
// defaults stand for any option left out.
struct PowerOptions {
  std::string runFile;
  std::string vehicle;
  int gear = 3;
  int smoothing = 12;
  CorrectionChoice correction;
  power::Units units;
  power::RateMethod rate = power::RateMethod::kSmooth;
  power::RotatingTerms rotating = power::RotatingTerms::kFullWeight;
  std::string exportFile;
  std::string pngFile;
  // Set only by the --gear callback, so a pull without --gear can use its own matched gear instead
  // of the default 3.
  bool gearGiven = false;
  int pull = 0;  // from 1: FICHIER is another logger's log and this its pull
  logimport::ColumnChoice columns;
  std::string sheetFile;
  std::string compareFile;  // a second run, on the sheet only
};

// Each option is bound to a field of `options`; the lambdas capture it by reference, so `options`
// must outlive the Read call made on the returned reader.
OptionReader Options(PowerOptions& options) {
  OptionReader reader("power");
  reader.Operand(options.runFile)
      .Text("--vehicle", options.vehicle)
      .Integer("--gear", 1, 6,
               [&](std::int32_t gear) {
                 options.gear = gear;
                 options.gearGiven = true;
               })
      .Integer("--smoothing", 0, 20, options.smoothing)
      .Flag("--sae", options.correction,
            CorrectionChoice{power::CorrectionStandard::kSae1990, true})
      .Value("--correction",
             [&](const std::string& text, std::ostream& err) {
               // An unknown name writes the accepted names on err and returns false, which makes
               // Read fail and RunPower return kExitUsage.
               const std::optional<power::CorrectionStandard> standard =
                   power::StandardFromName(text);
               if (!standard) {
                 err << "Valeur invalide pour --correction : " << text
                     << " (none, sae1990, sae2004, iso1585, din70020 ou sae-j607)\n";
                 return false;
               }
               options.correction = {*standard, true};
               return true;
             })
      .Value("--units",
             [&](const std::string& text, std::ostream& err) {
               // One text carries all three unit kinds, comma-separated; a parse failure refuses
               // the whole text, keeping the previous units.
               const std::optional<power::Units> units = power::ParseUnits(text);
               if (!units) {
                 err << "Valeur invalide pour --units : " << text
                     << " (cv, kw ou hp ; nm ou lbft ; kmh ou mph, séparés par des virgules)\n";
                 return false;
               }
               options.units = *units;
               return true;
             })
      .Choice<power::RateMethod>(
          "--rate",
          {{"central", power::RateMethod::kCentral}, {"lisse", power::RateMethod::kSmooth}},
          options.rate, "Valeur invalide pour --rate", "central ou lisse")
      .Flag("--ancien-calcul-inerties", options.rotating, power::RotatingTerms::kFirstForm)
      .Text("--export", options.exportFile)
      .Text("--png", options.pngFile)
      .Integer("--pull", 1, 1000000, options.pull)
      .Text("--time-column", options.columns.time)
      .Text("--rpm-column", options.columns.rpm)
      .Text("--sheet", options.sheetFile)
      .Text("--comparer", options.compareFile)
      .Require([&] { return !options.runFile.empty() && !options.vehicle.empty(); },
               "FICHIER et --vehicle sont obligatoires");
  return reader;
}

// Opens the vehicle store with its messages sent to err and refuses a name it lacks or a list
// section. Otherwise it builds the inputs from the loaded profile with gear, smoothing, correction
// and rolling friction, then sets the rate method and rotating terms, which SelectedVehicleInputs
// does not take.
std::optional<power::VehicleInputs> Select(const PowerOptions& options, std::ostream& err) {
  vehicle::VehicleStore store([&](std::string_view line) { err << line << '\n'; });
  if (!store.Contains(options.vehicle) || vehicle::IsListSection(options.vehicle)) {
    SayUnknownVehicle(err, store, options.vehicle);
    return std::nullopt;
  }
  vehicle::VehicleProfile profile = LoadedProfile(store, options.vehicle);
  power::VehicleInputs selected =
      power::SelectedVehicleInputs(std::move(profile), options.gear, options.smoothing,
                                   options.correction.standard, LocalizeDecimal(kRollingFriction));
  // Applied after selection, so these options override whatever SelectedVehicleInputs set for
  // them.
  selected.inputs.rate = options.rate;
  selected.inputs.load.rotating = options.rotating;
  return selected;
}

// One "label value" line per statistic, always in this fixed order; each pair refers to a string
// inside texts rather than holding its own copy.
void PrintStatistics(const power::StatisticsTexts& texts, std::ostream& out) {
  for (const auto& [title, text] :
       {std::pair<std::string_view, const std::string&>{"Puissance max/régime :", texts.maxPower},
        {"Couple max/régime :", texts.maxTorque},
        {"Elasticité :", texts.elasticity},
        {"%Cmax à Pmax :", texts.torqueAtPowerRatio},
        {"PME :", texts.meanPressure},
        {"Puissance spécifique :", texts.specificPower},
        {"Couple spécifique :", texts.specificTorque},
        {"Coeff. de remplissage :", texts.fillFactor},
        {"Pmoy efficace :", texts.meanEffectivePower}}) {
    out << title << ' ' << text << '\n';
  }
}

// "Pics : 111,43cv - 5850tr/mn ; 151,27Nm - 4150tr/mn", in the units chosen.
void PrintPeaks(const power::CurvePeaks& peaks, const power::Units& units, std::ostream& out) {
  // Rounds to two decimals before formatting: 111.4267 gives 11142.67, which rounds to 11143, so
  // 111.43.
  const auto hundredths = [](double value) { return FormatGeneral(std::round(value * 100) / 100); };
  // Nm is written as "Nm" here; other torque units take their label.
  const std::string torqueUnit = units.torque == power::TorqueUnit::kNm
                                     ? std::string("Nm")
                                     : std::string(power::TorqueUnitLabel(units.torque));
  // power10 and torque10 hold ten times cv and Nm, so 0.1 brings them back before conversion:
  // power10 1114.3 gives 111.43 cv.
  out << "Pics : " << hundredths(power::PowerFromCv(peaks.power10 * 0.1, units.power))
      << power::PowerUnitLabel(units.power) << " - " << peaks.rpmAtMaxPower << "tr/mn ; "
      << hundredths(power::TorqueFromNm(peaks.torque10 * 0.1, units.torque)) << torqueUnit << " - "
      << peaks.rpmAtMaxTorque << "tr/mn\n";
}

// The chart as the power tab shows it, encoded in memory, then written beside the target and
// renamed: a full disk leaves no cut picture and keeps an older one whole. Throws FileError.
void WriteChartPicture(const power::CurveSet& set, const std::string& legendText,
                       const power::Units& units, const std::string& path) {
  // The picture is encoded in memory first, so a save failure throws before the target is touched;
  // ReplaceFileContents then does the write-beside-and-rename.
  const QImage picture = qt::PowerChartPicture(set, legendText, units);
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, "PNG"))
    throw FileError("Impossible d'écrire l'image : " + path);
  ReplaceFileContents(path, std::string_view(encoded.constData(), encoded.size()));
}

// Computes the curve of a run file for a stored vehicle, as "Ajouter une courbe" does after the
// vehicle's selection, and prints the statistics as the labels show them. A file that cannot be
// read or written ends the command with its message (see RunCommandLine).
int ComputePower(const PowerOptions& options, std::ostream& out, std::ostream& err) {
  // An unknown vehicle was already reported on err by Select.
  const auto selected = Select(options, err);
  if (!selected)
    return kExitFailure;
  power::PowerWorkspace workspace;
  // A fresh workspace holds only this run, so the curve set has one curve and corrections[0] below
  // is its correction.
  const power::AddOutcome outcome = power::AddCurve(
      workspace, power::CurveRequest::FromRunFile(options.runFile), selected->inputs);
  if (outcome.status != power::AddOutcome::Status::kAdded) {
    err << outcome.message << '\n';
    return kExitFailure;
  }
  // A notice is a warning only: it goes to err and the command goes on.
  if (!outcome.notice.empty())
    err << outcome.notice << '\n';
  PrintStatistics(
      power::CurveStatisticsTexts(workspace.curves, selected->displacement, options.units), out);
  const power::CurveSet& set = workspace.curves;
  // The count printed is two less than the workspace's samples; r0 and rfin are truncated toward
  // zero, so 2499.8 prints as 2499.
  out << "Échantillons : " << workspace.samples.size() - 2 << ", de "
      << FormatInteger(TruncToInt64(workspace.curves.r0)) << " à "
      << FormatInteger(TruncToInt64(workspace.curves.rfin)) << " tr/mn\n";
  if (options.correction.chosen) {
    const power::CurveCorrection& correction = set.corrections[0];
    out << "Correction : " << power::CorrectionDescription(correction) << ", facteur "
        << FormatGeneral(std::round(correction.factor * 1e6) / 1e6) << '\n';
    PrintPeaks(set.peaks, options.units, out);
  }
  // Refused before any of them is written, rather than half the outputs.
  if (!options.exportFile.empty())
    CheckWritable(options.exportFile);
  if (!options.pngFile.empty())
    CheckWritable(options.pngFile);
  // The sheet's format comes from its path; an unknown one fails here, before the export or the
  // picture is written.
  if (!options.sheetFile.empty()) {
    if (!power::SheetFormatOf(options.sheetFile)) {
      err << power::UnknownSheetFormatMessage(options.sheetFile) << '\n';
      return kExitFailure;
    }
    CheckWritable(options.sheetFile);
  }
  if (!options.exportFile.empty()) {
    acquisition::WriteRunFile(options.exportFile, power::ExportRows(workspace, options.units));
    out << "Données exportées : " << options.exportFile << '\n';
  }
  if (!options.pngFile.empty()) {
    // The correction suffix is appended whether or not a correction was asked, and after the
    // first-form mark, which wraps only the vehicle and file part.
    std::string legend =
        power::CurveLegendText("Véhicule sélectionné : " + options.vehicle, false, options.runFile);
    if (options.rotating == power::RotatingTerms::kFirstForm)
      legend = power::FirstFormLegend(std::move(legend));
    legend += power::CorrectionLegendSuffix(workspace.curves.corrections[0]);
    WriteChartPicture(workspace.curves, legend, options.units, options.pngFile);
    out << "Courbes dessinées : " << options.pngFile << '\n';
  }
  if (!options.sheetFile.empty()) {
    // The sheet recomputes every run itself with the same inputs, this run first and the compared
    // one second; the workspace above is not reused.
    std::vector<std::string> runs{options.runFile};
    if (!options.compareFile.empty())
      runs.push_back(options.compareFile);
    if (!WritePowerSheet(options.vehicle, selected->inputs, options.units, runs, options.sheetFile,
                         err))
      return kExitFailure;
    out << "Fiche de puissance : " << options.sheetFile << '\n';
  }
  return kExitOk;
}

}  // namespace

// The pull of a log made a run file (named after the log and the pull's start, which the legend
// shows) in a scratch folder, in the pull's matched gear unless --gear says otherwise.
int ComputePullPower(PowerOptions options, std::ostream& out, std::ostream& err) {
  // Options are taken by value because gear and runFile are replaced before ComputePower. The
  // vehicle is checked here as well, since the gear table needs the profile before the log is
  // read; Select checks it again later.
  vehicle::VehicleStore store([&](std::string_view line) { err << line << '\n'; });
  if (!store.Contains(options.vehicle) || vehicle::IsListSection(options.vehicle)) {
    SayUnknownVehicle(err, store, options.vehicle);
    return kExitFailure;
  }
  const auto found = ReadLogPulls(options.runFile, options.columns,
                                  VehicleGearTable(LoadedProfile(store, options.vehicle)), err);
  if (!found)
    return kExitFailure;
  const logimport::Pull* pull = NumberedPull(*found, options.pull, err);
  if (pull == nullptr)
    return kExitFailure;
  // The pull summary goes to err, leaving out for the figures computed below.
  err << logimport::PullSummary(found->log, *pull, static_cast<std::size_t>(options.pull)) << '\n';
  // --gear wins over the pull's matched gear; with neither, the command stops and asks for --gear.
  if (!options.gearGiven) {
    if (!pull->gear) {
      err << "Rapport du tirage non reconnu d'après la boîte du véhicule : précisez --gear.\n";
      return kExitFailure;
    }
    options.gear = *pull->gear;
  }
  // Kept until ComputePower returns, since ComputePower and then the sheet read the run file
  // written into it.
  const ScratchFolder scratch;
  // The right side still reads the log's path, from which the run file's name is made, before
  // runFile is overwritten with the scratch path.
  options.runFile =
      scratch.Path() + "/" + logimport::PullRunFileName(options.runFile, found->log, *pull);
  logimport::WritePullRunFile(options.runFile, found->log, *pull);
  return ComputePower(options, out, err);
}

int RunPower(const Invocation& invocation) {
  PowerOptions options;
  if (!Options(options).Read(invocation.arguments, invocation.err))
    return kExitUsage;
  // pull stays 0 unless --pull is given, whose range starts at 1.
  if (options.pull > 0)
    return ComputePullPower(options, invocation.out, invocation.err);
  return ComputePower(options, invocation.out, invocation.err);
}

}  // namespace kelvra::cli
