/*
 * Lists, shows, exports or deletes the pulls kept in the history folder under the program folder,
 * through a HistoryStore built for each call. RunHistory dispatches on the first argument. list
 * reads its own options and prints text or JSON. show, export and delete each need a pull number
 * checked by ReadId and then a record the store can find. Typing mistakes and bad numbers end with
 * the usage status, an unknown pull with the failure status.
 */
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>

#include "acquisition/run_file.h"
#include "cli/commands.h"
#include "common/errors.h"
#include "common/file_access.h"
#include "common/number_text.h"
#include "common/program_folder.h"
#include "history/history_store.h"
#include "power/run_text_loader.h"

namespace kelvra::cli {

namespace {

constexpr std::string_view kUsage =
    "Usage : kelvra-cli history list [--vehicle NOM] [--json] | show ID | export ID FICHIER | "
    "delete ID\n";

std::string JsonText(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char code[8];
          std::snprintf(code, sizeof code, "\\u%04x", c);
          out += code;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// A number for JSON: a point, whatever the locale.
std::string JsonNumber(double value) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  // Ten significant digits in the default format, and a decimal point rather than the locale's
  // separator.
  text << std::setprecision(10) << value;
  return text.str();
}

std::optional<int> ReadId(const std::string& text, std::ostream& err) {
  int id = 0;
  std::size_t used = 0;
  try {
    // used counts the characters stoi consumed, so "3x" stops at 1 of 2 and is refused.
    // Out-of-range or non-numeric text throws and is refused through used = 0. Empty text passes
    // the length check but is refused by id < 1.
    id = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || id < 1) {
    err << "Numéro d'essai invalide : « " << text << " » (un entier à partir de 1, voir "
        << "kelvra-cli history list)\n";
    return std::nullopt;
  }
  return id;
}

void SayUnknownPull(std::ostream& err, int id) {
  err << "Essai inconnu : " << id << ". Les essais : kelvra-cli history list\n";
}

int List(const history::HistoryStore& store, const std::vector<std::string>& arguments,
         std::ostream& out, std::ostream& err) {
  std::optional<std::string> vehicle;
  bool json = false;
  // Starts at 1, past the word list. A --vehicle with nothing after it falls through to the
  // unexpected-argument error, and a repeated --vehicle keeps the last name.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == "--json") {
      json = true;
    } else if (arguments[i] == "--vehicle" && i + 1 < arguments.size()) {
      vehicle = arguments[++i];
    } else {
      err << "Argument inattendu : " << arguments[i] << '\n' << kUsage;
      return kExitUsage;
    }
  }
  // The store receives no name when --vehicle is absent.
  const std::vector<history::PullRecord> pulls = store.List(vehicle);
  if (json) {
    out << "[";
    for (std::size_t i = 0; i < pulls.size(); ++i) {
      const history::PullRecord& p = pulls[i];
      out << (i ? ",\n " : "\n ") << "{\"id\": " << p.id << ", \"date\": " << JsonText(p.date)
          << ", \"vehicle\": " << JsonText(p.vehicle) << ", \"gear\": " << p.gear
          << ", \"peak_power_cv\": " << JsonNumber(p.peakPowerCv)
          << ", \"peak_power_rpm\": " << p.peakPowerRpm
          << ", \"peak_torque_nm\": " << JsonNumber(p.peakTorqueNm)
          << ", \"samples\": " << p.samples << ", \"note\": " << JsonText(p.note) << "}";
    }
    // An empty list prints "[]" on one line. Otherwise each object stands on its own line, between
    // "[" and "]" on lines of their own.
    out << (pulls.empty() ? "]\n" : "\n]\n");
    return kExitOk;
  }
  if (pulls.empty()) {
    out << "Aucun essai dans l'historique (" << store.IndexPath() << ").\n";
    return kExitOk;
  }
  for (const history::PullRecord& p : pulls) {
    // Ids are right-aligned in four columns, and a pull without a vehicle shows "-" so the columns
    // keep their order.
    out << std::setw(4) << p.id << "  " << p.date << "  " << (p.vehicle.empty() ? "-" : p.vehicle)
        << "  rapport " << p.gear << "  " << FormatGeneral(p.peakPowerCv, 4) << " cv à "
        << p.peakPowerRpm << " tr/mn  " << FormatGeneral(p.peakTorqueNm, 4) << " Nm à "
        << p.peakTorqueRpm << " tr/mn  " << p.samples << " échantillons";
    if (!p.note.empty())
      out << "  « " << p.note << " »";
    out << '\n';
  }
  return kExitOk;
}

int Show(const history::PullRecord& p, std::ostream& out) {
  out << "Essai : " << p.id << '\n'
      << "Date : " << p.date << '\n'
      << "Véhicule : " << p.vehicle << '\n'
      << "Rapport : " << p.gear << '\n'
      << "Régimes : de " << FormatGeneral(p.startRpm) << " à " << FormatGeneral(p.stopRpm)
      << " tr/mn\n"
      << "Météo : " << FormatGeneral(p.pressureHpa) << " hPa, " << FormatGeneral(p.temperatureC)
      << " °C, " << FormatGeneral(p.humidityMbar) << " mBar\n"
      << "Correction : " << p.correction << '\n'
      << "Puissance max : " << FormatGeneral(p.peakPowerCv, 4) << " cv à " << p.peakPowerRpm
      << " tr/mn\n"
      << "Couple max : " << FormatGeneral(p.peakTorqueNm, 4) << " Nm à " << p.peakTorqueRpm
      << " tr/mn\n"
      << "Échantillons : " << p.samples << '\n'
      << "Note : " << p.note << '\n';
  return kExitOk;
}

}  // namespace

// The history of recorded pulls in the data folder: list, show, export a run, delete to the bin.
int RunHistory(const Invocation& invocation) {
  const std::vector<std::string>& args = invocation.arguments;
  if (args.empty()) {
    invocation.err << kUsage;
    return kExitUsage;
  }
  history::HistoryStore store(history::HistoryFolder(ProgramFolder()));
  const std::string& action = args[0];
  if (action == "list")
    return List(store, args, invocation.out, invocation.err);
  // show and delete take exactly ACTION ID, and export also takes a destination file. Any other
  // count or action gets the usage text.
  const std::size_t wanted = action == "export" ? 3 : 2;
  if ((action != "show" && action != "export" && action != "delete") || args.size() != wanted) {
    invocation.err << kUsage;
    return kExitUsage;
  }
  const std::optional<int> id = ReadId(args[1], invocation.err);
  if (!id)
    return kExitUsage;
  if (action == "delete") {
    // A false result means the store does not know the number, which counts as a failure, not a
    // usage error.
    if (!store.Delete(*id)) {
      SayUnknownPull(invocation.err, *id);
      return kExitFailure;
    }
    invocation.out << "Essai " << *id << " mis à la corbeille ("
                   << history::HistoryFolder(ProgramFolder()) << "/" << history::kBinFolderName
                   << ").\n";
    return kExitOk;
  }
  const std::optional<history::PullRecord> pull = store.Find(*id);
  if (!pull) {
    SayUnknownPull(invocation.err, *id);
    return kExitFailure;
  }
  if (action == "show")
    return Show(*pull, invocation.out);
  // Export copies the stored run file's lines to the destination. A missing run file throws
  // FileError with its path instead of returning a status.
  const std::optional<std::vector<std::string>> lines = power::ReadRunFile(store.RunPath(*id));
  if (!lines)
    throw FileError("Relevé de l'essai " + std::to_string(*id) +
                    " introuvable : " + store.RunPath(*id));
  acquisition::WriteRunFile(args[2], *lines);
  invocation.out << "Relevé de l'essai " << *id << " exporté : " << args[2] << '\n';
  return kExitOk;
}

}  // namespace kelvra::cli
