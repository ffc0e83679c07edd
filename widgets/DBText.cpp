/*
 * DBText and DBMemo each own a FieldDataLink and redraw on its refreshNeeded signal. DBText shows
 * the field's display text, while DBMemo edits the field's string and writes it back when the
 * focus leaves.
 */
#include "widgets/DBText.h"

#include "data/DataSet.h"

namespace jxc {

DBText::DBText(QWidget *parent) : QLabel(parent), m_link(new FieldDataLink(this))
{
    connect(m_link, &FieldDataLink::refreshNeeded, this, [this] {
        data::Field *f = m_link->field();
        // An error from the display text leaves the label empty instead of leaving the slot.
        try {
            setText(f ? f->displayText() : QString());
        } catch (const std::exception &) {
            setText(QString());
        }
    });
}

DBMemo::DBMemo(QWidget *parent) : QPlainTextEdit(parent), m_link(new FieldDataLink(this))
{
    setTabChangesFocus(true);
    connect(m_link, &FieldDataLink::refreshNeeded, this, &DBMemo::refresh);
}

void DBMemo::setDataReadOnly(bool readOnly)
{
    m_link->setControlReadOnly(readOnly);
    refresh();
}

void DBMemo::refresh()
{
    data::Field *f = m_link->field();
    // Without a field there is nothing to edit, so the memo is read-only.
    setReadOnly(m_link->isReadOnly() || !f);
    // m_shown is the field's value as last shown, so commit can tell whether the user changed
    // anything.
    m_shown = f ? f->asString() : QString();
    // The text is set only when it differs, which keeps the cursor and undo history when nothing
    // changed.
    if (toPlainText() != m_shown)
        setPlainText(m_shown);
}

bool DBMemo::commit()
{
    if (!m_link->field() || toPlainText() == m_shown)
        return true;
    // After a refused write m_shown stays as it was, so the next commit tries again.
    if (!m_link->writeText(toPlainText()))
        return false;
    m_shown = toPlainText();
    return true;
}

void DBMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    commit();
}

} // namespace jxc
