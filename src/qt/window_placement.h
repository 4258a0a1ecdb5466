#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace kelvra::qt {

// Where a window opens the first time it is shown.
enum class Placement {
  System,            // where the window manager puts it
  CentredOnScreen,   // the main window
  CentredOnAnchor,   // over the middle of another window (a dialog, the race)
  BesideAnchor,      // next to another window, or over as little of it as the screen allows
  BesideAnchorLeft,  // the same, trying the left first: keeps two such windows apart
};

// The decorations a window manager adds around the client area, when the window has none yet.
inline constexpr QMargins kAssumedFrame{4, 30, 4, 4};

// The top left corner of the window's frame (what QWidget::move takes for a window) so that a
// client area of `client` size with `frame` around it lies as `placement` asks and wholly within
// `available` (the screen less its panels). `anchor` is the other window's outer rectangle.
QPoint PlacedAt(Placement placement, QSize client, QMargins frame, QRect anchor, QRect available);

}  // namespace kelvra::qt
