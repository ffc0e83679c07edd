#include "server/net/DataFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace jxc {

QString dataFolder()
{
    // The generic location keeps the folder independent of the organisation name.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/jxc");
}

QString dataFolder(const QString &chosen)
{
    QString folder = chosen.trimmed();
    if (folder.isEmpty()) folder = qEnvironmentVariable("JXC_DATA_FOLDER").trimmed();
    if (folder.isEmpty()) return dataFolder();
    return QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace jxc
