#include "qt/window_placement.h"

#include <algorithm>
#include <array>
#include <utility>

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

QRect Beside(QSize size, QRect anchor, QRect available, bool leftFirst) {
  // Right of the anchor, then left of it, top edges aligned, when the screen has the room.
  std::array<QRect, 2> besides = {
      QRect(QPoint(anchor.right() + 1, anchor.y()), size),
      QRect(QPoint(anchor.x() - size.width(), anchor.y()), size),
  };
  if (leftFirst)
    std::swap(besides[0], besides[1]);
  for (const QRect& outer : besides) {
    if (Inside(outer, available) == outer)
      return outer;
  }
  // Otherwise the screen corner on its side (right unless told left) that covers least of the
  // anchor: two windows on different sides stay apart when the screen is wider than both.
  const int x = leftFirst ? available.x() : available.right() + 1 - size.width();
  const QRect top(QPoint(x, available.y()), size);
  const QRect bottom(QPoint(x, available.bottom() + 1 - size.height()), size);
  return Overlap(bottom, anchor) < Overlap(top, anchor) ? bottom : top;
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
    case Placement::BesideAnchorLeft:
      outer = Beside(size, anchor, available, placement == Placement::BesideAnchorLeft);
      break;
  }
  return Inside(outer, available).topLeft();
}

}  // namespace kelvra::qt
