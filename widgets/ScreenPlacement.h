#pragma once
// Where pop-ups go: below a control or, when that leaves the screen, above it;
// always inside the screen.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace jxc::placement {

// Top-left corner for a pop-up of the given size next to the anchor (global
// coordinates): left edge 2 pixels left of the anchor's, just below it; above
// it with a 2-pixel gap when it would pass the screen's bottom; moved left to
// end 2 pixels before the screen's right edge when it would pass it.
QPoint besideAnchor(const QRect &anchor, const QSize &popup, const QRect &screen);

// Moves the pop-up to besideAnchor() of the anchor widget on its screen.
void placeBeside(QWidget *popup, const QWidget *anchor);

// Top-left corner that keeps the rectangle inside the screen.
QPoint insideScreen(const QRect &wanted, const QRect &screen);

// Centres the window horizontally on its screen, keeping its vertical position.
void centreHorizontally(QWidget *window);

// The available screen area of the widget's screen (the primary one when it
// has none yet).
QRect screenArea(const QWidget *widget);

} // namespace jxc::placement
