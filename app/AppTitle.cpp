/*
 * Builds the main window's caption from the business name in a data folder's System/Business.ini,
 * and falls back to the application title alone when that file is missing or names no business.
 */
#include "app/AppTitle.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace jxc::app {

QString businessName(const QString &dataFolder)
{
    const QString file = QDir(dataFolder).filePath(QStringLiteral("System/Business.ini"));
    if (!QFile::exists(file)) return {};
    QSettings ini(file, QSettings::IniFormat);
    // simplified() trims the name and folds inner runs of whitespace, so a value of only spaces
    // counts as empty and gives the plain title.
    return ini.value(QStringLiteral("Business/Name")).toString().simplified();
}

QString mainWindowTitle(const QString &dataFolder)
{
    const QString business = businessName(dataFolder);
    return business.isEmpty() ? applicationTitle() : business + QStringLiteral(" - ") + applicationTitle();
}

} // namespace jxc::app
