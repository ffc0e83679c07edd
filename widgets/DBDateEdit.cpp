#include "widgets/DBDateEdit.h"

#include "data/DataSet.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

namespace jxc {

// ---- date edit

DBDateEdit::DBDateEdit(QWidget *parent) : QDateEdit(parent), m_link(new FieldDataLink(this))
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    setMinimumDate(QDate(1899, 12, 30)); // day 0 stands for "no date"
    setSpecialValueText(QStringLiteral(" "));
    connect(m_link, &FieldDataLink::refreshNeeded, this, &DBDateEdit::refresh);
    connect(this, &QDateEdit::editingFinished, this, &DBDateEdit::commit);
    connect(calendarWidget(), &QCalendarWidget::clicked, this, [this] { commit(); });
    connect(calendarWidget(), &QCalendarWidget::activated, this, [this] { commit(); });
}

void DBDateEdit::refresh()
{
    data::Field *f = m_link->field();
    QDate d;
    if (f && !f->isNull())
        d = f->asDateTime().date();
    m_shown = d.isValid() ? d : minimumDate();
    setDate(m_shown);
    setReadOnly(m_link->isReadOnly());
}

bool DBDateEdit::commit()
{
    if (!m_link->field() || date() == m_shown)
        return true;
    const QString text = isBlank() ? QString() : date().toString(QStringLiteral("yyyy-MM-dd"));
    if (!m_link->writeText(text)) {
        refresh();
        return false;
    }
    m_shown = date();
    return true;
}

void DBDateEdit::keyPressEvent(QKeyEvent *event)
{
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Delete && mods == Qt::NoModifier && !isReadOnly()
        && lineEdit()->selectedText() == lineEdit()->text()) {
        setDate(minimumDate());
        commit();
        return;
    }
    if ((event->key() == Qt::Key_F4 && mods == Qt::NoModifier)
        || (event->key() == Qt::Key_Down && mods == Qt::AltModifier)) {
        if (isBlank())
            setDate(QDate::currentDate()); // the calendar opens on today, not on 1899
    }
    QDateEdit::keyPressEvent(event);
}

void DBDateEdit::focusOutEvent(QFocusEvent *event)
{
    QDateEdit::focusOutEvent(event);
    commit();
}

// ---- spin edit

DBSpinEdit::DBSpinEdit(QWidget *parent) : QSpinBox(parent), m_link(new FieldDataLink(this))
{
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
