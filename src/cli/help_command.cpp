/*
 * Prints the general help, which lists every sub-command with its summary within 80 columns, or
 * the usage line of one named command. SynopsisPieces splits synopses into unbreakable pieces and
 * Words splits summaries into words. Wrap lays either out starting from the current column, so
 * callers must pass the column where the output already stands.
 */
#include "cli/commands.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kelvra::cli {

namespace {

constexpr std::string_view kUsagePrefix = "Usage : kelvra-cli [--data-dir DOSSIER] ";

std::string Synopsis(const Command& command) {
  std::string synopsis(command.name);
  if (!command.arguments.empty()) {
    synopsis += ' ';
    synopsis += command.arguments;
  }
  return synopsis;
}

constexpr std::size_t kColumns = 80;
constexpr std::size_t kSummaryColumn = 24;

// Splits on spaces only. Runs of spaces, and leading or trailing spaces, yield no empty word, so
// later code may read word[0].
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ')
      ++i;
    const std::size_t end = std::min(text.find(' ', i), text.size());
    if (end > i)
      words.emplace_back(text.substr(i, end - i));
    i = end;
  }
  return words;
}

// A synopsis cut where a line may break: not inside brackets, nor between an option and its value.
std::vector<std::string> SynopsisPieces(std::string_view synopsis) {
  std::vector<std::string> pieces;
  int depth = 0;
  bool optionWaits = false;
  for (const std::string& word : Words(synopsis)) {
    // A word joins the previous piece while a bracket is open. It also joins when it follows an
    // option at bracket depth zero and is not itself an option, bracket or bar. So "--port PORT
    // [--interface I]" becomes "--port PORT" and "[--interface I]".
    const bool joins =
        !pieces.empty() &&
        (depth > 0 || (optionWaits && word[0] != '-' && word[0] != '[' && word[0] != '|'));
    if (joins)
      pieces.back() += ' ' + word;
    else
      pieces.push_back(word);
    for (char c : word)
      depth += c == '[' ? 1 : c == ']' ? -1 : 0;
    // Cleared after a value has joined, so in "--a B C" only B stays with --a.
    optionWaits = depth == 0 && word.rfind("--", 0) == 0 && !joins;
  }
  return pieces;
}

// The pieces in lines of at most kColumns, the first starting at column `at` (where the output
// stands), the next ones at `indent`. A piece longer than a line stands alone.
void Wrap(std::ostream& out, const std::vector<std::string>& pieces, std::size_t at,
          std::size_t indent) {
  std::size_t column = at;
  bool lineEmpty = true;
  for (const std::string& piece : pieces) {
    // A break happens only once something is on the line, which is why a piece longer than a line
    // is printed whole.
    if (!lineEmpty && column + 1 + piece.size() > kColumns) {
      out << '\n' << std::string(indent, ' ');
      column = indent;
      lineEmpty = true;
    }
    if (!lineEmpty) {
      out << ' ';
      ++column;
    }
    out << piece;
    column += piece.size();
    lineEmpty = false;
  }
  out << '\n';
}

void PrintOverview(std::ostream& out) {
  out << VersionLine() << " : banc de puissance OBD-II en ligne de commande\n\n"
      << kUsagePrefix << "COMMANDE [ARGUMENTS]\n\nCommandes :\n";
  // Within 80 columns: a short synopsis has its summary beside it, a long one above it.
  for (const Command& command : Commands()) {
    const std::string synopsis = Synopsis(command);
    out << "  ";
    // The synopsis fits beside its summary when it has at most 20 characters. "help [COMMANDE]"
    // (15) gets 24 − 2 − 15 = 7 spaces, which puts the summary at column 24.
    if (synopsis.size() + 2 + 2 <= kSummaryColumn) {
      out << synopsis << std::string(kSummaryColumn - 2 - synopsis.size(), ' ');
    } else {
      // Otherwise the synopsis wraps from column 2 with continuation lines at 6, and the summary
      // starts a new line at column 24.
      Wrap(out, SynopsisPieces(synopsis), 2, 6);
      out << std::string(kSummaryColumn, ' ');
    }
    Wrap(out, Words(command.summary), kSummaryColumn, kSummaryColumn);
  }
  out << "\nOption globale :\n"
      << "  --data-dir DOSSIER  Dossier des données ; sinon la variable KELVRA_DATA_DIR,\n"
      << "                      sinon ~/.local/share/Kelvra pour le programme installé,\n"
      << "                      le dossier du programme sinon\n"
      << "\nPORT : un port série (/dev/ttyUSB0, /dev/rfcomm0) ou un adaptateur Wi-Fi\n"
      << "       (tcp://192.168.0.10:35000)\n";
}

}  // namespace

int RunHelp(const Invocation& invocation) {
  if (invocation.arguments.empty()) {
    PrintOverview(invocation.out);
    return kExitOk;
  }
  // RunCommandLine also calls this with a single command name when --help follows that command.
  if (invocation.arguments.size() > 1) {
    invocation.err << "help attend au plus une commande\n";
    return kExitUsage;
  }
  const Command* command = FindCommand(invocation.arguments.front());
  if (command == nullptr) {
    invocation.err << "Commande inconnue : " << invocation.arguments.front() << '\n';
    return kExitUsage;
  }
  invocation.out << kUsagePrefix;
  Wrap(invocation.out, SynopsisPieces(Synopsis(*command)), kUsagePrefix.size(), 4);
  Wrap(invocation.out, Words(command->summary), 0, 0);
  return kExitOk;
}

}  // namespace kelvra::cli
