/*
 * Keeps a non-editable combo box in step with a key field. The list dataset's rows become items,
 * each showing its list-field text and carrying its key as item data, and the current index
 * follows the linked field's value. Choosing an entry writes its key through the field link, and
 * refresh re-selects the item whose key matches the field. m_refreshing is set while items are
 * refilled or re-selected so that the activated handler ignores those changes.
 */
#include "widgets/DBLookupComboBox.h"

#include "data/DataSet.h"

#include <QKeyEvent>

namespace jxc {

namespace {
// Two keys match as numbers when both convert to double, so QVariant(5) and QVariant("5.0") both
// give 5.0 and match; otherwise they are compared as strings. An invalid key never matches.
bool sameKey(const QVariant &a, const QVariant &b)
{
    if (!a.isValid() || !b.isValid())
        return false;
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA), y = b.toDouble(&okB);
    return okA && okB ? x == y : a.toString() == b.toString();
}
} // namespace

DBLookupComboBox::DBLookupComboBox(QWidget *parent) : QComboBox(parent), m_link(new FieldDataLink(this))
{
    setEditable(false);
    connect(m_link, &FieldDataLink::refreshNeeded, this, &DBLookupComboBox::refresh);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (m_refreshing || index < 0)
            return;
        const QVariant key = itemData(index);
        data::Field *f = m_link->field();
        // Choosing the entry already stored writes nothing, so the dataset is not put into edit
        // for it.
        if (f && sameKey(f->value(), key))
            return;
        // A refused write puts the shown item back to the field's current value.
        if (!m_link->writeValue(key))
            refresh();
    });
}

void DBLookupComboBox::setListSource(data::DataSet *list, const QString &keyField, const QString &listField)
{
    // The old list's connections go first, so its resets no longer refill this box.
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    m_keyField = keyField;
    m_listField = listField;
    if (list)
        connect(list, &data::DataSet::dataReset, this, [this] {
            fillList();
            refresh();
        });
    fillList();
    refresh();
}

void DBLookupComboBox::fillList()
{
    m_refreshing = true;
    clear();
    if (m_list && m_list->isActive()) {
        data::Field *key = m_list->findField(m_keyField);
        data::Field *text = m_list->findField(m_listField);
        if (key && text) {
            // Every row is fetched first, so recordCount covers the whole list and not only the
            // loaded part.
            m_list->fetchAll();
            for (int row = 0; row < m_list->recordCount(); ++row)
                addItem(m_list->displayTextAt(row, *text), m_list->valueAt(row, *key));
        }
    }
    m_refreshing = false;
}

void DBLookupComboBox::refresh()
{
    m_refreshing = true;
    data::Field *f = m_link->field();
    int found = -1;
    // The loop does not stop at a match: with duplicate keys the last matching row is shown.
    if (f)
        for (int i = 0; i < count(); ++i)
            if (sameKey(itemData(i), f->value()))
                found = i;
    setCurrentIndex(found); // a key of 0 or one not in the list shows nothing
    m_refreshing = false;
}

void DBLookupComboBox::showPopup()
{
    // A read-only field or control never opens the list.
    if (m_link->isReadOnly())
        return;
    QComboBox::showPopup();
}

void DBLookupComboBox::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is dropped, so the keypad's Delete and arrows count as the plain keys.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Delete && mods == Qt::NoModifier) {
        // Clearing stores 0; when the write is refused the box keeps showing the field's value.
        if (m_link->writeValue(0))
            refresh();
        return;
    }
    if ((event->key() == Qt::Key_F4 && mods == Qt::NoModifier)
        || (event->key() == Qt::Key_Down && mods == Qt::AltModifier)) {
        showPopup();
        return;
    }
    // On a read-only link the keys QComboBox uses to move the current item are swallowed, so they
    // cannot change the choice.
    if (m_link->isReadOnly() && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down
                                 || event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown
                                 || event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        return;
    }
    QComboBox::keyPressEvent(event);
}

} // namespace jxc
