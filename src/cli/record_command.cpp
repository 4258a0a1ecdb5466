#include <QTimer>
#include <algorithm>
#include <optional>

#include "acquisition/run_file.h"
#include "acquisition/run_recorder.h"
#include "cli/checked_option.h"
#include "cli/commands.h"
#include "cli/kept_run.h"
#include "cli/link_session.h"
#include "cli/signal_watch.h"
#include "cli/stored_vehicle.h"
#include "common/date_time.h"
#include "common/errors.h"
#include "common/file_access.h"
#include "common/number_text.h"
#include "common/program_folder.h"
#include "common/truncation.h"
#include "history/history_store.h"
#include "history/pull_curve.h"
#include "power/vehicle_inputs.h"
#include "vehicle/vehicle_keys.h"
#include "vehicle/vehicle_profile.h"
#include "vehicle/vehicle_store.h"

namespace kelvra::cli {

namespace {

struct RecordOptions {
  LinkOptions link;
  std::string startRpm = "0";
  std::string stopRpm = "0";
  double startValue = 0;
  double stopValue = 0;
  bool useSpeed = false;
  bool coast = false;  // a coast-down: the vehicle speed from the start down to 15 km/h
  int gear = 3;
  std::string vehicle;
  std::string out;
  bool curve = false;  // the curve computed at the end and the pull kept in the history
};

// The field of the vehicle editor that holds a gear's speed per 1000 tr/mn ("v3e" for the third).
constexpr std::size_t kFirstGearSpeedField = 7;
static_assert(vehicle::kTextKeys[kFirstGearSpeedField].field == "edRv1");

OptionReader Options(RecordOptions& options) {
  options.link.timeoutSeconds = 120;  // a whole pull, not only the connection
  OptionReader reader("record");
  AddLinkOptions(reader, options.link);
  reader.Real("--start", 0, kMaxOptionRpm, options.startValue, options.startRpm)
      .Real("--stop", 0, kMaxOptionRpm, options.stopValue, options.stopRpm)
      .Flag("--use-speed", options.useSpeed)
      .Flag("--coast", options.coast)
      .Integer("--gear", 1, 6, options.gear)
      .Text("--vehicle", options.vehicle)
      .Text("--out", options.out)
      .Flag("--curve", options.curve)
      .Require([&] { return !options.link.port.empty() && !options.out.empty(); },
               "--port et --out sont obligatoires")
      // The run would end at its first sample, or never start.
      .Require([&] { return options.stopValue == 0 || options.startValue < options.stopValue; },
               [&] {
                 return "le régime de départ (--start " + options.startRpm +
                        ") doit être inférieur au régime d'arrêt (--stop " + options.stopRpm +
                        "), ou --stop 0 pour enregistrer jusqu'à la durée maximale (--timeout).";
               })
      .Require([&] { return !options.useSpeed || !options.vehicle.empty(); },
               "--use-speed demande --vehicle (la vitesse pour 1000 tr/mn)")
      .Require([&] { return !options.curve || !options.vehicle.empty(); },
               "--curve demande --vehicle (le véhicule de la courbe)");
  return reader;
}

// The speed per 1000 tr/mn of the gear, as the vehicle tab shows it once the vehicle is loaded.
std::optional<std::string> GearSpeed(const RecordOptions& options, std::ostream& err) {
  vehicle::VehicleStore store([&](std::string_view line) { err << line << '\n'; });
  if (!store.Contains(options.vehicle)) {
    SayUnknownVehicle(err, store, options.vehicle);
    return std::nullopt;
  }
  return LoadedProfile(store, options.vehicle).FieldText(kFirstGearSpeedField + options.gear - 1);
}

// The engine's answers only fill the trace: the console shows the link's steps and the recorder's.
// The curve of the run just written, its peaks printed as `power` prints them, and the pull kept
// in the history. A curve that cannot be computed is said, and the pull is kept without peaks.
bool KeepPullWithCurve(const RecordOptions& options, const std::vector<std::string>& lines,
                       std::ostream& out, std::ostream& err) {
  vehicle::VehicleStore store([&](std::string_view line) { err << line << '\n'; });
  const vehicle::VehicleProfile profile = LoadedProfile(store, options.vehicle);
  const power::VehicleInputs selected = power::SelectedVehicleInputs(
      profile, options.gear, 12, false, LocalizeDecimal(kRollingFriction));
  history::PullRecord record;
  record.date = history::DateText(LocalNow());
  record.vehicle = options.vehicle;
  record.gear = options.gear;
  record.startRpm = options.startValue;
  record.stopRpm = options.stopValue;
  history::SetWeather(record, profile.FieldText(vehicle::kPressureField),
                      profile.FieldText(vehicle::kTemperatureField),
                      profile.FieldText(vehicle::kVapourField));
  record.correction = history::CorrectionStandardKey(selected.inputs.correction);
  record.samples = static_cast<int>(lines.size());
  const history::PullCurve curve = history::ComputePullCurve(options.out, selected.inputs);
  if (curve.ok) {
    history::SetPeaks(record, curve);
    const power::CurvePeaks& peaks = curve.peaks;
    out << "Puissance max/régime : " << FormatGeneral(TruncToInt64(peaks.power10) / 10.0) << "cv - "
        << peaks.rpmAtMaxPower << "tr/mn\n"
        << "Couple max/régime : " << FormatGeneral(TruncToInt64(peaks.torque10) / 10.0) << "Nm - "
        << peaks.rpmAtMaxTorque << "tr/mn\n";
  } else {
    err << "Courbe impossible : " << curve.message << '\n';
  }
  history::HistoryStore history(history::HistoryFolder(ProgramFolder()));
  const history::PullRecord kept = history.Add(record, lines);
  out << "Essai " << kept.id << " ajouté à l'historique (" << history.IndexPath() << ")"
      << std::endl;
  return curve.ok;
}

bool ShownOnConsole(const std::string& line) {
  return line.find(" : ANSW") == std::string::npos;
}

}  // namespace

// Connects, records one run with the recorder between the thresholds and writes the run file.
int RunRecord(const Invocation& invocation) {
  RecordOptions options;
  if (!Options(options).Read(invocation.arguments, invocation.err))
    return kExitUsage;
  // A coast-down from 130 km/h lasts two to three minutes.
  if (options.coast &&
      std::ranges::find(invocation.arguments, "--timeout") == invocation.arguments.end())
    options.link.timeoutSeconds = 300;
  // A vehicle store or an output that cannot be used is refused before the link is made; its
  // error ends the command with its message (see RunCommandLine).
  std::optional<std::string> gearSpeed;
  if (!options.vehicle.empty()) {
    gearSpeed = GearSpeed(options, invocation.err);
    if (!gearSpeed)
      return kExitFailure;
  }
  CheckWritable(options.out);  // now, rather than after the whole pull

  LinkSession session(invocation);
  link::LinkCore& station = session.station;
  form::Services& services = session.services;
  acquisition::RecorderSettings settings;
  settings.startRpm = [&] { return acquisition::RpmEntry::Read(options.startRpm); };
  settings.stopRpm = [&] { return acquisition::RpmEntry::Read(options.stopRpm); };
  // Read when the view starts, as the window reads the vehicle tab's field.
  settings.speedPer1000Kmh = [&]() -> std::optional<float> {
    return gearSpeed ? static_cast<float>(ParseReal(*gearSpeed)) : 0.0f;
  };
  settings.coastDown = [&] { return options.coast; };
  acquisition::RunRecorder recorder(station.engine, std::move(settings), services.clock);
  station.answerSettings.useSpeed = options.useSpeed || options.coast;

  // Follows the recorder: the run starts when it records, and ends at the stop threshold or a full
  // buffer.
  class RunWatch : public acquisition::RecorderListener {
   public:
    explicit RunWatch(std::function<void()> ended) : ended_(std::move(ended)) {}
    void RecordingStarted() override { started = true; }
    void RecordingEnded(acquisition::RecordingEnd why) override {
      if (why == acquisition::RecordingEnd::Stopped || done_)
        return;
      done_ = true;
      ended_();
    }
    bool started = false;

   private:
    std::function<void()> ended_;
    bool done_ = false;
  };

  auto save = [&](int code) {
    if (session.Finished())
      return;  // the run was already written, or the session ends otherwise
    const acquisition::RunBuffer& buffer = recorder.Buffer();
    const std::vector<std::string> lines = acquisition::RunLines(buffer, 0, buffer.LastTime());
    const bool written = services.Dispatch([&] { acquisition::WriteRunFile(options.out, lines); });
    if (written) {
      invocation.out << "Échantillons : " << buffer.count << '\n'
                     << "Durée : " << FormatGeneral(buffer.LastTime()) << " s" << std::endl;
      // Only a whole pull makes a curve; the history and the curve fail alone, the run is written.
      if (options.curve && code == kExitOk && !services.Dispatch([&] {
            if (!KeepPullWithCurve(options, lines, invocation.out, invocation.err))
              code = kExitFailure;
          }))
        code = kExitFailure;
    } else if (const auto kept = KeepRunAside(lines)) {
      invocation.err << "Échantillons gardés dans " << *kept << std::endl;
    } else {
      invocation.err << "Les échantillons n'ont pu être gardés nulle part." << std::endl;
    }
    session.Finish(written || code != kExitOk ? code : kExitFailure);
  };
  const std::string stopText = FormatGeneral(options.stopValue) + " tr/mn";
  RunWatch watch([&] {
    // A full buffer also ends the recording: only the stop speed makes the run whole.
    const bool whole = options.stopValue == 0 || !recorder.Buffer().Full();
    if (!whole) {
      invocation.err << "Tampon d'acquisition plein avant le régime d'arrêt (" << stopText << ")."
                     << std::endl
                     << "Enregistrement incomplet écrit dans " << options.out << '.' << std::endl;
    }
    // After the rest of this answer's handling.
    QTimer::singleShot(0, [&, whole] { save(whole ? kExitOk : kExitFailure); });
  });
  recorder.AddListener(&watch);
  station.handler.SetEngineSpeedSink(&recorder);
  // The link lost in the middle of the pull: the run is cut short, and that is a failure. What was
  // recorded is still written, for whoever wants to look at it.
  // Before the pull the link may come back, and the wait for the start goes on.
  auto cut = [&](const std::string& why, int code) {
    services.Dispatch([&] { recorder.StopAcquisition(); });
    invocation.err << why << std::endl;
    if (recorder.Buffer().count > 0) {
      invocation.err << "Enregistrement incomplet écrit dans " << options.out << '.' << std::endl;
      save(code);
    } else {
      session.Finish(code);
    }
  };
  auto lost = [&](const std::string& why) {
    if (session.Finished() || !station.state.recording)
      return;
    cut(why, kExitFailure);
  };
  session.Echo(link::TraceChannel::State, ShownOnConsole);

  SessionHooks hooks;
  hooks.online = [&] { recorder.LaunchAcquisition(); };
  hooks.linkLost = [&] { lost("La liaison OBD a été perdue pendant l'enregistrement."); };
  hooks.unusableAnswer = [&](std::string_view line) {
    // An answer without engine speed leaves the polling waiting for the answer timeout: the run
    // has a hole of seconds and cannot go on. A garbled engine-speed answer is asked again at
    // once and costs one reading.
    if (line.starts_with("41"))
      return;
    if (line == "nodata")
      lost("Le calculateur ne donne plus le régime (NO DATA) pendant l'enregistrement.");
    else if (line == "?")
      lost("L'interface refuse la demande de régime (?) pendant l'enregistrement.");
    else if (line.starts_with("stoed"))  // "STOPPED", as the classifier keeps it
      lost("L'interface a interrompu la demande de régime (STOPPED) pendant l'enregistrement.");
    else
      lost("Réponse sans régime (" + std::string(line) + ") pendant l'enregistrement.");
  };
  hooks.answerTimedOut = [&] {
    // A wait learnt from the adapter costs a hole of a few tens of milliseconds: the request goes
    // again and the pull goes on. Only a wait of the full limit leaves a hole the fit cannot
    // bridge.
    if (station.engine.AnswerTimes().WaitMs() < link::LinkEngine::kOnlineAnswerTimeoutMs)
      return;
    lost("Le régime n'est pas arrivé à temps (plus de " +
         FormatGeneral(link::LinkEngine::kOnlineAnswerTimeoutMs / 1000.0) +
         " s) pendant l'enregistrement.");
  };
  hooks.interrupted = [&](int signal) {
    // As a lost link: what was recorded is written, and the command says it did not end well.
    const int code = SignalWatch::ExitCode(signal);
    const std::string why =
        "Enregistrement interrompu (" + std::string(SignalWatch::Name(signal)) + ").";
    if (station.state.recording || recorder.Buffer().count > 0)
      cut(why, code);
    else
      invocation.err << "Interrompu (" << SignalWatch::Name(signal) << ") avant l'enregistrement."
                     << std::endl;
    session.Finish(code);
  };
  hooks.timedOutOnline = [&]() -> std::optional<std::string> {
    if (watch.started && station.state.recording) {
      invocation.out << "Durée maximale atteinte : arrêt de l'enregistrement." << std::endl;
      if (options.stopValue == 0) {
        // As "Stopper" would: the run so far is kept, and it is the run asked for.
        services.Dispatch([&] { recorder.StopAcquisition(); });
        QTimer::singleShot(0, [&] { save(kExitOk); });
      } else {
        cut("Le régime d'arrêt (" + stopText + ") n'est pas atteint après " +
                std::to_string(options.link.timeoutSeconds) + " s.",
            kExitFailure);
      }
      return std::nullopt;
    }
    return "Liaison OBD établie, mais le régime de départ n'est pas atteint après " +
           std::to_string(options.link.timeoutSeconds) + " s";
  };
  return session.Run(options.link, std::move(hooks));
}

}  // namespace kelvra::cli
