/*
 * Keeps one checkable button per MDI child window, with the child widget's objectName stored as
 * the button's tooltip. The area's activation signal drives markActive, which checks only the
 * button matching the active child. A click finds the child with that name and activates it,
 * restoring it first if minimized.
 */
#include "app/WindowBar.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace jxc::app {

namespace {
QString nameOf(const QMdiSubWindow *window)
{
    return window && window->widget() ? window->widget()->objectName() : QString();
}
} // namespace

WindowBar::WindowBar(QMdiArea *area, QWidget *parent) : QToolBar(parent), m_area(area)
{
    setObjectName(QStringLiteral("tlbAForm"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(m_area, &QMdiArea::subWindowActivated, this, &WindowBar::markActive);
    connect(this, &QToolBar::actionTriggered, this, &WindowBar::ToolButtonClick);
}

void WindowBar::addWindow(QMdiSubWindow *window)
{
    QWidget *form = window->widget();
    auto *button = new QAction(form->windowTitle(), this);
    button->setToolTip(form->objectName());
    button->setCheckable(true);
    addAction(button);
    connect(form, &QWidget::windowTitleChanged, button, &QAction::setText);
    // The button disappears with its window.
    connect(window, &QObject::destroyed, button, &QObject::deleteLater);
    // removeAction runs at once, so the bar's action list no longer holds the button before
    // deleteLater deletes it.
    connect(window, &QObject::destroyed, button, [this, button] { removeAction(button); });
    // Gives the new button its marked state straight away.
    markActive(m_area->activeSubWindow());
}

QAction *WindowBar::buttonFor(const QString &componentName) const
{
    // Case-insensitive, while markActive and ToolButtonClick compare names exactly.
    for (QAction *a : actions())
        if (a->toolTip().compare(componentName, Qt::CaseInsensitive) == 0) return a;
    return nullptr;
}

QString WindowBar::markedName() const
{
    for (QAction *a : actions())
        if (a->isChecked()) return a->toolTip();
    return {};
}

void WindowBar::markActive(QMdiSubWindow *window)
{
    const QString active = nameOf(window);
    for (QAction *a : actions())
        a->setChecked(!active.isEmpty() && a->toolTip() == active);
}

void WindowBar::ToolButtonClick(QAction *button)
{
    const QString hint = button->toolTip();
    // Triggering a checked checkable action unchecks it, so a click on the active window's button
    // checks it again.
    if (hint == nameOf(m_area->activeSubWindow())) {
        button->setChecked(true);
        return;
    }
    // Only the clicked button is marked, before any window is searched for.
    for (QAction *a : actions())
        a->setChecked(a == button);
    for (QMdiSubWindow *w : m_area->subWindowList())
        if (nameOf(w) == hint) {
            if (w->isMinimized()) w->showNormal();
            m_area->setActiveSubWindow(w);
            return;
        }
}

} // namespace jxc::app
