#pragma once
// Export of a grid's rows to Excel (.xlsx) or CSV, what the print dialog
// takes: the owner form, the grid and its dataset. The visible columns in the
// user's order with their titles, every row as it stands (server filter, local
// sort), fetched to the end; numbers as numbers in the Excel form of their
// display format, dates as dates, text always as text. Written to a temporary
// file beside the target and renamed at the end: a cancelled or failed export
// leaves no file and an older one untouched.
//
//     printing::showExportDialog(this, grid, grid->dataSet(), {labTj->text()}, totals);

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class QWidget;

namespace jxc {
class DBGrid;
}
namespace jxc::data {
class DataSet;
}

namespace jxc::printing {

enum class ExportFormat { Xlsx, Csv };

struct ExportRequest {
    DBGrid *grid = nullptr;
    data::DataSet *dataSet = nullptr;
    QString title;           // the form's caption: sheet name and first line
    QStringList headerLines; // range and parameter texts under the title (Excel only)
    QStringList totalFields; // a "合计" row with these fields' sums (detail reports)
    int rowsPerSheet = 1048576; // Excel's limit; further rows go on to a new sheet
};

// Told the rows done of the total; false cancels.
using ExportProgress = std::function<bool(int done, int total)>;

class ExportError : public std::runtime_error {
public:
    explicit ExportError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Writes the file; the rows written. Throws ExportError (in Chinese) on failure
// or cancel, leaving no file behind. The dataset's current row is kept.
int exportRows(const ExportRequest &request, const QString &path, ExportFormat format,
               const ExportProgress &progress = {});

// --- the pieces, for their own tests
// "#,0.00" -> "#,##0.00"; "#,0.###" -> "#,##0" for a whole number, else "#,##0.###".
QString excelNumberFormat(const QString &displayFormat, double value);
// One CSV field: quoted when needed, a leading "'" on text a spreadsheet would run.
QString csvField(const QString &text, bool isText);
// caption + "_" + date, characters a file name cannot hold as "_".
QString defaultExportName(const QString &caption, const QDate &date);

// The whole command "导出": save dialog (folder used last, per user in
// System/Export.ini), progress with 取消, errors in Chinese, then the offer to
// open the file.
void showExportDialog(QWidget *form, const QString &dataFolder, DBGrid *grid, data::DataSet *dataSet,
                      const QStringList &headerLines = {}, const QStringList &totalFields = {});
// The folder the user exported to last ("" when none), and remembering it.
QString lastExportFolder(const QString &dataFolder, int userId);
void rememberExportFolder(const QString &dataFolder, int userId, const QString &folder);

} // namespace jxc::printing
