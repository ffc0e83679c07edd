/*
 * Builds and checks the paths of the print dialog's files under the program folder: layout files
 * named form_layout.ini in Report/ and the per-form defaults in System/DefRpt.ini. Layout names
 * are checked before they become file names, and isInsideFolder confirms that a path lies directly
 * in a given folder. Defaults are read and written through IniFile, under a section named after
 * the form and the key "Name".
 */
#include "printing/ReportFiles.h"

#include "tools/UserFiles.h"
#include "widgets/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace jxc::printing::reportfiles {

namespace {
const QString kDefaults = QStringLiteral("System/DefRpt.ini");
const QString kForbidden = QStringLiteral("/\\:*?\"<>|");
} // namespace

QString reportFolder(const QString &programFolder)
{
    // The trailing slash lets layoutFile build a path by plain concatenation.
    return QDir(programFolder).filePath(QStringLiteral("Report")) + u'/';
}

QString layoutFile(const QString &reportFolder, const QString &formName, const QString &layoutName)
{
    return reportFolder + formName + u'_' + layoutName + QStringLiteral(".ini");
}

QStringList layoutNames(const QString &reportFolder, const QString &formName)
{
    const QString prefix = formName + u'_';
    const QStringList files = QDir(reportFolder).entryList({prefix + QStringLiteral("*.ini")}, QDir::Files,
                                                           QDir::Name | QDir::IgnoreCase);
    QStringList names;
    for (const QString &f : files)
        if (f.startsWith(prefix, Qt::CaseInsensitive))
            names << f.mid(prefix.size(), f.size() - prefix.size() - 4);
    return names;
}

bool isSafeLayoutName(const QString &name)
{
    if (name == u"." || name == u"..")
        return false;
    // Any character in kForbidden, any control character below 0x20, or DEL (0x7F) rejects the
    // whole name.
    for (QChar c : name)
        if (kForbidden.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

QString unsafeNameMessage()
{
    return QStringLiteral("报表名称不能包含 \\ / : * ? < > | 等字符, 请重新输入.");
}

bool isInsideFolder(const QString &path, const QString &folder)
{
    const QString dir = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QFileInfo file(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    // Both sides are made absolute and cleaned, so "Report/../x.ini" resolves outside and fails,
    // "Report/sub/x.ini" fails, and a path that ends in a slash has an empty file name and fails.
    return QDir::cleanPath(file.absolutePath()) == dir && !file.fileName().isEmpty();
}

QString defaultLayout(const QString &programFolder, const QString &formName)
{
    return IniFile(QDir(programFolder).filePath(kDefaults)).readString(formName, QStringLiteral("Name"));
}

void setDefaultLayout(const QString &programFolder, const QString &formName, const QString &layoutName)
{
    // System/ is created first so that save can write DefRpt.ini even when the folder is missing.
    QDir(programFolder).mkpath(QStringLiteral("System"));
    IniFile ini(QDir(programFolder).filePath(kDefaults), IniFile::Encoding::Utf8);
    ini.writeString(formName, QStringLiteral("Name"), layoutName);
    ini.save();
}

} // namespace jxc::printing::reportfiles

namespace jxc::printing::reportfiles {
QString columnLayoutFile(const QString &programFolder, int userId, const QString &formName, const QString &gridName)
{
    return tools::columnLayoutPath(programFolder, userId, formName, gridName, tools::LayoutFile::Int);
}
} // namespace jxc::printing::reportfiles
