/*
 * Keeps a line edit in step with one dataset field through a FieldDataLink. refresh() loads the
 * field's display text, or its edit text while focused, and records it in m_shown. commit() writes
 * the typed text back only when it differs from m_shown. Focus-in switches to the edit text, and
 * focus-out commits and then reloads. Typing into a sized text field is cut to its size in GBK
 * bytes.
 */
#include "widgets/DBEdit.h"

#include "data/DataSet.h"
#include "data/Gbk.h"

#include <QKeyEvent>

namespace jxc {

DBEdit::DBEdit(QWidget *parent) : QLineEdit(parent), m_link(new FieldDataLink(this))
{
    connect(m_link, &FieldDataLink::refreshNeeded, this, &DBEdit::refresh);
    connect(this, &QLineEdit::returnPressed, this, &DBEdit::commit);
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        data::Field *f = field();
        // Only text fields with a positive size are cut. With size 4, a typed text of 5 GBK bytes
        // is cut to 4 bytes, and the cursor is clamped to the shorter text.
        if (!f || !f->isText() || f->size() <= 0 || data::Gbk::byteLength(text) <= f->size())
            return;
        const int cursor = cursorPosition();
        setText(data::Gbk::cut(text, f->size()));
        setCursorPosition(qMin(cursor, int(this->text().size())));
    });
}

void DBEdit::setDataReadOnly(bool readOnly)
{
    m_link->setControlReadOnly(readOnly);
    refresh();
}

QString DBEdit::qtInputMask(const QString &mask)
{
    QString out;
    for (QChar c : mask) {
        if (c == u'9')
            out += u'0'; // an optional digit
        else if (c == u'0')
            out += u'9'; // a required digit
        else if (QStringLiteral("AaNnXxDdHhBb#<>!;[]{}\\").contains(c))
            out += QStringLiteral("\\") + c;
        else
            out += c;
    }
    return out;
}

void DBEdit::setEditMask(const QString &mask)
{
    setInputMask(mask.isEmpty() ? QString() : qtInputMask(mask));
}

void DBEdit::refresh()
{
    data::Field *f = field();
    setReadOnly(m_link->isReadOnly() || !f);
    // Without a field the edit is read-only. It is emptied only when a data source is set, and
    // m_shown takes whatever text is left.
    if (!f) {
        if (m_link->dataSource())
            setText(QString());
        m_shown = text();
        return;
    }
    // A field that throws while formatting shows empty, and m_shown matches, so nothing counts as
    // typed.
    try {
        m_shown = hasFocus() ? f->editText() : f->displayText();
    } catch (const std::exception &) {
        m_shown.clear();
    }
    setText(m_shown);
}

bool DBEdit::commit()
{
    // Unchanged text is never written, so leaving the focus after a refresh does not write the
    // field's own text back.
    if (!field() || text() == m_shown)
        return true;
    // When the write is refused, m_shown is left as it was, so the text still counts as pending
    // while the user corrects it.
    if (!m_link->writeText(text())) {
        setFocus();
        selectAll();
        return false;
    }
    m_shown = text();
    return true;
}

void DBEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // This runs only when nothing is pending, so typed text is not replaced by the field's value.
    if (field() && text() == m_shown) {
        refresh(); // the edit text (EditFormat) while focused
        selectAll();
    }
}

void DBEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (commit())
        refresh();
}

void DBEdit::keyPressEvent(QKeyEvent *event)
{
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_F4 && mods == Qt::NoModifier)
        || (event->key() == Qt::Key_Down && mods == Qt::AltModifier)) {
        if (!m_lookup)
            Q_EMIT entryAidRequested();
        else if (!m_link->isReadOnly()) // a lookup would write into the field
            m_lookup();
        return;
    }
    if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier && field() && text() != m_shown) {
        setText(m_shown); // back to the field's value; a second Esc goes to the form
        selectAll();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_lookup && !m_link->isReadOnly()) {
        m_lookup();
        return;
    }
    QLineEdit::mouseDoubleClickEvent(event);
}

} // namespace jxc
