#pragma once
// Record navigator: the buttons a form asks for (first, prior, next, last,
// insert, delete, edit, post, cancel, refresh) with their hints, enabled by
// where the dataset stands, and a hook run before every button's action (it
// may throw Abort to stop it, or do the work itself).

#include "data/DataSource.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QToolButton;

namespace jxc {

class DBNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    static constexpr int kButtonCount = 10;

    explicit DBNavigator(QWidget *parent = nullptr);

    void setDataSource(data::DataSource *source);
    data::DataSource *dataSource() const { return m_source; }

    void setVisibleButtons(const QList<Button> &buttons);
    // Hints in button order (First .. Refresh); missing ones keep theirs.
    void setHints(const QStringList &hints);
    void setHint(Button button, const QString &hint);
    QToolButton *button(Button button) const { return m_buttons[button]; }

    using BeforeAction = std::function<void(Button)>;
    void setBeforeAction(BeforeAction hook) { m_beforeAction = std::move(hook); }
    // Ask before Delete (the default).
    void setConfirmDelete(bool on) { m_confirmDelete = on; }

    // Runs the button's action as a click does (when it is enabled).
    void press(Button button);

private:
    void updateButtons();
    void perform(Button button);

    QPointer<data::DataSource> m_source;
    QToolButton *m_buttons[kButtonCount];
    BeforeAction m_beforeAction;
    bool m_confirmDelete = true;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace jxc
