/*
 * Turns system error numbers into a French reason and a piece of advice, and builds the read and
 * write messages for a path from them. ErrorText is the single table; WriteErrorMessage and
 * ReadErrorMessage both go through it and through Described, which adds the target WriteTarget
 * reports when it differs from the path. ReadErrorMessage changes only the advice for permission
 * errors.
 */
#include "common/system_error_text.h"

#include <cerrno>

#include "common/file_access.h"

namespace kelvra {

// Codes with the same meaning for the user share one entry, as EACCES with EPERM or ENOSPC with
// EFBIG; the table covers files, the serial port and network connections, so one message style
// serves all three.
SystemErrorText ErrorText(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return {"permission refusée",
              "Choisissez un dossier où vous avez le droit d'écrire, ou changez ses droits."};
    case ENOSPC:
    case EFBIG:
      return {"le disque est plein (ou le fichier dépasse la taille permise)",
              "Libérez de la place ou choisissez un autre disque, puis réessayez."};
    case EDQUOT:
      return {"quota de disque dépassé", "Libérez de la place dans votre espace, puis réessayez."};
    case EROFS:
      return {"le disque est en lecture seule", "Choisissez un dossier sur un autre disque."};
    case EISDIR:
      return {"c'est un dossier", "Donnez un nom de fichier, pas un nom de dossier."};
    case ENOENT:
      return {"le dossier n'existe pas", "Créez-le ou choisissez un dossier existant."};
    case ENOTDIR:
      return {"une partie du chemin n'est pas un dossier", "Vérifiez le chemin du fichier."};
    case ENAMETOOLONG:
      return {"le nom est trop long", "Choisissez un nom de fichier ou un chemin plus court."};
    case ELOOP:
      return {"les liens symboliques du chemin tournent en rond",
              "Vérifiez les liens symboliques de ce chemin."};
    case EIO:
      return {"erreur de lecture ou d'écriture du disque", "Vérifiez le disque, puis réessayez."};
    case EBUSY:
    case ETXTBSY:
      return {"le fichier est occupé par un autre programme",
              "Fermez l'autre programme, puis réessayez."};
    case EMFILE:
    case ENFILE:
      return {"trop de fichiers ouverts", "Fermez des programmes, puis réessayez."};
    case EEXIST:
      return {"un fichier de ce nom existe déjà", "Choisissez un autre nom."};
    // rename cannot move a file between two file systems, so a temporary file on another disk than
    // its target gives this code.
    case EXDEV:
      return {"le fichier et son dossier temporaire sont sur deux disques différents",
              "Choisissez un dossier ordinaire pour ce fichier."};
    case EINVAL:
      return {"nom de fichier refusé par le système", "Choisissez un autre nom de fichier."};
    case ENXIO:
    case ENODEV:
      return {"ce n'est pas un fichier ordinaire", "Choisissez un fichier ordinaire."};
    case EAGAIN:
      return {"le fichier est momentanément indisponible", "Réessayez dans un instant."};
    // Terminal setting calls return ENOTTY on a file that is not a terminal, hence the serial port
    // wording.
    case ENOTTY:
      return {"ce n'est pas un port série", "Choisissez le port de l'adaptateur OBD."};
    case ECONNREFUSED:
      return {"connexion refusée", "Vérifiez l'adresse et le port de l'adaptateur."};
    case ECONNRESET:
    case EPIPE:
      return {"connexion coupée par l'adaptateur", "Reconnectez-vous."};
    case ETIMEDOUT:
      return {"pas de réponse", "Vérifiez que l'adaptateur est allumé et à portée."};
    case EHOSTUNREACH:
      return {"aucune machine ne répond à cette adresse", "Vérifiez l'adresse de l'adaptateur."};
    case ENETUNREACH:
    case ENETDOWN:
      return {"réseau inaccessible", "Connectez-vous au réseau Wi-Fi de l'adaptateur."};
    case EADDRINUSE:
      return {"adresse déjà utilisée par un autre programme",
              "Fermez l'autre programme ou choisissez un autre port."};
    case EADDRNOTAVAIL:
      return {"adresse absente de cette machine", "Choisissez une adresse de cette machine."};
    // Any code not listed keeps its number in the reason: an unlisted 1234 gives "erreur système
    // n° 1234".
    default:
      return {"erreur système n° " + std::to_string(error),
              "Réessayez ; si l'erreur revient, choisissez un autre dossier."};
  }
}

namespace {

// The path alone when WriteTarget returns it unchanged, else the path followed by "(lien vers
// target)", so the user sees which file was really touched.
std::string Described(const std::string& path) {
  const std::string target = WriteTarget(path);
  return target == path ? path : path + " (lien vers " + target + ")";
}

}  // namespace

// The reason carries no final period, so one is added between it and the advice.
std::string WriteErrorMessage(const std::string& path, int error) {
  const SystemErrorText text = ErrorText(error);
  return "Impossible d'écrire le fichier " + Described(path) + " : " + text.reason + ". " +
         text.advice;
}

std::string ReadErrorMessage(const std::string& path, int error) {
  SystemErrorText text = ErrorText(error);
  // The table's permission advice speaks of writing, which does not fit a read, so it is replaced;
  // the reason stays.
  if (error == EACCES || error == EPERM)
    text.advice = "Donnez-vous le droit de lire ce fichier, ou choisissez-en un autre.";
  return "Impossible de lire le fichier " + Described(path) + " : " + text.reason + ". " +
         text.advice;
}

}  // namespace kelvra
