/*
 * Renders a dyno sheet through the logic's own drawing: DrawDynoSheet fills a canvas with the Qt
 * text measure in force, and PaintPage scales that page onto either a 1754 × 1240 image or a 600
 * dpi A4 landscape PDF page. WriteDynoSheet picks the format from the path, builds the bytes in
 * memory and then hands them to ReplaceFileContents.
 */
#include "qt/dyno_sheet_writer.h"

#include <QBuffer>
#include <QByteArray>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "common/errors.h"
#include "common/file_access.h"
#include "qt/display_list_painter.h"

namespace kelvra::qt {
namespace {

// The page drawn by the logic, with the texts measured as Qt will paint them.
form::Canvas SheetCanvas(const power::DynoSheet& sheet) {
  UseQtTextMeasure();
  form::Canvas canvas;
  power::DrawDynoSheet(sheet, canvas);
  return canvas;
}

// The page's 1/96 inch units stretched over the whole device.
void PaintPage(const form::Canvas& canvas, QPaintDevice& device) {
  QPainter painter(&device);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // Logical coordinates run over the sheet's size and map onto the device's full pixel size, so
  // one display list fits both the picture and the PDF page.
  painter.setWindow(0, 0, power::kSheetWidth, power::kSheetHeight);
  painter.setViewport(0, 0, device.width(), device.height());
  PaintDisplayList(painter, canvas);
}

}  // namespace

QImage DynoSheetPicture(const power::DynoSheet& sheet) {
  QImage picture(kSheetPictureWidth, kSheetPictureHeight, QImage::Format_RGB32);
  picture.fill(Qt::white);
  // 150 pixels per inch, so that a viewer shows it at its printed size.
  picture.setDotsPerMeterX(5906);
  picture.setDotsPerMeterY(5906);
  PaintPage(SheetCanvas(sheet), picture);
  return picture;
}

std::string DynoSheetPdf(const power::DynoSheet& sheet) {
  const form::Canvas canvas = SheetCanvas(sheet);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    // The writer lives only in this block, so it is gone before the bytes are copied out of the
    // buffer.
    QPdfWriter writer(&buffer);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("Kelvra"));
    writer.setTitle(QStringLiteral("Fiche de puissance – ") +
                    QString::fromStdString(sheet.vehicle.name));
    PaintPage(canvas, writer);
  }
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void WriteDynoSheet(const power::DynoSheet& sheet, const std::string& path) {
  const std::optional<power::SheetFormat> format = power::SheetFormatOf(path);
  // An unknown extension throws before anything is drawn or written.
  if (!format)
    throw FileError(power::UnknownSheetFormatMessage(path));
  if (*format == power::SheetFormat::kPdf) {
    ReplaceFileContents(path, DynoSheetPdf(sheet));
    return;
  }
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  // A failed encoding throws before the file is touched.
  if (!DynoSheetPicture(sheet).save(&buffer, "PNG"))
    throw FileError("Impossible d'écrire l'image : " + path);
  ReplaceFileContents(path, std::string_view(encoded.constData(), encoded.size()));
}

}  // namespace kelvra::qt
