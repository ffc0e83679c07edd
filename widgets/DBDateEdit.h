#pragma once
// Data-aware date edit ("yyyy-mm-dd", pop-up calendar; an empty field shows
// blank, Delete empties it) and spin edit.

#include "widgets/FieldDataLink.h"

#include <QDateEdit>
#include <QSpinBox>

namespace jxc {

class DBDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget *parent = nullptr);
    FieldDataLink *link() const { return m_link; }
    void setDataSource(data::DataSource *source) { m_link->setDataSource(source); }
    void setFieldName(const QString &name) { m_link->setFieldName(name); }
    void setDataReadOnly(bool readOnly) { m_link->setControlReadOnly(readOnly); }
    bool isBlank() const { return date() == minimumDate(); }
    bool commit();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void refresh();
    FieldDataLink *m_link;
    QDate m_shown;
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
