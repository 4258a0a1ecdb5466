#include "app/standard_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace kelvra::app {

bool StandardTranslations::InstallFrench() {
  if (installed_)
    return true;
  // qtbase_fr holds the texts of the widgets module's dialogs and buttons.
  if (!translator_.load(QStringLiteral("qtbase_fr"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  installed_ = QCoreApplication::installTranslator(&translator_);
  return installed_;
}

void StandardTranslations::Remove() {
  if (installed_)
    QCoreApplication::removeTranslator(&translator_);
  installed_ = false;
}

}  // namespace kelvra::app
