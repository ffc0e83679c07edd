/*
 * Turns a grid's dataset into an .xlsx or CSV file. exportRows fetches every row while keeping the
 * current one; exportedColumns picks the shown grid columns, and cellAt reads each value as empty,
 * number, date or text. writeCsv writes those cells to a QSaveFile. writeXlsx writes them through
 * XlsxWriter, which wraps libxlsxwriter in constant-memory mode and caches one format per number
 * format and colour, into a temporary file that exportRows then renames over the target. Both
 * writers sum numeric cells for an optional total row and report progress every 256 rows, throwing
 * ExportError on cancel.
 */
#include "printing/Export.h"

#include "data/DataSet.h"
#include "data/DisplayConverters.h"
#include "data/Formatter.h"
#include "widgets/DBGrid.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace jxc::printing {

namespace {

// Empty writes nothing to Excel and an empty field to CSV; only Number cells add to the column
// sums.
enum class CellKind { Empty, Number, Date, Text };

struct Cell {
    CellKind kind = CellKind::Empty;
    double number = 0;
    QDate date;
    QString text;
    QString format; // the field's display format, for numbers
};

// One exported column: the grid's, with its field.
struct Column {
    QString title;
    const data::Field *field = nullptr;
    int width = 64; // pixels
    bool zeroToEmpty = false;
    bool converted = false; // another converter: its text is written
};

// std::function::target yields a pointer only when the stored handler is a plain function of
// exactly this type; a lambda or any other callable gives null, so such a field counts as
// converted.
bool isZeroToEmpty(const data::Field &field)
{
    using Handler = QString (*)(const data::Field &, bool);
    const Handler *h = field.onGetText().target<Handler>();
    return h && *h == &data::ZeroToEmpty;
}

QList<Column> exportedColumns(const ExportRequest &r)
{
    QList<Column> out;
    for (const GridColumn &gc : r.grid->columns()) {
        if (!gc.isShown())
            continue;
        Column c;
        c.title = gc.title;
        c.width = gc.width;
        c.field = r.dataSet->findField(gc.fieldName);
        // A field without an OnGetText handler keeps both flags false and is written according to
        // its data type.
        if (c.field && c.field->onGetText()) {
            c.zeroToEmpty = isZeroToEmpty(*c.field);
            // zeroToEmpty columns stay numeric with their zeros left blank; any other converter
            // has its display text written instead of the value.
            c.converted = !c.zeroToEmpty;
        }
        out << c;
    }
    return out;
}

Cell cellAt(const data::DataSet &ds, int row, const Column &c)
{
    Cell cell;
    // A column without a field and a null value both give an Empty cell.
    if (!c.field)
        return cell;
    const QVariant v = ds.valueAt(row, *c.field);
    if (v.isNull())
        return cell;
    if (c.converted) {
        cell.kind = CellKind::Text;
        cell.text = ds.displayTextAt(row, *c.field);
        return cell;
    }
    switch (c.field->dataType()) {
    case schema::Type::Double:
    case schema::Type::Integer:
    case schema::Type::SmallInt:
        cell.number = v.toDouble();
        // A ZeroToEmpty column holding 0 returns Empty here, so the cell shows nothing.
        if (c.zeroToEmpty && cell.number == 0)
            return cell;
        cell.kind = CellKind::Number;
        cell.format = c.field->displayFormat();
        return cell;
    case schema::Type::Date:
        cell.kind = CellKind::Date;
        cell.date = v.toDate();
        return cell;
    // Every other type, strings and times included, goes out as the dataset's display text.
    default:
        cell.kind = CellKind::Text;
        cell.text = ds.displayTextAt(row, *c.field);
        return cell;
    }
}

// The row's own text colour (a report's red returns); invalid for none. The
// current row is drawn inverted, so its colour is then the background.
QColor rowColour(const ExportRequest &r, int row, const QList<Column> &columns)
{
    // Only the first column's model index is read, so a row's colour is whatever the grid draws in
    // that cell; without a colour hook there is none.
    if (!r.grid->cellColourHook() || columns.isEmpty() || !columns.first().field)
        return {};
    const QModelIndex index = r.grid->model()->index(row, columns.first().field->index());
    const QVariant text = index.data(Qt::ForegroundRole);
    const QVariant background = index.data(Qt::BackgroundRole);
    // White counts as no colour, so a row whose text is white falls through to its background
    // colour.
    if (text.isValid() && text.value<QColor>() != QColor(Qt::white))
        return text.value<QColor>();
    if (background.isValid() && background.value<QColor>() != QColor(Qt::white))
        return background.value<QColor>();
    return {};
}

QString numberText(const Cell &cell)
{
    QString format = cell.format;
    // Commas are removed from the format so no thousands separator can split a CSV field. Without
    // a format, 'g' with 15 significant digits drops binary noise: 0.1+0.2 is written as 0.3.
    format.remove(QLatin1Char(','));
    return format.isEmpty() ? QString::number(cell.number, 'g', 15) : data::Formatter::formatFloat(format, cell.number);
}

// Fetches every row, with progress; false when cancelled.
bool fetchAll(data::DataSet &ds, const ExportProgress &progress)
{
    // Stops when everything is fetched or a packet brings no rows; progress gets a total of 0
    // because the final count is not known yet.
    while (!ds.isAllFetched()) {
        if (ds.fetchPacket() == 0)
            break;
        if (progress && !progress(ds.recordCount(), 0))
            return false;
    }
    return true;
}

ExportError cancelled()
{
    return ExportError(QStringLiteral("导出已取消，没有写出文件。"));
}

// --- CSV

int writeCsv(const ExportRequest &r, const QList<Column> &columns, const QString &path, const ExportProgress &progress)
{
    // QSaveFile writes to a temporary and replaces path only on commit, so a cancelled or failed
    // CSV leaves any older file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ExportError(QStringLiteral("不能写入文件 %1：%2").arg(QDir::toNativeSeparators(path), file.errorString()));
    auto line = [&file](const QStringList &fields) {
        file.write((fields.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8());
    };
    // A UTF-8 byte order mark comes first, so spreadsheet programs read the Chinese text as UTF-8.
    file.write("\xEF\xBB\xBF");
    QStringList header;
    for (const Column &c : columns)
        header << csvField(c.title, true);
    line(header);
    const data::DataSet &ds = *r.dataSet;
    const int total = ds.recordCount();
    std::vector<double> sums(size_t(columns.size()), 0);
    for (int row = 0; row < total; ++row) {
        QStringList fields;
        for (int i = 0; i < columns.size(); ++i) {
            const Cell cell = cellAt(ds, row, columns[i]);
            switch (cell.kind) {
            case CellKind::Empty: fields << QString(); break;
            case CellKind::Number:
                fields << numberText(cell);
                sums[size_t(i)] += cell.number;
                break;
            case CellKind::Date: fields << cell.date.toString(QStringLiteral("yyyy-MM-dd")); break;
            case CellKind::Text: fields << csvField(cell.text, true); break;
            }
        }
        line(fields);
        // The check runs on rows 0, 256, 512 and so on, so the first callback comes right after
        // the first row.
        if (progress && row % 256 == 0 && !progress(row, total)) {
            // cancelWriting makes QSaveFile discard its temporary instead of replacing the target.
            file.cancelWriting();
            throw cancelled();
        }
    }
    // The total row puts "合计" in the first column in place of any value there; a sum appears only
    // for listed fields, matched by field name without regard to case, and the other columns stay
    // empty.
    if (!r.totalFields.isEmpty()) {
        QStringList fields;
        for (int i = 0; i < columns.size(); ++i) {
            const bool summed = columns[i].field && r.totalFields.contains(columns[i].field->fieldName(), Qt::CaseInsensitive);
            Cell cell;
            cell.number = sums[size_t(i)];
            cell.format = summed ? columns[i].field->displayFormat() : QString();
            fields << (i == 0 ? QStringLiteral("合计") : summed ? numberText(cell) : QString());
        }
        line(fields);
    }
    if (!file.commit())
        throw ExportError(QStringLiteral("不能写入文件 %1：%2").arg(QDir::toNativeSeparators(path), file.errorString()));
    // Counts data rows only, without the header or total line.
    return total;
}

// --- Excel

QString sheetName(const QString &title, int number)
{
    QString name = title;
    // Removes the characters Excel forbids in sheet names; an empty result becomes "Sheet".
    name.remove(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]")));
    if (name.isEmpty())
        name = QStringLiteral("Sheet");
    const QString suffix = number > 1 ? QStringLiteral("(%1)").arg(number) : QString();
    // Excel allows 31 characters, so the title is cut to leave room for the suffix: on sheet 2,
    // "(2)" takes 3 characters, leaving 28 for the title.
    return name.left(31 - suffix.size()) + suffix;
}

// Owns the workbook from creation to close. close must be called for the file to be kept; the
// destructor closes the book only when close was never reached.
class XlsxWriter {
public:
    XlsxWriter(const QString &path, const QString &folder)
    {
        // Kept as members so the byte arrays behind tmpdir and the path outlive this constructor.
        m_tmpdir = QFile::encodeName(folder);
        m_path = QFile::encodeName(path);
        lxw_workbook_options options = {};
        // In constant-memory mode rows are flushed to temporary files in folder as they are
        // finished, so rows must be written strictly in order from top to bottom.
        options.constant_memory = LXW_TRUE;
        options.tmpdir = m_tmpdir.data();
        m_book = workbook_new_opt(m_path.constData(), &options);
        if (!m_book)
            throw ExportError(QStringLiteral("不能建立 Excel 文件 %1。").arg(QDir::toNativeSeparators(path)));
        m_bold = workbook_add_format(m_book);
        format_set_bold(m_bold);
    }
    ~XlsxWriter()
    {
        if (m_book)
            workbook_close(m_book); // only after a failure: nothing is kept
    }
    void close()
    {
        // exchange clears m_book first, so the destructor never closes the book a second time,
        // even after a failed close.
        const lxw_error error = workbook_close(std::exchange(m_book, nullptr));
        if (error != LXW_NO_ERROR)
            throw ExportError(QStringLiteral("写入 Excel 文件失败：%1").arg(QString::fromUtf8(lxw_strerror(error))));
    }
    lxw_workbook *book() const { return m_book; }
    lxw_format *bold() const { return m_bold; }
    lxw_format *format(const QString &numberFormat, const QColor &colour)
    {
        // The key joins the format and the colour name, for example "#,##0.00|#ff0000"; an
        // uncoloured format ends in "|". The cache avoids adding a new format object for every
        // cell.
        const QString key = numberFormat + QLatin1Char('|') + (colour.isValid() ? colour.name() : QString());
        if (lxw_format *f = m_formats.value(key))
            return f;
        lxw_format *f = workbook_add_format(m_book);
        if (!numberFormat.isEmpty())
            format_set_num_format(f, numberFormat.toUtf8().constData());
        if (colour.isValid())
            format_set_font_color(f, lxw_color_t(colour.rgb() & 0xFFFFFF));
        m_formats.insert(key, f);
        return f;
    }

private:
    QByteArray m_tmpdir, m_path;
    lxw_workbook *m_book = nullptr;
    lxw_format *m_bold = nullptr;
    QHash<QString, lxw_format *> m_formats;
};

void writeString(lxw_worksheet *sheet, int row, int col, const QString &text, lxw_format *format)
{
    worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(col), text.toUtf8().constData(), format);
}

int writeXlsx(const ExportRequest &r, const QList<Column> &columns, const QString &tempPath, const QString &folder,
              const ExportProgress &progress)
{
    XlsxWriter book(tempPath, folder);
    const data::DataSet &ds = *r.dataSet;
    const int total = ds.recordCount();
    // Clamped to 0 so an export with no columns still gives a valid filter range.
    const int lastCol = std::max(0, int(columns.size()) - 1);
    lxw_worksheet *sheet = nullptr;
    int sheetRow = 0, headerRow = 0, sheets = 0;
    // Filter buttons run from the header to the last written row, and only when at least one data
    // row follows the header.
    auto finishSheet = [&] {
        if (sheet && sheetRow > headerRow + 1)
            worksheet_autofilter(sheet, lxw_row_t(headerRow), 0, lxw_row_t(sheetRow - 1), lxw_col_t(lastCol));
    };
    auto newSheet = [&](bool withTitle) {
        finishSheet();
        ++sheets;
        sheet = workbook_add_worksheet(book.book(), sheetName(r.title, sheets).toUtf8().constData());
        if (!sheet)
            throw ExportError(QStringLiteral("不能在 Excel 文件中增加工作表。"));
        for (int i = 0; i < columns.size(); ++i)
            worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), std::max(4.0, columns[i].width / 7.0), nullptr);
        sheetRow = 0;
        // Only the first sheet carries the title and header lines; continuation sheets start with
        // the column titles.
        if (withTitle) {
            writeString(sheet, sheetRow++, 0, r.title, book.bold());
            for (const QString &l : r.headerLines)
                writeString(sheet, sheetRow++, 0, l, nullptr);
        }
        headerRow = sheetRow;
        for (int i = 0; i < columns.size(); ++i)
            writeString(sheet, sheetRow, i, columns[i].title, book.bold());
        ++sheetRow;
        // Freezes every row above sheetRow, so the column titles, plus the title lines on the
        // first sheet, stay in view while scrolling.
        worksheet_freeze_panes(sheet, lxw_row_t(sheetRow), 0);
    };
    newSheet(true);
    std::vector<double> sums(size_t(columns.size()), 0);
    lxw_format *dateFormat = book.format(QStringLiteral("yyyy-mm-dd"), QColor());
    for (int row = 0; row < total; ++row) {
        // sheetRow counts every row on the sheet, title and header rows included, so no sheet goes
        // past rowsPerSheet.
        if (sheetRow >= r.rowsPerSheet)
            newSheet(false);
        // One colour per row, applied to each of its cells through a cached format.
        const QColor colour = rowColour(r, row, columns);
        for (int i = 0; i < columns.size(); ++i) {
            const Cell cell = cellAt(ds, row, columns[i]);
            const auto rr = lxw_row_t(sheetRow);
            const auto cc = lxw_col_t(i);
            switch (cell.kind) {
            case CellKind::Empty: break;
            case CellKind::Number:
                sums[size_t(i)] += cell.number;
                worksheet_write_number(sheet, rr, cc, cell.number,
                                       book.format(excelNumberFormat(cell.format, cell.number), colour));
                break;
            case CellKind::Date: {
                // Written with a zero time, so the cell holds an Excel date shown as yyyy-mm-dd.
                lxw_datetime d = {cell.date.year(), cell.date.month(), cell.date.day(), 0, 0, 0};
                worksheet_write_datetime(sheet, rr, cc, &d,
                                         colour.isValid() ? book.format(QStringLiteral("yyyy-mm-dd"), colour) : dateFormat);
                break;
            }
            case CellKind::Text:
                writeString(sheet, sheetRow, i, cell.text, colour.isValid() ? book.format(QString(), colour) : nullptr);
                break;
            }
        }
        ++sheetRow;
        if (progress && row % 256 == 0 && !progress(row, total))
            throw cancelled();
    }
    if (!r.totalFields.isEmpty()) {
        // The total row may itself need a new sheet when the current one is full.
        if (sheetRow >= r.rowsPerSheet)
            newSheet(false);
        writeString(sheet, sheetRow, 0, QStringLiteral("合计"), book.bold());
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].field && r.totalFields.contains(columns[i].field->fieldName(), Qt::CaseInsensitive))
                worksheet_write_number(sheet, lxw_row_t(sheetRow), lxw_col_t(i), sums[size_t(i)],
                                       book.format(excelNumberFormat(columns[i].field->displayFormat(), 0.5), QColor()));
        ++sheetRow;
    }
    // Adds the filter to the last sheet, which no later newSheet call finishes.
    finishSheet();
    book.close();
    return total;
}

} // namespace

QString excelNumberFormat(const QString &displayFormat, double value)
{
    // With no display format the number format is left empty, and format() sets none on the cell.
    if (displayFormat.isEmpty())
        return QString();
    QString f = displayFormat;
    f.replace(QStringLiteral("#,0"), QStringLiteral("#,##0"));
    // Optional decimals only ("0.###"): a whole number gets none, as Excel
    // would otherwise leave a trailing point.
    const int point = f.indexOf(QLatin1Char('.'));
    // Cut only when no '0' follows the point and the value is whole: "0.00" keeps its decimals,
    // and "0.###" with 12 becomes "0".
    if (point >= 0 && !f.mid(point + 1).contains(QLatin1Char('0')) && value == std::trunc(value))
        f.truncate(point);
    return f;
}

QString csvField(const QString &text, bool isText)
{
    QString t = text;
    if (isText && !t.isEmpty()) {
        const QChar c = t.front();
        // Text starting with =, +, -, @, tab or carriage return gets a leading "'": "-5" becomes
        // "'-5".
        if (c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r')
            t.prepend(QLatin1Char('\''));
    }
    // The field is quoted when it holds a comma, quote or line break, with inner quotes doubled:
    // a"b becomes "a""b".
    if (t.contains(QLatin1Char(',')) || t.contains(QLatin1Char('"')) || t.contains(QLatin1Char('\n'))
        || t.contains(QLatin1Char('\r'))) {
        t.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        t = QLatin1Char('"') + t + QLatin1Char('"');
    }
    return t;
}

QString defaultExportName(const QString &caption, const QDate &date)
{
    QString name = caption + QLatin1Char('_') + date.toString(QStringLiteral("yyyyMMdd"));
    // Every character Windows forbids in file names becomes "_", so a caption "A/B" gives "A_B_"
    // followed by the date digits.
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
    return name;
}

int exportRows(const ExportRequest &request, const QString &path, ExportFormat format, const ExportProgress &progress)
{
    // A missing grid or dataset, or a closed dataset, fails before anything is fetched or written.
    if (!request.grid || !request.dataSet || !request.dataSet->isActive())
        throw ExportError(QStringLiteral("没有可导出的资料。"));
    data::DataSet &ds = *request.dataSet;
    const data::Bookmark here = ds.bookmark();
    // KeepRow's destructor runs on every exit, return or throw, and moves back to the row that was
    // current if its bookmark is still valid; a zero bookmark restores nothing.
    struct KeepRow {
        data::DataSet &ds;
        data::Bookmark here;
        ~KeepRow()
        {
            if (here != 0 && ds.isActive() && ds.bookmarkValid(here))
                ds.gotoBookmark(here);
        }
    } keep{ds, here};
    if (!fetchAll(ds, progress))
        throw cancelled();
    const QList<Column> columns = exportedColumns(request);
    if (format == ExportFormat::Csv)
        return writeCsv(request, columns, path, progress);

    const QString folder = QFileInfo(path).absolutePath();
    // The temporary lies in the target's own folder, so the final rename stays on one volume; the
    // leading dot hides it on Unix-like systems.
    QTemporaryFile temp(folder + QStringLiteral("/.jxc-export-XXXXXX.xlsx"));
    if (!temp.open())
        throw ExportError(QStringLiteral("不能在 %1 中写入文件：%2").arg(QDir::toNativeSeparators(folder), temp.errorString()));
    const QString tempPath = temp.fileName();
    // Opened only to reserve a unique name, then closed so libxlsxwriter can write there; temp
    // still deletes that file when it goes out of scope unless the file was renamed away.
    temp.close();
    const int rows = writeXlsx(request, columns, tempPath, folder, progress);
    // Reached only after close succeeded; any earlier throw leaves the target untouched.
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(path).constData()) != 0)
        throw ExportError(QStringLiteral("不能写入文件 %1。").arg(QDir::toNativeSeparators(path)));
    return rows;
}

} // namespace jxc::printing
