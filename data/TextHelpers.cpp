/*
 * Small text helpers: repeating a string, finding the n-th separator, and reading the host name,
 * which throws DataError when it is empty.
 */
#include "data/TextHelpers.h"

#include "data/DataError.h"

#include <QSysInfo>

namespace jxc::data {

QString RepeatText(const QString &text, int count)
{
    return count > 0 ? text.repeated(count) : QString();
}

int PosNth(QChar separator, const QString &text, int n)
{
    if (n <= 0)
        return 0;
    int seen = 0;
    // Example: PosNth(',', "a,b,c", 2) gives 4, the 1-based index of the second comma.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == separator && ++seen == n)
            return int(i) + 1;
    return 0;
}

QString LocalComputerName()
{
    const QString name = QSysInfo::machineHostName();
    if (name.isEmpty())
        throw DataError(QStringLiteral("无法读取本机的计算机名称"));
    return name;
}

} // namespace jxc::data
