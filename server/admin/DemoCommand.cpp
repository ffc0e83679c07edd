#include "server/admin/Commands.h"

#include <QTextStream>
#include <cstdio>

namespace jxc::admin {

int runDemo(const QStringList &)
{
    QTextStream(stderr) << "not available yet\n";
    return 2;
}

} // namespace jxc::admin
