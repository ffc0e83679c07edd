/*
 * Four data-aware choice controls share one pattern. A FieldDataLink owned by the control emits
 * refreshNeeded, refresh() copies the field's value into the control, and a user action writes
 * back through writeValue or writeText. When the write is refused, refresh() restores what the
 * field holds. m_refreshing flags mark changes made from code, so that they are not written back.
 * Read-only is shown by making buttons transparent to the mouse, making the line edit read-only,
 * or swallowing keys and the pop-up.
 */
#include "widgets/DBChoices.h"

#include "data/DataSet.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace jxc {

// ---- check box

DBCheckBox::DBCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent), m_link(new FieldDataLink(this))
{
    connect(m_link, &FieldDataLink::refreshNeeded, this, &DBCheckBox::refresh);
    connect(this, &QCheckBox::clicked, this, [this](bool checked) {
        // A refused write leaves the box ticked as clicked, so refresh() puts it back to the
        // field's value.
        if (!m_link->writeValue(checked ? checkedValue() : uncheckedValue()))
            refresh();
    });
}

void DBCheckBox::setValues(const QVariant &checked, const QVariant &unchecked)
{
    m_checked = checked;
    m_unchecked = unchecked;
    refresh();
}

QVariant DBCheckBox::checkedValue() const
{
    if (m_checked.isValid())
        return m_checked;
    data::Field *f = m_link->field();
    // Without explicit values the defaults follow the field's type: a text field gets "1"/"0", a
    // numeric one 1/0, and anything else a bool.
    if (f && f->isText())
        return QStringLiteral("1");
    if (f && f->isNumeric())
        return 1;
    return true;
}

QVariant DBCheckBox::uncheckedValue() const
{
    if (m_unchecked.isValid())
        return m_unchecked;
    data::Field *f = m_link->field();
    if (f && f->isText())
        return QStringLiteral("0");
    if (f && f->isNumeric())
        return 0;
    return false;
}

void DBCheckBox::refresh()
{
    data::Field *f = m_link->field();
    setEnabled(true);
    if (!f) {
        setChecked(false);
        return;
    }
    const QVariant v = f->value();
    const QVariant want = checkedValue();
    bool on = false;
    if (v.isValid()) {
        // The comparison follows the checked value's type: a bool compares truthiness, a string
        // compares text, and anything else compares both as double, so a field holding 1.0 matches
        // 1. An invalid value stays unticked.
        if (want.typeId() == QMetaType::Bool)
            on = v.toBool();
        else if (want.typeId() == QMetaType::QString)
            on = v.toString() == want.toString();
        else
            on = v.toDouble() == want.toDouble();
    }
    setChecked(on);
    // Read-only blocks mouse clicks instead of disabling the box; enabled is forced back to true
    // on each refresh.
    setAttribute(Qt::WA_TransparentForMouseEvents, m_link->isReadOnly());
}

// ---- radio group

DBRadioGroup::DBRadioGroup(const QString &title, QWidget *parent)
    : QGroupBox(title, parent), m_link(new FieldDataLink(this)), m_group(new QButtonGroup(this))
{
    new QVBoxLayout(this);
    connect(m_link, &FieldDataLink::refreshNeeded, this, &DBRadioGroup::refresh);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        // A click is written only outside refresh(); a refused write resets the buttons to the
        // field's value.
        if (!m_refreshing && !m_link->writeValue(valueOf(id)))
            refresh();
    });
}

void DBRadioGroup::setItems(const QStringList &items, const QStringList &values)
{
    // Old buttons leave the group before deletion; new ids equal the item indexes, which valueOf
    // and checkedId rely on.
    for (QAbstractButton *b : m_group->buttons()) {
        m_group->removeButton(b);
        delete b;
    }
    m_items = items;
    m_values = values;
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        m_group->addButton(b, i);
        layout()->addWidget(b);
    }
    refresh();
}

QString DBRadioGroup::valueOf(int index) const
{
    if (index < 0 || index >= m_items.size())
        return {};
    // Example: items A, B, C with values x, y give B the value y and C its own text "C", because
    // the values list is shorter.
    return index < m_values.size() ? m_values[index] : m_items[index];
}

int DBRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void DBRadioGroup::setItemIndex(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    // Unbound, the button is checked anyway; bound, it is checked only when the write succeeds.
    if (m_link->writeValue(valueOf(index)) || !m_link->field())
        m_group->button(index)->setChecked(true);
}

void DBRadioGroup::applyDefault()
{
    // Tag 0 selects the first item; a Tag outside the items does nothing.
    setItemIndex(property("Tag").toInt());
}

void DBRadioGroup::refresh()
{
    m_refreshing = true;
    data::Field *f = m_link->field();
    const QString current = f ? f->asString() : QString();
    int found = -1;
    for (int i = 0; i < m_items.size(); ++i)
        if (f && valueOf(i) == current)
            found = i;
    // An exclusive group refuses to leave all buttons unchecked, so exclusivity is lifted while
    // the buttons are set; that lets found = -1 clear them all.
    m_group->setExclusive(false);
    for (QAbstractButton *b : m_group->buttons())
        b->setChecked(m_group->id(b) == found);
    m_group->setExclusive(true);
    for (QAbstractButton *b : m_group->buttons())
        b->setAttribute(Qt::WA_TransparentForMouseEvents, m_link->isReadOnly());
    m_refreshing = false;
}

// ---- combo box

DBComboBox::DBComboBox(QWidget *parent) : QComboBox(parent), m_link(new FieldDataLink(this))
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(m_link, &FieldDataLink::refreshNeeded, this, &DBComboBox::refresh);
    connect(this, &QComboBox::activated, this, [this] { commit(); });
    connect(lineEdit(), &QLineEdit::returnPressed, this, [this] { commit(); });
}

void DBComboBox::refresh()
{
    data::Field *f = m_link->field();
    m_shown = f ? f->asString() : QString();
    setEditText(m_shown);
    lineEdit()->setReadOnly(m_link->isReadOnly());
}

bool DBComboBox::commit()
{
    // No field or unchanged text counts as success; m_shown holds the last text known to be in the
    // field, so a focus-out after Enter does not write again.
    if (!m_link->field() || currentText() == m_shown)
        return true;
    // On refusal the typed text stays in the box and m_shown is unchanged, so the next commit
    // tries again.
    if (!m_link->writeText(currentText()))
        return false;
    m_shown = currentText();
    return true;
}

void DBComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    commit();
}

// ---- drop-down list

DBListComboBox::DBListComboBox(QWidget *parent) : QComboBox(parent), m_link(new FieldDataLink(this))
{
    setEditable(false);
    connect(m_link, &FieldDataLink::refreshNeeded, this, &DBListComboBox::refresh);
    connect(this, &QComboBox::activated, this, &DBListComboBox::choose);
}

void DBListComboBox::setItems(const QStringList &items)
{
    // The flag is set around every change made from code, and choose() returns at once while it is
    // set.
    m_refreshing = true;
    clear();
    addItems(items);
    m_refreshing = false;
    refresh();
}

void DBListComboBox::refresh()
{
    m_refreshing = true;
    data::Field *f = m_link->field();
    // findText gives -1 for a value that is no item, which shows no selection.
    setCurrentIndex(f ? findText(f->asString()) : -1);
    m_refreshing = false;
}

void DBListComboBox::choose(int index)
{
    if (m_refreshing)
        return;
    data::Field *f = m_link->field();
    // With no field, no item, a read-only link or the same text, nothing is written, and refresh()
    // puts back the item the field holds.
    if (!f || index < 0 || m_link->isReadOnly() || (f->asString() == itemText(index))) {
        refresh();
        return;
    }
    if (!m_link->writeText(itemText(index)))
        refresh();
}

// Up and Down choose the neighbouring item at once, as a list box does; a
// read-only list changes nothing.
void DBListComboBox::keyPressEvent(QKeyEvent *event)
{
    // The keypad modifier is masked out, so keypad arrows act like the main ones.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_F4 && mods == Qt::NoModifier)
        || (event->key() == Qt::Key_Down && mods == Qt::AltModifier)) {
        showPopup();
        return;
    }
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        if (mods != Qt::NoModifier || m_link->isReadOnly() || count() == 0)
            return;
        // Example: with 3 items at index 2, Down gives qBound(0, 3, 2) = 2, the current index, so
        // nothing changes; at index -1, Down picks item 0.
        const int next = qBound(0, currentIndex() + (event->key() == Qt::Key_Down ? 1 : -1), count() - 1);
        if (next != currentIndex())
            choose(next);
        return;
    }
    // On a read-only list, the paging and Home/End keys are swallowed before QComboBox can change
    // the item with them.
    if (m_link->isReadOnly() && (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown
                                 || event->key() == Qt::Key_Home || event->key() == Qt::Key_End))
        return;
    QComboBox::keyPressEvent(event);
}

void DBListComboBox::showPopup()
{
    // A read-only list never opens, so no item can be picked from it.
    if (!m_link->isReadOnly())
        QComboBox::showPopup();
}

} // namespace jxc
