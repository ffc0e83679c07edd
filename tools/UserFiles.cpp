/*
 * Builds the paths of per-user and per-form files under the data folder. Each name starts with the
 * user's ID padded by userPrefix, except the filter history, which is kept per form only.
 */
#include "tools/UserFiles.h"

#include <QDir>

namespace jxc::tools {

namespace {
QString inFolder(const QString &dataFolder, const char *folder, const QString &name)
{
    // The folder and name are joined with '/' and then placed inside the data folder by
    // QDir::filePath.
    return QDir(dataFolder).filePath(QString::fromLatin1(folder) + u'/' + name);
}
} // namespace

QString userPrefix(int userId)
{
    // The ID is padded with zeros to a width of four; 7 gives "0007", while 12345 stays "12345".
    return QStringLiteral("%1").arg(userId, 4, 10, QLatin1Char('0'));
}

QString columnLayoutBase(const QString &dataFolder, int userId, const QString &formName, const QString &gridName)
{
    return inFolder(dataFolder, "Column", userPrefix(userId) + formName + gridName);
}

QString columnLayoutPath(const QString &dataFolder, int userId, const QString &formName, const QString &gridName,
                         LayoutFile file)
{
    // The array is indexed by LayoutFile's value, so its order must match the enum: Int ".int",
    // Cur ".cur", New ".new". Example: user 7, form frmKh and grid DBGrid1 with Cur give
    // <data>/Column/0007frmKhDBGrid1.cur.
    static const char *const extensions[] = {".int", ".cur", ".new"};
    return columnLayoutBase(dataFolder, userId, formName, gridName) + QLatin1String(extensions[int(file)]);
}

QString panelLayoutPath(const QString &dataFolder, int userId, const QString &formName)
{
    // Panel layouts share the Column folder with grid layouts and differ by having no grid name
    // and the ".ini" extension.
    return inFolder(dataFolder, "Column", userPrefix(userId) + formName + QStringLiteral(".ini"));
}

QString defDatePath(const QString &dataFolder, int userId)
{
    return inFolder(dataFolder, "System", QStringLiteral("DefD") + userPrefix(userId) + QStringLiteral(".ini"));
}

QString filterHistoryPath(const QString &dataFolder, const QString &formName)
{
    return inFolder(dataFolder, "Filter", formName + QStringLiteral(".ini"));
}

} // namespace jxc::tools
