/*
 * Finds the calculator command and starts it. A Program entry in the data folder's
 * System/Tools.ini wins, split into a program and its arguments; otherwise the first program of a
 * fixed list found on the PATH is used.
 */
#include "widgets/DesktopCalculator.h"

#include "widgets/IniFile.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace jxc {

QStringList desktopCalculatorCommand(const QString &dataFolder)
{
    if (!dataFolder.isEmpty()) {
        // With an empty data folder the ini file is not read.
        const IniFile settings(QDir(dataFolder).filePath(QStringLiteral("System/Tools.ini")));
        const QStringList configured =
            QProcess::splitCommand(settings.readString(QStringLiteral("Calculator"), QStringLiteral("Program")));
        if (!configured.isEmpty())
            return configured;
    }
    static const char *const programs[] = {"gnome-calculator", "kcalc",        "mate-calc", "galculator",
                                           "qalculate-gtk",    "qalculate-qt", "xcalc"};
    for (const char *program : programs) {
        // findExecutable searches the PATH and returns an empty path when the program is not
        // there.
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!path.isEmpty())
            return {path};
    }
    return {};
}

bool startDesktopCalculator(const QString &dataFolder)
{
    QStringList command = desktopCalculatorCommand(dataFolder);
    if (command.isEmpty())
        return false;
    // The first item is the program and the rest are its arguments.
    const QString program = command.takeFirst();
    return QProcess::startDetached(program, command);
}

} // namespace jxc
