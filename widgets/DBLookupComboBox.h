#pragma once
// Data-aware lookup combo box: the field holds a key (an ID), the box shows
// the list field of the list dataset's row with that key. Choosing an entry
// stores its key; Delete clears the field to 0; F4 or Alt+Down drops the
// list down.

#include "widgets/FieldDataLink.h"

#include <QComboBox>
#include <QPointer>

namespace jxc {

class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget *parent = nullptr);
    FieldDataLink *link() const { return m_link; }
    void setDataSource(data::DataSource *source) { m_link->setDataSource(source); }
    void setFieldName(const QString &name) { m_link->setFieldName(name); }
    void setDataReadOnly(bool readOnly) { m_link->setControlReadOnly(readOnly); }

    // The rows offered: keyField is stored, listField shown.
    void setListSource(data::DataSet *list, const QString &keyField, const QString &listField);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showPopup() override;

private:
    void fillList();
    void refresh();
    FieldDataLink *m_link;
    QPointer<data::DataSet> m_list;
    QString m_keyField, m_listField;
    bool m_refreshing = false;
};

} // namespace jxc
