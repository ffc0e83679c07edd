/*
 * Computes where pop-ups and windows go on a screen's available area. besideAnchor and
 * insideScreen are pure arithmetic on global rectangles. placeBeside and centreHorizontally read a
 * widget's geometry, ask screenArea for its screen and move the widget. Each computed corner is
 * clamped last, so its top-left never lies left of or above the screen.
 */
#include "widgets/ScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace jxc::placement {

QPoint besideAnchor(const QRect &anchor, const QSize &popup, const QRect &screen)
{
    int x = anchor.left() - 2;
    int y = anchor.bottom() + 1;
    if (y + popup.height() > screen.bottom() + 1)
        y = anchor.top() - 2 - popup.height();
    if (x + popup.width() > screen.right() + 1 - 2)
        x = screen.right() + 1 - 2 - popup.width();
    return {qMax(x, screen.left()), qMax(y, screen.top())};
}

QRect screenArea(const QWidget *widget)
{
    QScreen *screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void placeBeside(QWidget *popup, const QWidget *anchor)
{
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    // Takes the larger of the current frame size and the size hint in each dimension, so a pop-up
    // that has not been shown yet is still placed by a usable size.
    const QSize size = popup->frameGeometry().size().expandedTo(popup->sizeHint());
    popup->move(besideAnchor(anchorRect, size, screenArea(anchor)));
}

QPoint insideScreen(const QRect &wanted, const QRect &screen)
{
    int x = qMin(wanted.left(), screen.right() + 1 - wanted.width());
    int y = qMin(wanted.top(), screen.bottom() + 1 - wanted.height());
    return {qMax(x, screen.left()), qMax(y, screen.top())};
}

void centreHorizontally(QWidget *window)
{
    const QRect screen = screenArea(window);
    window->move(screen.left() + (screen.width() - window->frameGeometry().width()) / 2, window->y());
}

} // namespace jxc::placement
