#pragma once
// The password of a console login over the network: from the first line of a file,
// or typed at the terminal without echo. Never taken from the command line.

#include <QString>

namespace jxc::admin {

// Throws ServiceError when the file cannot be read.
QString passwordFromFile(const QString &path);

// Prompts on the controlling terminal (not standard input, which carries the
// statements). Throws ServiceError when there is no terminal.
QString passwordFromTerminal(const QString &prompt);

} // namespace jxc::admin
