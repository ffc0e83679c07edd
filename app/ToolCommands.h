#pragma once
// Main-window commands that a subsystem library carries out in place of the
// frame (the calendar and the calculator of the tools). The library registers
// them once, at start-up, by the menu item's component name:
//
//   JXC_REGISTER_TOOL_COMMAND(mnuCalendar, [](QWidget *frame) { ShowCalendar(); });

#include <QString>
#include <functional>

class QWidget;

namespace jxc::app {

using ToolCommand = std::function<void(QWidget *frame)>;

void registerToolCommand(const QString &menuName, ToolCommand command);
// nullptr when no library registered the command.
const ToolCommand *findToolCommand(const QString &menuName);

namespace detail {
struct ToolCommandRegistration {
    ToolCommandRegistration(const char *menuName, ToolCommand command)
    {
        registerToolCommand(QString::fromLatin1(menuName), std::move(command));
    }
};
} // namespace detail

} // namespace jxc::app

#define JXC_REGISTER_TOOL_COMMAND(menuName, command)                                                          \
    static const ::jxc::app::detail::ToolCommandRegistration jxcToolCommand_##menuName(#menuName, command)
