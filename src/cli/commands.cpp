/*
 * Holds the table of sub-commands that the command line dispatches to and that the help prints. It
 * looks a command up by name and offers a helper for commands that print a single line. Each row
 * pairs a name, the argument synopsis the help wraps, a summary and the function to run. The row
 * order is the order of the help listing.
 */
#include "cli/commands.h"

#include <array>

namespace kelvra::cli {

namespace {

// A new sub-command is one row here, one declaration in commands.h and one file.
constexpr std::array kCommands{
    Command{"help", "[COMMANDE]", "Affiche cette aide, ou celle d'une commande", RunHelp},
    Command{"version", "", "Affiche la version", RunVersion},
    Command{"folder", "", "Affiche le dossier des données (vehicules.ini, exports)", RunFolder},
    Command{
        "connect",
        "--port PORT [--interface elm327|elm323|mobydic] [--baud 9600|38400|115200|500000] [--alt] "
        "[--no-response-count] [--timeout S] [--poll N] [--data]",
        "Établit la liaison OBD (et lit N fois le régime)", RunConnect},
    Command{"detect", "[--port PORT]",
            "Cherche l'adaptateur OBD : port, vitesse et type d'interface", RunDetect},
    Command{"record",
            "--port PORT [--interface I] [--baud 9600|38400|115200|500000] [--alt] "
            "[--no-response-count] "
            "[--start TR/MN] "
            "[--stop TR/MN] [--use-speed --gear N --vehicle NOM] [--curve] [--coast] [--timeout S] "
            "--out FICHIER",
            "Enregistre un essai entre deux régimes dans un fichier de mesure", RunRecord},
    Command{"poll",
            "--port PORT [--interface I] [--baud 9600|38400|115200|500000] [--alt] "
            "[--no-response-count] "
            "--pids 010C,010D,... "
            "[--seconds N] [--log FICHIER] [--timeout S]",
            "Lit en boucle des paramètres OBD, les affiche et les enregistre", RunPoll},
    Command{"vehicle", "list | show NOM | export NOM | import FICHIER",
            "Liste, affiche, exporte ou importe les véhicules de vehicules.ini", RunVehicle},
    Command{"accel", "FICHIER_COURBE --vehicle NOM [--unit ms2|kmhs] [--max]",
            "Diagramme d'accélération d'une courbe exportée : accélérations et passages", RunAccel},
    Command{"simulate",
            "[--interface I] [--latency MS] [--baud 0|9600|38400|115200|500000] [--car FICHIER] "
            "[--link CHEMIN] [--tcp HÔTE:PORT] [--no-searching] "
            "[--ecu-latency MS [--adapter-timeout MS]] [--chip v1.5|v1.2|clone] [--protocol N] "
            "[--packed oui|nodata|refus] [--coast-wind M/S] [--coast-slope %]",
            "Simule une voiture et son interface OBD sur un pseudo-terminal ou en TCP (Wi-Fi)",
            RunSimulate},
    Command{
        "power",
        "FICHIER --vehicle NOM [--gear N] [--smoothing N] [--sae] "
        "[--correction none|sae1990|sae2004|iso1585|din70020|sae-j607] [--units cv|kw|hp,nm|lbft] "
        "[--rate lisse|central] [--ancien-calcul-inerties] [--export FICHIER] [--png FICHIER] "
        "[--pull N [--time-column C] [--rpm-column C]] "
        "[--sheet FICHIER.pdf|FICHIER.png [--comparer FICHIER]]",
        "Calcule les courbes de puissance et de couple d'un essai", RunPower},
    Command{"history", "list [--vehicle NOM] [--json] | show ID | export ID FICHIER | delete ID",
            "Historique des essais enregistrés : liste, détail, export, corbeille", RunHistory},
    Command{"import",
            "JOURNAL [--list [--json]] [--pull N] [-o FICHIER] [--vehicle NOM] "
            "[--time-column C] [--rpm-column C]",
            "Trouve les tirages d'un journal d'un autre enregistreur et en fait des fichiers de "
            "mesure",
            RunImport},
    Command{"coast", "ESSAI [ESSAI_RETOUR] --vehicle NOM [--json]",
            "Ajuste la résistance à l'avancement d'une décélération en roue libre : SCx et "
            "roulement",
            RunCoast},
};

}  // namespace

// The span views the static table, so the span and any Command pointer taken from it stay valid
// for the whole program.
std::span<const Command> Commands() {
  return kCommands;
}

// An exact, case-sensitive linear comparison. The first row with that name wins, so a repeated
// name would hide every later row.
const Command* FindCommand(std::string_view name) {
  for (const Command& command : kCommands) {
    if (command.name == name)
      return &command;
  }
  // On nullptr, RunCommandLine and RunHelp say "Commande inconnue" and return the usage status.
  return nullptr;
}

int PrintWithoutArguments(std::string_view commandName, const Invocation& invocation,
                          const std::function<std::string()>& line) {
  // Only the first stray argument is named. `line` is not called at all when any argument is
  // present, so nothing is computed for a refused call.
  if (!invocation.arguments.empty()) {
    invocation.err << commandName << " n'attend pas d'argument : " << invocation.arguments.front()
                   << '\n';
    return kExitUsage;
  }
  // On success only out is written, so a script can capture the single line alone, such as the
  // folder printed by the folder command.
  invocation.out << line() << '\n';
  return kExitOk;
}

}  // namespace kelvra::cli
