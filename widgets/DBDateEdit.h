#pragma once
// Data-aware date edit (DateEdit on a field: typed dates replace the whole
// value, pop-up calendar, an empty field shows blank) and spin edit.

#include "widgets/DateEdit.h"
#include "widgets/FieldDataLink.h"

#include <QSpinBox>

namespace jxc {

class DBDateEdit : public DateEdit {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget *parent = nullptr);
    FieldDataLink *link() const { return m_link; }
    void setDataSource(data::DataSource *source) { m_link->setDataSource(source); }
    void setFieldName(const QString &name) { m_link->setFieldName(name); }
    void setDataReadOnly(bool readOnly) { m_link->setControlReadOnly(readOnly); }
    // Writes what was typed into the field; false when it was refused.
    bool commit();

private:
    void refresh();
    void write(const QDate &date);
    FieldDataLink *m_link;
    bool m_writeRefused = false;
};

class DBSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit DBSpinEdit(QWidget *parent = nullptr);
    FieldDataLink *link() const { return m_link; }
    void setDataSource(data::DataSource *source) { m_link->setDataSource(source); }
    void setFieldName(const QString &name) { m_link->setFieldName(name); }
    bool commit();

private:
    void refresh();
    FieldDataLink *m_link;
    int m_shown = 0;
};

} // namespace jxc
