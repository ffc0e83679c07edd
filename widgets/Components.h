#pragma once
// Controls, actions and menu items carry their component name as objectName,
// and a Tag number as the property "Tag". A component with Tag 1 is one the
// user's group is denied: it is disabled and stays disabled whatever code
// enables later.

#include <QList>
#include <QObject>
#include <QString>

namespace jxc::components {

// The first object under root (root included) with that name, compared
// without regard to letter case; nullptr when there is none.
QObject *find(QObject *root, const QString &name);

template <typename T>
T *find(QObject *root, const QString &name)
{
    return qobject_cast<T *>(find(root, name));
}

int tag(const QObject *component);
void setTag(QObject *component, int tag);

// Tag 1 and disabled for good (actions and widgets).
void deny(QObject *component);
bool isDenied(const QObject *component);

// Enables or disables the action or widget, except that a denied one stays
// disabled.
void setEnabled(QObject *component, bool enabled);

} // namespace jxc::components
