#pragma once
// The desktop's calculator program, for the calculator commands (F11). The
// workstation may name one in System/Tools.ini, section [Calculator], key
// Program (a program and its arguments, started directly, never through a
// shell); without it the first installed of a short list of desktop
// calculators is used.

#include <QString>
#include <QStringList>

namespace jxc {

// The program and its arguments; an empty program when none is installed.
QStringList desktopCalculatorCommand(const QString &dataFolder);
// Starts it detached; false when there is none or it would not start.
bool startDesktopCalculator(const QString &dataFolder);

} // namespace jxc
