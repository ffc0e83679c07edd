/*
 * Keeps one process-wide hash from class name to form kind and factory. A second add of a name
 * replaces the earlier entry, and lookups of unknown names give default-constructed values rather
 * than failing.
 */
#include "app/FormRegistry.h"

#include <algorithm>

namespace jxc::app {

FormRegistry &FormRegistry::instance()
{
    static FormRegistry registry;
    return registry;
}

void FormRegistry::add(const QString &className, FormKind kind, FormFactory factory)
{
    m_entries.insert(className, Entry{std::move(kind), std::move(factory)});
}

void FormRegistry::add(const QString &className, const QString &baseClass, FormFactory factory)
{
    add(className, FormKind{baseClass, {}}, std::move(factory));
}

void FormRegistry::remove(const QString &className)
{
    m_entries.remove(className);
}

bool FormRegistry::contains(const QString &className) const
{
    // An empty class name is never reported as registered.
    return !className.isEmpty() && m_entries.contains(className);
}

QString FormRegistry::baseClass(const QString &className) const
{
    // An unknown name yields a default Entry, so the base class is empty.
    return m_entries.value(className).kind.baseClass;
}

FormKind FormRegistry::kind(const QString &className) const
{
    return m_entries.value(className).kind;
}

QStringList FormRegistry::classNames() const
{
    QStringList names = m_entries.keys();
    // QHash keys come out in no set order; sorting gives callers a stable list.
    std::sort(names.begin(), names.end());
    return names;
}

QWidget *FormRegistry::create(const QString &className, const FormContext &context) const
{
    const auto it = m_entries.constFind(className);
    // An entry whose factory is empty also yields nullptr instead of being called.
    if (it == m_entries.constEnd() || !it->factory) return nullptr;
    return it->factory(context);
}

} // namespace jxc::app
