/*
 * Binds a DateEdit and a QSpinBox to a field through FieldDataLink: refresh() copies the field in,
 * edits write back, and a refused write reloads the field's value.
 */
#include "widgets/DBDateEdit.h"

#include "data/DataSet.h"

namespace jxc {

// ---- date edit

DBDateEdit::DBDateEdit(QWidget *parent) : DateEdit(parent), m_link(new FieldDataLink(this))
{
    connect(m_link, &FieldDataLink::refreshNeeded, this, &DBDateEdit::refresh);
    connect(this, &DateEdit::dateEdited, this, &DBDateEdit::write);
}

void DBDateEdit::refresh()
{
    data::Field *f = m_link->field();
    setDate(f && !f->isNull() ? f->asDateTime().date() : QDate());
    setReadOnly(m_link->isReadOnly());
}

void DBDateEdit::write(const QDate &date)
{
    if (!m_link->field()) return;
    // Dates are written as "yyyy-MM-dd" text, and an invalid (cleared) date writes an empty text.
    m_writeRefused = !m_link->writeText(date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    if (m_writeRefused) refresh();
}

bool DBDateEdit::commit()
{
    // The flag is cleared before commitText, so only a refusal during this commit makes it return
    // false.
    m_writeRefused = false;
    return commitText() && !m_writeRefused;
}

// ---- spin edit

DBSpinEdit::DBSpinEdit(QWidget *parent) : QSpinBox(parent), m_link(new FieldDataLink(this))
{
    // The wide range keeps setValue from clamping field values to QSpinBox's default range of 0 to
    // 99.
    setRange(-999999999, 999999999);
    connect(m_link, &FieldDataLink::refreshNeeded, this, &DBSpinEdit::refresh);
    connect(this, &QSpinBox::editingFinished, this, &DBSpinEdit::commit);
}

void DBSpinEdit::refresh()
{
    data::Field *f = m_link->field();
    m_shown = f && !f->isNull() ? int(f->asInteger()) : 0;
    setValue(m_shown);
    setReadOnly(m_link->isReadOnly());
}

bool DBSpinEdit::commit()
{
    if (!m_link->field() || value() == m_shown)
        return true;
    if (!m_link->writeValue(value())) {
        refresh();
        return false;
    }
    m_shown = value();
    return true;
}

} // namespace jxc
