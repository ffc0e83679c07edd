#include "server/net/DataFolder.h"

#include <QStandardPaths>

namespace jxc {

QString dataFolder()
{
    // The generic location keeps the folder independent of the organisation name.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/jxc");
}

} // namespace jxc
