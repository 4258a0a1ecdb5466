/*
 * Turns a canvas' display list into Qt painting. PaintOperation runs one primitive against a
 * PaintState of pen, brush, font and pen position left by earlier primitives. DisplayListPainter
 * keeps an image, the count of primitives painted and that state between Render calls, so each
 * call paints only what is new. Flood fills and single pixels work on the image's pixels in
 * Render; FloodFill is a scanline fill on a QImage.
 */
#include "qt/display_list_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <type_traits>
#include <vector>

namespace kelvra::qt {

namespace {

// Solid, and any value the switch does not list, end up as a solid pattern.
Qt::BrushStyle ToQt(form::BrushStyle style) {
  switch (style) {
    case form::BrushStyle::Clear:
      return Qt::NoBrush;
    case form::BrushStyle::Horizontal:
      return Qt::HorPattern;
    case form::BrushStyle::Vertical:
      return Qt::VerPattern;
    case form::BrushStyle::ForwardDiagonal:
      return Qt::FDiagPattern;
    case form::BrushStyle::BackwardDiagonal:
      return Qt::BDiagPattern;
    case form::BrushStyle::Cross:
      return Qt::CrossPattern;
    case form::BrushStyle::DiagonalCross:
      return Qt::DiagCrossPattern;
    case form::BrushStyle::Solid:
      break;
  }
  return Qt::SolidPattern;
}

QPen ToQPen(const form::Pen& pen) {
  QPen qpen(ToQColor(pen.color));
  qpen.setWidth(std::max(1, pen.width));
  qpen.setStyle(ToQPenStyle(pen.style));
  qpen.setCapStyle(Qt::FlatCap);
  return qpen;
}

QBrush ToQBrush(const form::Brush& brush) {
  return QBrush(ToQColor(brush.color), ToQt(brush.style));
}

QFont ToQFont(const form::Font& font) {
  // The classic bitmap face is not on Linux desktops: any sans-serif face of the same pixel size.
  QFont qfont(QStringLiteral("DejaVu Sans"));
  qfont.setStyleHint(QFont::SansSerif);
  // Points to pixels at 96 per inch, rounded down: size 8 gives 8 * 96 / 72 = 10 pixels; 0 or less
  // becomes 1.
  qfont.setPixelSize(std::max(1, font.size * 96 / 72));
  qfont.setBold(font.bold);
  return qfont;
}

// Texts measured as they will be painted, so that what the logic fits in a room does fit.
int MeasureText(const form::Font& font, std::string_view text) {
  return QFontMetrics(ToQFont(font))
      .horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// A false that depends on T, so the static_assert below fires only when an unhandled primitive
// type is instantiated.
template <class>
inline constexpr bool kAlwaysFalse = false;

}  // namespace

Qt::PenStyle ToQPenStyle(form::PenStyle style) {
  switch (style) {
    case form::PenStyle::Dash:
      return Qt::DashLine;
    case form::PenStyle::Dot:
      return Qt::DotLine;
    case form::PenStyle::DashDot:
      return Qt::DashDotLine;
    case form::PenStyle::DashDotDot:
      return Qt::DashDotDotLine;
    case form::PenStyle::Clear:
      return Qt::NoPen;
    case form::PenStyle::Solid:
      break;
  }
  return Qt::SolidLine;
}

QColor ToQColor(form::Color color) {
  // The top byte is forced to 0xFF, so every colour comes out opaque.
  return QColor::fromRgb(0xFF000000u | color);
}

// Sizes below 1 become 1, so the image is never null.
DisplayListPainter::DisplayListPainter(int width, int height)
    : image_(std::max(1, width), std::max(1, height), QImage::Format_RGB32) {
  UseQtTextMeasure();
  Reset();
}

void DisplayListPainter::Reset() {
  image_.fill(Qt::white);
  painted_ = 0;
  state_ = {};
}

const QImage& DisplayListPainter::Render(const form::Canvas& canvas) {
  const auto& ops = canvas.Operations();
  // A new generation, or a list shorter than what was already painted (10 painted, 3 now), means
  // the canvas was cleared: image and state start over. generation_ starts at -1, so the first
  // call resets too.
  if (canvas.Generation() != generation_ || ops.size() < painted_) {
    generation_ = canvas.Generation();
    Reset();
  }
  if (painted_ == ops.size())
    return image_;

  QPainter painter(&image_);
  for (; painted_ < ops.size(); ++painted_) {
    if (const auto* fill = std::get_if<form::draw::FloodFill>(&ops[painted_])) {
      // A fill reads the pixels painted so far.
      painter.end();
      FloodFill(image_, fill->x, fill->y, fill->color, fill->style, ToQColor(state_.brush.color));
      painter.begin(&image_);
    } else if (const auto* pixel = std::get_if<form::draw::SetPixel>(&ops[painted_])) {
      if (image_.rect().contains(pixel->x, pixel->y))
        image_.setPixel(pixel->x, pixel->y, ToQColor(pixel->color).rgb());
    } else {
      PaintOperation(painter, ops[painted_], state_);
    }
  }
  return image_;
}

void PaintOperation(QPainter& painter, const form::DrawOp& operation, PaintState& state) {
  std::visit(
      [&](const auto& op) {
        using T = std::decay_t<decltype(op)>;
        if constexpr (std::is_same_v<T, form::draw::SetPen>) {
          state.pen = op.pen;
        } else if constexpr (std::is_same_v<T, form::draw::SetBrush>) {
          state.brush = op.brush;
        } else if constexpr (std::is_same_v<T, form::draw::SetFont>) {
          state.font = op.font;
        } else if constexpr (std::is_same_v<T, form::draw::MoveTo>) {
          state.penPos = {op.x, op.y};
        } else if constexpr (std::is_same_v<T, form::draw::LineTo>) {
          painter.setPen(ToQPen(state.pen));
          painter.drawLine(state.penPos.x, state.penPos.y, op.x, op.y);
          state.penPos = {op.x, op.y};
        } else if constexpr (std::is_same_v<T, form::draw::Rectangle>) {
          // Width right - left - 1 with a one-pixel pen covers right - left pixels: left 0, right
          // 10 draws x 0 through 9.
          painter.setPen(ToQPen(state.pen));
          painter.setBrush(ToQBrush(state.brush));
          // The outline stays inside right-1, bottom-1, as the classic canvas draws it.
          painter.drawRect(op.left, op.top, op.right - op.left - 1, op.bottom - op.top - 1);
        } else if constexpr (std::is_same_v<T, form::draw::FillRect>) {
          // QRect corners are inclusive, so the fill covers left to right - 1: left 0, right 10
          // gives 10 pixels.
          painter.fillRect(QRect(QPoint(op.left, op.top), QPoint(op.right - 1, op.bottom - 1)),
                           ToQBrush(state.brush));
        } else if constexpr (std::is_same_v<T, form::draw::Ellipse>) {
          painter.setPen(ToQPen(state.pen));
          painter.setBrush(ToQBrush(state.brush));
          painter.drawEllipse(op.left, op.top, op.right - op.left - 1, op.bottom - op.top - 1);
        } else if constexpr (std::is_same_v<T, form::draw::FloodFill>) {
          // Only a picture's pixels can be filled: Render does it.
        } else if constexpr (std::is_same_v<T, form::draw::TextOut>) {
          const QFont qfont = ToQFont(state.font);
          painter.setFont(qfont);
          const QString text = QString::fromStdString(op.text);
          const QFontMetrics metrics(qfont);
          // op.y is the top of the text: the background box is filled from it unless the brush is
          // clear, and the baseline sits ascent pixels below.
          if (state.brush.style != form::BrushStyle::Clear) {
            painter.fillRect(op.x, op.y, metrics.horizontalAdvance(text), metrics.height(),
                             ToQColor(state.brush.color));
          }
          painter.setPen(ToQColor(state.font.color));
          painter.drawText(op.x, op.y + metrics.ascent(), text);
        } else if constexpr (std::is_same_v<T, form::draw::SetPixel>) {
          painter.setPen(ToQColor(op.color));
          painter.drawPoint(op.x, op.y);
        } else {
          static_assert(kAlwaysFalse<T>, "unhandled drawing primitive");
        }
      },
      operation);
}

void PaintDisplayList(QPainter& painter, const form::Canvas& canvas) {
  UseQtTextMeasure();
  // A fresh state each call, so the list starts from the default pen, brush and font; FloodFill
  // entries do nothing here.
  PaintState state;
  for (const form::DrawOp& operation : canvas.Operations())
    PaintOperation(painter, operation, state);
}

void UseQtTextMeasure() {
  form::Canvas::SetTextMeasure(&MeasureText);
}

void FloodFill(QImage& image, int x, int y, form::Color color, form::FillStyle style,
               const QColor& fill) {
  if (!image.rect().contains(x, y))
    return;
  const QRgb target = ToQColor(color).rgb();
  const QRgb paint = fill.rgb();
  // Border style fills every colour but the border colour; surface style fills only the surface
  // colour. A pixel already of the fill colour never qualifies, so a surface fill whose surface
  // colour equals the fill colour does nothing.
  auto fillable = [&](int px, int py) {
    const QRgb here = image.pixel(px, py);
    if (here == paint)
      return false;  // already filled: also keeps the walk finite
    return style == form::FillStyle::Border ? here != target : here == target;
  };
  if (!fillable(x, y))
    return;
  std::vector<QPoint> stack{{x, y}};
  while (!stack.empty()) {
    const QPoint p = stack.back();
    stack.pop_back();
    if (!fillable(p.x(), p.y()))
      continue;
    // Each popped point is widened left and right along its row while pixels qualify, then the
    // span is painted and qualifying pixels just above and below are pushed.
    int left = p.x();
    while (left > 0 && fillable(left - 1, p.y()))
      --left;
    int right = p.x();
    while (right + 1 < image.width() && fillable(right + 1, p.y()))
      ++right;
    for (int px = left; px <= right; ++px) {
      if (!fillable(px, p.y()))
        continue;
      image.setPixel(px, p.y(), paint);
      if (p.y() > 0 && fillable(px, p.y() - 1))
        stack.emplace_back(px, p.y() - 1);
      if (p.y() + 1 < image.height() && fillable(px, p.y() + 1))
        stack.emplace_back(px, p.y() + 1);
    }
  }
}

}  // namespace kelvra::qt
