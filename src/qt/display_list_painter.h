#pragma once

#include <QImage>
#include <QPainter>

#include "form/canvas.h"

namespace kelvra::qt {

QColor ToQColor(form::Color color);
Qt::PenStyle ToQPenStyle(form::PenStyle style);

// What the primitives before one have put in force.
struct PaintState {
  form::Pen pen;
  form::Brush brush;
  form::Font font;
  form::Point penPos;
};

// One primitive onto any painter; a flood fill, which reads a picture's pixels, is left out.
void PaintOperation(QPainter& painter, const form::DrawOp& operation, PaintState& state);
// A whole display list onto any painter (a PDF page, a picture at another scale), flood fills
// left out.
void PaintDisplayList(QPainter& painter, const form::Canvas& canvas);
// Texts measured by the logic (Canvas::TextWidth) as Qt paints them.
void UseQtTextMeasure();

// Paints a canvas' display list onto an image. It remembers how far it got, so a list that only
// grew is painted from where it stopped; a cleared canvas starts over on a white surface.
class DisplayListPainter {
 public:
  DisplayListPainter(int width, int height);

  // Brings the image up to date with the canvas.
  const QImage& Render(const form::Canvas& canvas);
  const QImage& Image() const { return image_; }

 private:
  void Reset();

  QImage image_;
  size_t painted_ = 0;
  int generation_ = -1;
  PaintState state_;
};

// Fills from (x, y) with the given colour: up to the border colour, or over the surface colour.
void FloodFill(QImage& image, int x, int y, form::Color color, form::FillStyle style,
               const QColor& fill);

}  // namespace kelvra::qt
