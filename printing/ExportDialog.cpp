// The command "导出": where to, progress, the result.

#include "printing/Export.h"

#include "app/CurrentUser.h"
#include "widgets/BusyCursor.h"
#include "widgets/IniFile.h"
#include "widgets/MessageBox.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QUrl>

namespace jxc::printing {

namespace {

QString iniPath(const QString &dataFolder)
{
    // One ini file under the data folder holds every user's folder, each in its own section.
    return QDir(dataFolder).filePath(QStringLiteral("System/Export.ini"));
}

QString userSection(int userId)
{
    // Section names are the user ID padded to four digits: user 7 gives "0007".
    return QStringLiteral("%1").arg(userId, 4, 10, QLatin1Char('0'));
}

} // namespace

QString lastExportFolder(const QString &dataFolder, int userId)
{
    return IniFile(iniPath(dataFolder)).readString(userSection(userId), QStringLiteral("Folder"));
}

void rememberExportFolder(const QString &dataFolder, int userId, const QString &folder)
{
    // Creates the System folder first, so saving works in a fresh data folder.
    QDir().mkpath(QFileInfo(iniPath(dataFolder)).absolutePath());
    IniFile ini(iniPath(dataFolder));
    ini.writeString(userSection(userId), QStringLiteral("Folder"), folder);
    ini.save();
}

void showExportDialog(QWidget *form, const QString &dataFolder, DBGrid *grid, data::DataSet *dataSet,
                      const QStringList &headerLines, const QStringList &totalFields)
{
    const int user = app::currentUser().ID;
    const QString caption = form->windowTitle();
    QString folder = lastExportFolder(dataFolder, user);
    // A remembered folder that no longer exists falls back to the home folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString xlsx = QStringLiteral("Excel 工作簿 (*.xlsx)");
    const QString csv = QStringLiteral("CSV 文件 (*.csv)");
    QString chosenFilter = xlsx;
    QString path = QFileDialog::getSaveFileName(
        form, QStringLiteral("导出"),
        QDir(folder).filePath(defaultExportName(caption, QDate::currentDate()) + QStringLiteral(".xlsx")),
        xlsx + QStringLiteral(";;") + csv, &chosenFilter);
    if (path.isEmpty())
        return;
    // The CSV filter, or a typed name ending in ".csv", picks CSV; anything else is Excel.
    const ExportFormat format = chosenFilter == csv || path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)
                                    ? ExportFormat::Csv
                                    : ExportFormat::Xlsx;
    const QString suffix = format == ExportFormat::Csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    // The matching suffix is added when missing: "report" with the Excel filter becomes
    // "report.xlsx".
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    // The folder is remembered before the export runs, so it is kept even if the export then fails
    // or is cancelled.
    rememberExportFolder(dataFolder, user, QFileInfo(path).absolutePath());

    ExportRequest request;
    request.grid = grid;
    request.dataSet = dataSet;
    request.title = caption;
    request.headerLines = headerLines;
    request.totalFields = totalFields;
    // A 0..0 range shows a busy bar until the first callback sets the total; the dialog appears
    // only once the work has lasted 500 ms.
    QProgressDialog progress(QStringLiteral("正在导出……"), QStringLiteral("取消"), 0, 0, form);
    progress.setWindowTitle(QStringLiteral("导出"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    int rows = 0;
    try {
        // The busy cursor is scoped to the try block, so it is gone before any message box opens.
        BusyCursor busy;
        rows = exportRows(request, path, format, [&progress](int done, int total) {
            progress.setMaximum(total);
            progress.setValue(done);
            // Returns false once 取消 has been pressed, and exportRows then throws ExportError,
            // which the catch below shows.
            return !progress.wasCanceled();
        });
    } catch (const ExportError &e) {
        progress.close();
        MessageBox::warning(form, e.message(), QStringLiteral("导出"));
        return;
    }
    progress.close();
    // Opening the file is offered only after success, with No as the default answer.
    if (MessageBox::question(form, QStringLiteral("导出完成，共 %1 行。是否打开文件？").arg(rows), QStringLiteral("导出"),
                             MessageBox::Yes | MessageBox::No, MessageBox::No)
        == MessageBox::Yes)
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace jxc::printing
