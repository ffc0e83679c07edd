#include "widgets/KeyPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace jxc {

KeyPreview::KeyPreview(QWidget *form, Claim claim, Handler handler)
    : QObject(form), m_form(form), m_claim(std::move(claim)), m_handler(std::move(handler))
{
}

KeyPreview *KeyPreview::install(QWidget *form, Claim claim, Handler handler)
{
    auto *preview = new KeyPreview(form, std::move(claim), std::move(handler));
    qApp->installEventFilter(preview);
    return preview;
}

// Key events travel up the parent chain when a control ignores them; the form
// looks at each key once, where it starts: at the focused control (or at the
// form itself when nothing inside has the focus).
bool KeyPreview::isForForm(QObject *watched) const
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || !m_form->isVisible())
        return false;
    QWidget *focus = QApplication::focusWidget();
    if (focus)
        return w == focus && (w == m_form || m_form->isAncestorOf(w)) && w->window() == m_form->window();
    return w == m_form;
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    if (!isForForm(watched))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (!m_claim(*key))
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Taken from the shortcut system: the key press follows and comes here.
        event->accept();
        return true;
    }
    return m_handler(*key);
}

} // namespace jxc
