/*
 * Finds components by case-insensitive objectName, reads and writes their "Tag" property, and
 * enforces denial. deny() sets Tag 1, disables the component, then hooks it so that any later
 * enabling is undone: actions through their changed signal, widgets through one shared event
 * filter. setEnabled() is the cooperative path that never enables a denied component.
 */
#include "widgets/Components.h"

#include <QAction>
#include <QEvent>
#include <QWidget>

namespace jxc::components {

namespace {

constexpr const char *kTag = "Tag";

// Puts a denied widget back to disabled whenever something enables it.
class DenialGuard : public QObject {
public:
    static DenialGuard *instance()
    {
        // One filter serves every denied widget; it is created on the first deny and never
        // deleted.
        static auto *guard = new DenialGuard;
        return guard;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // EnabledChange is sent after the state has changed, so the filter turns it straight back
        // off; the inner setEnabled(false) sends another EnabledChange that finds the widget
        // disabled and stops.
        if (event->type() == QEvent::EnabledChange && isDenied(watched)) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isEnabled())
                w->setEnabled(false);
        }
        // Never consumes the event, so the widget still handles its own EnabledChange.
        return false;
    }
};

void keepActionDisabled(QAction *action)
{
    // The property keeps a second deny() from connecting a second lambda.
    if (action->property("jxcDenialHooked").toBool())
        return;
    action->setProperty("jxcDenialHooked", true);
    QObject::connect(action, &QAction::changed, action, [action] {
        if (isDenied(action) && action->isEnabled())
            action->setEnabled(false);
    });
}

} // namespace

QObject *find(QObject *root, const QString &name)
{
    if (!root || name.isEmpty())
        return nullptr;
    if (root->objectName().compare(name, Qt::CaseInsensitive) == 0)
        return root;
    // findChildren searches the whole subtree after root itself, and the first match in that order
    // wins.
    const QList<QObject *> all = root->findChildren<QObject *>();
    for (QObject *o : all)
        if (o->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return o;
    return nullptr;
}

int tag(const QObject *component)
{
    return component ? component->property(kTag).toInt() : 0;
}

void setTag(QObject *component, int value)
{
    if (component)
        component->setProperty(kTag, value);
}

void deny(QObject *component)
{
    if (!component)
        return;
    setTag(component, 1);
    if (auto *action = qobject_cast<QAction *>(component)) {
        keepActionDisabled(action);
        action->setEnabled(false);
    } else if (auto *widget = qobject_cast<QWidget *>(component)) {
        widget->installEventFilter(DenialGuard::instance());
        widget->setEnabled(false);
    }
}

bool isDenied(const QObject *component)
{
    return tag(component) == 1;
}

void setEnabled(QObject *component, bool enabled)
{
    const bool value = enabled && !isDenied(component);
    if (auto *action = qobject_cast<QAction *>(component))
        action->setEnabled(value);
    else if (auto *widget = qobject_cast<QWidget *>(component))
        widget->setEnabled(value);
}

} // namespace jxc::components
