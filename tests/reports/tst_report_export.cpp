// Export of a report grid to CSV and Excel, read back.

#include "ReportsFixture.h"

#include "printing/Export.h"
#include "reports/ReportForms.h"
#include "widgets/DBGrid.h"

#include <QProcess>
#include <QtTest>

using namespace jxc;
using namespace jxc::printing;

class TestReportExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void numberFormats_data();
    void numberFormats();
    void csvFields_data();
    void csvFields();
    void fileName();
    void csvFile();
    void xlsxFile();
    void cancelLeavesNoFile();

private:
    std::unique_ptr<test::ReportsFixture> f;
    std::unique_ptr<reports::TfrmBbDetail> detail;
    ExportRequest request();
};

// Runs before each test function: a fresh fixture, then the customer sales detail form built from
// the TfrmBbKhXsMx config, with customer id 1 and the book's month, then shown. A failed QVERIFY
// returns early and leaves `detail` null, and cleanup allows for that.
void TestReportExport::init()
{
    f = std::make_unique<test::ReportsFixture>();
    const reports::DetailConfig *config = reports::detailConfig(QStringLiteral("TfrmBbKhXsMx"));
    QVERIFY(config);
    detail = std::make_unique<reports::TfrmBbDetail>(f->context(), *config);
    detail->Range.id = 1;
    detail->Range.from = QDate(2026, 12, 1);
    detail->Range.to = QDate(2026, 12, 31);
    QVERIFY(test::showActive(detail.get()));
    // The user hid 单号.
    GridColumns columns = detail->DBGrid1->columns();
    columns[detail->DBGrid1->indexOfField(QStringLiteral("DJBH"))].width = 0;
    detail->DBGrid1->setColumns(columns);
}

// Runs after each test function. It closes the form first, then destroys it before the fixture
// whose context it was built from.
void TestReportExport::cleanup()
{
    if (detail)
        detail->reject();
    detail.reset();
    f.reset();
}

// The request shared by the export tests. Naming JEA in totalFields adds the trailing total row,
// which reads "合计,,,,,,,120.00" in the CSV.
ExportRequest TestReportExport::request()
{
    ExportRequest r;
    r.grid = detail->DBGrid1;
    r.dataSet = detail->MainDataSet;
    r.title = QStringLiteral("客户销售明细表");
    r.headerLines = {QStringLiteral("2026年12月1日 至 2026年12月31日")};
    r.totalFields = {QStringLiteral("JEA")};
    return r;
}

// Rows map a display format and a value to an Excel number format. "#,0" becomes "#,##0", and the
// "###" fraction is dropped when the value is whole: 10.0 gives "#,##0" but 2.25 keeps
// "#,##0.###". "0.#" with 17.0 gives "0", and an empty format stays empty.
void TestReportExport::numberFormats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("excel");
    QTest::newRow("money") << "#,0.00" << 12.5 << "#,##0.00";
    QTest::newRow("quantity, whole") << "#,0.###" << 10.0 << "#,##0";
    QTest::newRow("quantity, fraction") << "#,0.###" << 2.25 << "#,##0.###";
    QTest::newRow("rate") << "0.#" << 17.0 << "0";
    QTest::newRow("none") << "" << 3.0 << "";
}

void TestReportExport::numberFormats()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, excel);
    QCOMPARE(excelNumberFormat(format, value), excel);
}

// With the flag true, a field starting with =, - or @ gets a leading apostrophe. A comma or quote
// makes the field quoted, with inner quotes doubled: 12" 板 becomes "12"" 板".
void TestReportExport::csvFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << "螺丝" << "螺丝";
    QTest::newRow("comma") << "a,b" << "\"a,b\"";
    QTest::newRow("quote") << "12\" 板" << "\"12\"\" 板\"";
    QTest::newRow("formula") << "=SUM(A1)" << "'=SUM(A1)";
    QTest::newRow("minus") << "-5 折" << "'-5 折";
    QTest::newRow("at") << "@home" << "'@home";
}

void TestReportExport::csvFields()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(csvField(text, true), field);
}

void TestReportExport::fileName()
{
    // The slash is replaced by an underscore, and the date is appended as yyyyMMdd after another
    // underscore.
    QCOMPARE(defaultExportName(QStringLiteral("银行存款/取款"), QDate(2026, 12, 15)),
             QStringLiteral("银行存款_取款_20261215"));
}

void TestReportExport::csvFile()
{
    const QString path = f->folder.filePath(QStringLiteral("out.csv"));
    // The cursor is moved off the first record so that the export can be seen to put it back
    // afterwards.
    detail->MainDataSet->setRecNo(2);
    // The return value is the number of data rows written: three detail lines, without the header
    // or total rows.
    QCOMPARE(exportRows(request(), path, ExportFormat::Csv), 3);
    QCOMPARE(detail->MainDataSet->recNo(), 2);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file starts with the UTF-8 byte order mark. It is skipped with mid(3) before decoding.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0), QStringLiteral("类型,货品编号,货品名称,计量单位,数量,单价,折扣,销售金额"));
    // The return row carries a negative quantity and amount. The total row is 100 + 50 - 30 =
    // 120.00, filled only in the last column.
    QCOMPARE(lines.value(3), QStringLiteral("销售退货,6901,螺丝,个,-3,10,100%,-30.00"));
    QCOMPARE(lines.value(4), QStringLiteral("合计,,,,,,,120.00"));
}

void TestReportExport::xlsxFile()
{
    const QString path = f->folder.filePath(QStringLiteral("out.xlsx"));
    ExportRequest r = request();
    r.rowsPerSheet = 4; // title, range, header and one row: the rest overflows
    QCOMPARE(exportRows(r, path, ExportFormat::Xlsx), 3);
    // Reads one entry of the xlsx archive through the external unzip tool with -p, which writes to
    // stdout. If the tool or the entry is missing, the result is empty and the checks that use it
    // fail.
    auto part = [&path](const char *name) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QString::fromLatin1(name)});
        unzip.waitForFinished();
        return QString::fromUtf8(unzip.readAllStandardOutput());
    };
    const QString styles = part("xl/styles.xml");
    // The money format "#,0.00" reaches the workbook converted as in numberFormats.
    QVERIFY(styles.contains(QStringLiteral("#,##0.00")));
    QVERIFY(part("xl/worksheets/sheet2.xml").contains(QStringLiteral("<pane"))); // overflow, header again
    // Constant-memory mode writes strings inline in the sheet.
    const QString first = part("xl/worksheets/sheet1.xml");
    QVERIFY(first.contains(QStringLiteral("客户销售明细表")));
    QVERIFY(first.contains(QStringLiteral("货品编号")));
    QVERIFY(!first.contains(QStringLiteral("单号"))); // the hidden column
    QVERIFY(first.contains(QStringLiteral("<pane")));       // header frozen
    QVERIFY(first.contains(QStringLiteral("<v>100</v>")));  // a number cell
    // Leftover temporary files starting with .jxc-export must be gone. QDir::Hidden is needed for
    // the dot-prefixed names to be listed.
    const QStringList left = QDir(f->folder.path()).entryList({QStringLiteral(".jxc-export*")}, QDir::Files | QDir::Hidden);
    QCOMPARE(left, QStringList{});
}

void TestReportExport::cancelLeavesNoFile()
{
    // Each format is run against a target that already exists with known content.
    for (ExportFormat format : {ExportFormat::Csv, ExportFormat::Xlsx}) {
        const QString path = f->folder.filePath(format == ExportFormat::Csv ? "old.csv" : "old.xlsx");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older");
        old.close();
        // The progress callback returns false on its first call, which aborts the export with
        // ExportError. The old file must still read "older" afterwards.
        QVERIFY_THROWS_EXCEPTION(ExportError, exportRows(request(), path, format, [](int, int) { return false; }));
        QFile again(path);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), QByteArray("older"));
    }
    // A cancelled export also leaves no temporary files behind.
    const QStringList left = QDir(f->folder.path()).entryList({QStringLiteral(".jxc-export*")}, QDir::Files | QDir::Hidden);
    QCOMPARE(left, QStringList{});
}

QTEST_MAIN(TestReportExport)
#include "tst_report_export.moc"
