#pragma once

#include <QImage>
#include <string>

#include "power/dyno_sheet.h"

namespace kelvra::qt {

// The sheet's page as a picture at 150 pixels per inch: 1754 × 1240, A4 landscape. Needs a
// QGuiApplication for the texts.
inline constexpr int kSheetPictureWidth = 1754;
inline constexpr int kSheetPictureHeight = 1240;
QImage DynoSheetPicture(const power::DynoSheet& sheet);

// The sheet as a one-page A4 landscape PDF (its texts as text, its lines as lines).
std::string DynoSheetPdf(const power::DynoSheet& sheet);

// Writes the sheet as a PDF or a PNG, told by the path's extension, made in memory and then
// written to a temporary file renamed over the target: a failure leaves no cut file and an older
// one whole. Throws FileError with a French message for another extension or a file that cannot
// be written.
void WriteDynoSheet(const power::DynoSheet& sheet, const std::string& path);

}  // namespace kelvra::qt
