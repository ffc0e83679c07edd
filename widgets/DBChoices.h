#pragma once
// Data-aware choices: check box, radio group, combo box with a free text.

#include "widgets/FieldDataLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QKeyEvent;

namespace jxc {

// Ticked exactly when the field holds the "checked" value (true, 1 or "1"
// by default, by the field's type); ticking writes it.
class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget *parent = nullptr) : DBCheckBox(QString(), parent) {}
    DBCheckBox(const QString &text, QWidget *parent);
    FieldDataLink *link() const { return m_link; }
    void setDataSource(data::DataSource *source) { m_link->setDataSource(source); }
    void setFieldName(const QString &name) { m_link->setFieldName(name); }
    void setValues(const QVariant &checked, const QVariant &unchecked);

private:
    void refresh();
    QVariant checkedValue() const;
    QVariant uncheckedValue() const;
    FieldDataLink *m_link;
    QVariant m_checked, m_unchecked;
};

// One radio button per item; the item whose value equals the field's text is
// selected (none when no item matches). Values default to the item texts.
// applyDefault() selects the item given by the group's Tag (for new records).
class DBRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit DBRadioGroup(QWidget *parent = nullptr) : DBRadioGroup(QString(), parent) {}
    DBRadioGroup(const QString &title, QWidget *parent);
    FieldDataLink *link() const { return m_link; }
    void setDataSource(data::DataSource *source) { m_link->setDataSource(source); }
    void setFieldName(const QString &name) { m_link->setFieldName(name); }
    void setItems(const QStringList &items, const QStringList &values = {});
    QStringList items() const { return m_items; }
    int itemIndex() const;
    void setItemIndex(int index); // selects and writes the item's value
    void applyDefault();

private:
    void refresh();
    QString valueOf(int index) const;
    FieldDataLink *m_link;
    QButtonGroup *m_group;
    QStringList m_items, m_values;
    bool m_refreshing = false;
};

// An editable combo box whose text is the field's value; the list offers
// choices, any text may be typed.
class DBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget *parent = nullptr);
    FieldDataLink *link() const { return m_link; }
    void setDataSource(data::DataSource *source) { m_link->setDataSource(source); }
    void setFieldName(const QString &name) { m_link->setFieldName(name); }
    bool commit();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void refresh();
    FieldDataLink *m_link;
    QString m_shown;
};

// A drop-down list of fixed texts: the field holds the chosen text, and a
// value that is no item selects none. Nothing can be typed.
class DBListComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBListComboBox(QWidget *parent = nullptr);
    FieldDataLink *link() const { return m_link; }
    void setDataSource(data::DataSource *source) { m_link->setDataSource(source); }
    void setFieldName(const QString &name) { m_link->setFieldName(name); }
    void setItems(const QStringList &items);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showPopup() override;

private:
    void refresh();
    void choose(int index);
    FieldDataLink *m_link;
    bool m_refreshing = false;
};

} // namespace jxc
