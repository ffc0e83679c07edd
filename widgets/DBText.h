#pragma once
// Data-aware label and multi-line memo.

#include "widgets/FieldDataLink.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace jxc {

// Shows the field's display text.
class DBText : public QLabel {
    Q_OBJECT
public:
    explicit DBText(QWidget *parent = nullptr);
    FieldDataLink *link() const { return m_link; }
    void setDataSource(data::DataSource *source) { m_link->setDataSource(source); }
    void setFieldName(const QString &name) { m_link->setFieldName(name); }

private:
    FieldDataLink *m_link;
};

// Edits a memo or text field; writes when the focus leaves.
class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);
    FieldDataLink *link() const { return m_link; }
    void setDataSource(data::DataSource *source) { m_link->setDataSource(source); }
    void setFieldName(const QString &name) { m_link->setFieldName(name); }
    void setDataReadOnly(bool readOnly);
    bool commit();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void refresh();
    FieldDataLink *m_link;
    QString m_shown;
};

} // namespace jxc
