/*
 * Creates QActions owned by one widget from ActionConfig values and finds them by name, ignoring
 * case. The shortcut given at creation is kept in a property so it can be removed and put back,
 * and ShortcutSuspension does that for the length of a scope.
 */
#include "widgets/ActionList.h"

#include "widgets/Components.h"

#include <QAction>
#include <QWidget>

namespace jxc {

ActionList::ActionList(QWidget *owner) : QObject(owner), m_owner(owner) {}

QAction *ActionList::add(const ActionConfig &definition)
{
    auto *a = new QAction(definition.caption, m_owner);
    a->setObjectName(definition.name);
    a->setShortcut(definition.shortcut);
    // The shortcut fires only while focus is inside the owner, so several open forms can use the
    // same keys.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The original shortcut is kept here because suspendShortcut clears the action's shortcut and
    // restoreShortcut reads it back.
    a->setProperty("jxcShortcut", definition.shortcut);
    a->setCheckable(definition.checkable);
    a->setChecked(definition.checked);
    a->setEnabled(definition.enabled);
    components::setTag(a, definition.tag);
    // Tag 1 marks an action that is denied as soon as it is created.
    if (definition.tag == 1)
        components::deny(a);
    m_owner->addAction(a);
    m_actions.append(a);
    return a;
}

void ActionList::add(std::initializer_list<ActionConfig> configs)
{
    for (const ActionConfig &s : configs)
        add(s);
}

QAction *ActionList::action(const QString &name) const
{
    // The first action whose name matches, ignoring case, is returned. An unknown name gives null,
    // and setEnabled, suspendShortcut and restoreShortcut then do nothing.
    for (QAction *a : m_actions)
        if (a->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return a;
    return nullptr;
}

void ActionList::setEnabled(const QString &name, bool enabled)
{
    if (QAction *a = action(name))
        components::setEnabled(a, enabled);
}

void ActionList::deny(const QString &name)
{
    components::deny(action(name));
}

void ActionList::suspendShortcut(const QString &name)
{
    if (QAction *a = action(name))
        a->setShortcut(QKeySequence());
}

void ActionList::restoreShortcut(const QString &name)
{
    if (QAction *a = action(name))
        a->setShortcut(a->property("jxcShortcut").value<QKeySequence>());
}

// The shortcut is suspended for this object's lifetime and restored in the destructor, each time
// by looking up the name.
ShortcutSuspension::ShortcutSuspension(ActionList &list, QString name) : m_list(list), m_name(std::move(name))
{
    m_list.suspendShortcut(m_name);
}

ShortcutSuspension::~ShortcutSuspension()
{
    m_list.restoreShortcut(m_name);
}

} // namespace jxc
