#include "qt/window_placement.h"

#include <algorithm>
#include <array>

namespace kelvra::qt {

namespace {

// Moves the rectangle inside `available` where it can; a rectangle larger than the screen keeps
// its top left corner on it, so that the caption stays within reach.
QRect Inside(QRect outer, QRect available) {
  int x = std::min(outer.x(), available.right() + 1 - outer.width());
  int y = std::min(outer.y(), available.bottom() + 1 - outer.height());
  x = std::max(x, available.x());
  y = std::max(y, available.y());
  outer.moveTo(x, y);
  return outer;
}

qint64 Overlap(const QRect& a, const QRect& b) {
  const QRect both = a.intersected(b);
  return both.isEmpty() ? 0 : static_cast<qint64>(both.width()) * both.height();
}

QRect Centred(QSize size, QRect around) {
  QRect outer(QPoint(0, 0), size);
  outer.moveCenter(around.center());
  return outer;
}

QRect Beside(QSize size, QRect anchor, QRect available) {
  // Right of the anchor, then left of it, top edges aligned, when the screen has the room.
  const std::array<QRect, 2> besides = {
      QRect(QPoint(anchor.right() + 1, anchor.y()), size),
      QRect(QPoint(anchor.x() - size.width(), anchor.y()), size),
  };
  for (const QRect& outer : besides) {
    if (Inside(outer, available) == outer)
      return outer;
  }
  // Otherwise the screen corner that covers least of the anchor, the right ones first: the
  // controls that drive a window mostly sit on the left of the main window.
  const std::array<QRect, 4> corners = {
      QRect(QPoint(available.right() + 1 - size.width(), available.y()), size),
      QRect(QPoint(available.right() + 1 - size.width(), available.bottom() + 1 - size.height()),
            size),
      QRect(available.topLeft(), size),
      QRect(QPoint(available.x(), available.bottom() + 1 - size.height()), size),
  };
  QRect best = corners[0];
  for (const QRect& outer : corners) {
    if (Overlap(outer, anchor) < Overlap(best, anchor))
      best = outer;
  }
  return best;
}

}  // namespace

QPoint PlacedAt(Placement placement, QSize client, QMargins frame, QRect anchor, QRect available) {
  const QSize size = client.grownBy(frame);
  QRect outer;
  switch (placement) {
    case Placement::System:
      return {};
    case Placement::CentredOnScreen:
      outer = Centred(size, available);
      break;
    case Placement::CentredOnAnchor:
      outer = Centred(size, anchor);
      break;
    case Placement::BesideAnchor:
      outer = Beside(size, anchor, available);
      break;
  }
  return Inside(outer, available).topLeft();
}

}  // namespace kelvra::qt
