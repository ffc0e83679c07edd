#pragma once
// A form's actions, each with its component name, caption with "(&X)"
// accelerator, shortcut, enabled state and Tag. Shortcuts work while the
// focus is inside the owner widget, so two open forms never fight over one.

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include <initializer_list>

class QAction;
class QWidget;

namespace jxc {

struct ActionConfig {
    QString name;
    QString caption;
    QKeySequence shortcut = {};
    bool enabled = true;
    int tag = 0;
    bool checkable = false;
    bool checked = false;
};

class ActionList : public QObject {
    Q_OBJECT
public:
    explicit ActionList(QWidget *owner);

    QAction *add(const ActionConfig &definition);
    void add(std::initializer_list<ActionConfig> configs);

    // nullptr when no action has that name (letter case ignored).
    QAction *action(const QString &name) const;
    QList<QAction *> actions() const { return m_actions; }

    // Enabling leaves denied actions (Tag 1) disabled.
    void setEnabled(const QString &name, bool enabled);
    void deny(const QString &name);

    // Takes the shortcut away until restoreShortcut() (Esc of "返回" while a
    // print preview is open, for example).
    void suspendShortcut(const QString &name);
    void restoreShortcut(const QString &name);

private:
    QWidget *m_owner;
    QList<QAction *> m_actions;
};

// Suspends an action's shortcut for the life of the scope.
class ShortcutSuspension {
public:
    ShortcutSuspension(ActionList &list, QString name);
    ~ShortcutSuspension();
    ShortcutSuspension(const ShortcutSuspension &) = delete;
    ShortcutSuspension &operator=(const ShortcutSuspension &) = delete;

private:
    ActionList &m_list;
    QString m_name;
};

} // namespace jxc
