#pragma once
// Where a workstation keeps its files (System, Column, Report, Filter, Icon) and,
// when it runs without a server of its own, the embedded database data.db.

#include <QString>

namespace jxc {

// ~/.local/share/jxc ($XDG_DATA_HOME/jxc when that is set).
QString dataFolder();

// The folder a client runs on: `chosen` (from --data-folder) when given, else
// $JXC_DATA_FOLDER when set, else dataFolder(). Made absolute and clean.
QString dataFolder(const QString &chosen);

} // namespace jxc
