/*
 * Reads kelvra's command-line words into AppOptions and holds the usage text. The words are
 * scanned left to right and a repeated option overwrites the earlier one; words not starting with
 * a dash, and a bare "-", are passed over, while any other dash word not listed throws.
 */
#include "app/app_options.h"

#include <stdexcept>

namespace kelvra::app {

AppOptions ParseAppOptions(const std::vector<std::string>& args) {
  AppOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--data-dir") {
      // A trailing --data-dir or one followed by an empty word throws; otherwise the next word is
      // taken even if it starts with a dash: "--data-dir --debug" sets dataDir to "--debug".
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        throw std::invalid_argument("Option --data-dir : dossier manquant");
      }
      options.dataDir = args[++i];
    } else if (arg.rfind("--data-dir=", 0) == 0 && arg.size() > 11) {
      options.dataDir = arg.substr(11);
    } else if (arg == "--debug") {
      options.debug = true;
    } else if (arg == "--exit-after-paint") {
      options.exitAfterPaint = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg.rfind("-", 0) == 0 && arg != "-") {
      // Qt's own options (-platform, -style...) were taken out before this.
      throw std::invalid_argument("Option inconnue : " + arg);
    }
  }
  return options;
}

const char* AppUsage() {
  return "Usage : kelvra [--data-dir DOSSIER] [--debug] [--help] [--version]\n"
         "  --data-dir DOSSIER  dossier de vehicules.ini, des exports et des journaux\n"
         "                      (sinon KELVRA_DATA_DIR ; sinon ~/.local/share/Kelvra pour\n"
         "                      le programme installé, le dossier du programme sinon)\n"
         "  --debug             affiche les commandes de mise au point\n"
         "  --help, -h          affiche cette aide\n"
         "  --version           affiche la version\n";
}

}  // namespace kelvra::app
