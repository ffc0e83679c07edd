#pragma once
// Data-aware single-line edit: shows the field's display text, its edit text
// while focused, and writes what was typed on Enter or when the focus leaves.
// Text is cut to the field's width in GBK bytes. A lookup handler (the
// forms' double-click lookup) runs on double click and on F4 / Alt+Down;
// without one those keys ask for the field's entry aid. An edit mask such as
// "9.9" (9 an optional digit, 0 a required one) restricts what is typed.

#include "widgets/FieldDataLink.h"

#include <QLineEdit>

#include <functional>

namespace jxc {

class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr);

    FieldDataLink *link() const { return m_link; }
    void setDataSource(data::DataSource *source) { m_link->setDataSource(source); }
    void setFieldName(const QString &name) { m_link->setFieldName(name); }
    data::Field *field() const { return m_link->field(); }
    void setDataReadOnly(bool readOnly);

    void setLookupHandler(std::function<void()> handler) { m_lookup = std::move(handler); }
    bool hasLookupHandler() const { return bool(m_lookup); }
    void setEditMask(const QString &mask);
    static QString qtInputMask(const QString &mask);

    // Writes the typed text now; false when the field refused it.
    bool commit();
    // The user typed something not yet written into the field.
    bool hasPendingText() const { return field() && text() != m_shown; }

Q_SIGNALS:
    void entryAidRequested();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void refresh();

    FieldDataLink *m_link;
    std::function<void()> m_lookup;
    QString m_shown; // what refresh() put in, to tell whether the user typed
};

} // namespace jxc
