/*
 * Keeps one process-wide table from lowercased menu name to command, so lookups ignore case and a
 * second registration of a name replaces the first.
 */
#include "app/ToolCommands.h"

#include <QHash>

namespace jxc::app {

namespace {
// A function-local static is built on first use, even from static registrations in other files.
QHash<QString, ToolCommand> &commands()
{
    static QHash<QString, ToolCommand> registered;
    return registered;
}
} // namespace

void registerToolCommand(const QString &menuName, ToolCommand command)
{
    commands().insert(menuName.toLower(), std::move(command));
}

const ToolCommand *findToolCommand(const QString &menuName)
{
    const auto it = commands().constFind(menuName.toLower());
    return it == commands().cend() ? nullptr : &*it;
}

} // namespace jxc::app
