/*
 * An application-wide event filter, owned by the form, turns Return or Enter in a focused control
 * inside that form into a focus move along the focus chain: forward with no modifiers, backward
 * with Shift. keepsOwnEnter lets item views, buttons, editable multi-line editors, combo boxes
 * with their list open and widgets with the jxcKeepsEnter property keep the key.
 */
#include "widgets/EnterNavigation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace jxc {

namespace {
bool keepsOwnEnter(QWidget *w)
{
    if (qobject_cast<QAbstractItemView *>(w) || qobject_cast<QAbstractButton *>(w))
        return true;
    if (auto *t = qobject_cast<QPlainTextEdit *>(w))
        return !t->isReadOnly();
    if (auto *t = qobject_cast<QTextEdit *>(w))
        return !t->isReadOnly();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->view() && c->view()->isVisible();
    return w->property("jxcKeepsEnter").toBool();
}
} // namespace

EnterNavigation::EnterNavigation(QWidget *form) : QObject(form), m_form(form) {}

EnterNavigation *EnterNavigation::install(QWidget *form)
{
    auto *n = new EnterNavigation(form);
    // The filter is on the application, so it sees key presses before the focused control does.
    qApp->installEventFilter(n);
    return n;
}

bool EnterNavigation::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    // The filter also sees events for other windows and for parent widgets during propagation;
    // only the focus widget inside this form is handled.
    if (!w || w != QApplication::focusWidget() || !m_form->isAncestorOf(w))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if ((mods != Qt::NoModifier && mods != Qt::ShiftModifier) || keepsOwnEnter(w))
        return false;
    // QWidget::focusNextPrevChild follows the Tab order and its skipping rules.
    QWidget *target = w;
    const bool forward = mods == Qt::NoModifier;
    // The walk is capped at 500 steps in case the chain never comes back to w.
    for (int guard = 0; guard < 500; ++guard) {
        target = forward ? target->nextInFocusChain() : target->previousInFocusChain();
        if (!target || target == w)
            break;
        if (m_form->isAncestorOf(target) && target->isVisible() && target->isEnabled()
            && (target->focusPolicy() & Qt::TabFocus) && !target->focusProxy()) {
            target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // Enter is consumed even when no other control was found, so the control never receives it.
    return true;
}

} // namespace jxc
