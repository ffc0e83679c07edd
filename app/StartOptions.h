#pragma once
// The client's command line: --data-folder DIR, --help, --version; and whether
// the machine offers a graphical session at all, asked before Qt would abort
// for want of one.

#include <QString>
#include <QStringList>

namespace jxc::app {

struct StartOptions {
    enum class Action { Run, Help, Version, Refused };
    Action action = Action::Run;
    QString dataFolder; // as given with --data-folder; empty when not given
    QString message;    // why the command line was refused
};

// arguments[0] is the program. Before the application object exists the list
// still holds Qt's own options (-platform offscreen ...): `lenient` passes over
// what it does not know; afterwards anything unknown is refused.
StartOptions parseStartOptions(const QStringList &arguments, bool lenient);

// What --help prints.
QString startHelpText();

// Empty when a window can be opened: a display or Wayland socket is named, or
// a platform that needs neither (offscreen, for tests) is chosen with
// QT_QPA_PLATFORM or -platform. Otherwise the one line to print.
QString missingGraphicalSession(const QStringList &arguments);

} // namespace jxc::app
