/*
 * Pushes the wait cursor onto Qt's override-cursor stack at construction and pops it at
 * destruction.
 */
#include "widgets/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace jxc {

BusyCursor::BusyCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

} // namespace jxc
