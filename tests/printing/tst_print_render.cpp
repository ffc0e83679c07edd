// Laying a layout and a grid's rows out into pages: band sizes, column widths,
// pagination, subtotals and totals, filler rows, row colours, serial numbers,
// page numbers and automatic margins, asserted on the page list.
#include "PrintFixture.h"

#include "data/Formatter.h"
#include "printing/DataSetRows.h"
#include "printing/InitialLayout.h"
#include "printing/Paper.h"
#include "printing/SystemItems.h"
#include "printing/ReportMetrics.h"
#include "printing/TrptSetPrint.h"
#include "widgets/TColor.h"

#include <QTest>

using namespace jxc;
using namespace jxc::printing;
using namespace printtest;

namespace {

// Sample text measured in the name band's font. Dividing that width by the scale makes the
// printer-to-screen width ratio equal the scale, so each column's screen width should grow by that
// factor.
const QString kSample = QStringLiteral("一二三四五六七八九拾");

// Ticks every total entry whose field name is in fields and unticks all the rest. The given list
// alone then decides which columns get summed, whatever the fixture layout had ticked.
void tick(PrintLayout &l, const QStringList &fields)
{
    for (TotalEntry &e : l.totalList)
        e.checked = fields.contains(columnentry::fieldName(e.text));
}

// Keeps the bands of one kind in their page.bands order. The callers' first() and last() depend on
// that order.
QList<PlacedBand> bandsOf(const Page &page, PlacedBand::Kind kind)
{
    QList<PlacedBand> out;
    for (const PlacedBand &b : page.bands)
        if (b.kind == kind)
            out << b;
    return out;
}

// Gives the printed column's index for a field, or -1 if there is none. Callers use the result
// directly to index totals, subtotals and row texts.
int columnOf(const ReportPages &p, const QString &field)
{
    for (int i = 0; i < p.columns.size(); ++i)
        if (p.columns[i].fieldName == field)
            return i;
    return -1;
}

// Unparsable text becomes -1e300. A sum or comparison built on a bad printed value then fails
// loudly instead of counting as zero.
double number(const QString &text)
{
    return data::Formatter::parseFloat(text).value_or(-1e300);
}

} // namespace

// Each slot renders the fixture's grid rows through a layout and checks the resulting ReportPages.
// A slot ending in _data supplies the rows for the slot of the same name.
class TestPrintRender : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void columnWidthsFollowTheScreen_data();
    void columnWidthsFollowTheScreen();
    void columnTitlesAreAtMostFiveLines();
    void summedColumns_data();
    void summedColumns();
    void everyRowOncePagesInsideTheMargins_data();
    void everyRowOncePagesInsideTheMargins();
    void pageHeaderOnFirstPageOnly();
    void subtotalsSumTheirPageTotalSumsAll();
    void totalAndPageFootOpenANewPageWhenTheyDoNotFit();
    void fillerRowsFillTheLastPage();
    void rowColoursStartOddOnEveryPage();
    void serialNumbersRunThroughTheReport();
    void emptyDatasetGivesOnePageWithZeroTotal();
    void pageNumberFormats_data();
    void pageNumberFormats();
    void automaticMarginsCentreTheTable_data();
    void automaticMarginsCentreTheTable();
    void severalPrintColumns();
    void tooSmallPageStopsTheRun_data();
    void tooSmallPageStopsTheRun();
    void valuesAsTheGridShowsThem();
};

void TestPrintRender::columnWidthsFollowTheScreen_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<double>("scale");
    QTest::newRow("as on screen") << 100 << 1.0;
    QTest::newRow("twice") << 100 << 2.0;
    // Half of 75 is 37.5, which must truncate to 37. This checks that the width uses Trunc, not
    // rounding.
    QTest::newRow("half of an odd width") << 75 << 0.5;
}

void TestPrintRender::columnWidthsFollowTheScreen()
{
    QFETCH(int, screen);
    QFETCH(double, scale);
    PrintFixture f;
    PrintLayout l = fixtureLayout(f);
    for (ColumnWidth &c : l.columns)
        c.width = screen;
    ScreenMeasures m;
    // Example: with scale 2 and a screen width of 100, every column should print as charWidth +
    // 200 + 1 pixels wide.
    m.sampleWidth = metrics::textWidth(metrics::fontOf(l.ny.font), kSample) / scale;
    const ReportPages p = render(f, l, m);
    const int a = p.charWidth;
    QVERIFY(a > 0);
    QCOMPARE(p.columns.size(), l.dstList.size());
    for (int i = 0; i < p.columns.size(); ++i) {
        // cw = A + Trunc(w x s) + 1; each column starts on the previous one's right line.
        QCOMPARE(p.columns[i].width, a + int(screen * scale) + 1);
        // Neighbouring columns share one border pixel. If the first column is 102 wide, the second
        // starts at x = 101.
        QCOMPARE(p.columns[i].x, i == 0 ? 0 : p.columns[i - 1].x + p.columns[i - 1].width - 1);
    }
    // The table width is the right edge of the last column, so it already includes the shared
    // border pixels.
    QCOMPARE(p.tableWidth, p.columns.last().x + p.columns.last().width);
}

void TestPrintRender::columnTitlesAreAtMostFiveLines()
{
    PrintFixture f;
    PrintLayout l = fixtureLayout(f);
    // Forty wide characters in a 60-pixel column wrap past five lines. The renderer has to cut the
    // caption to five lines.
    l.columns[0].caption = QString(40, QChar(u'宽')); // seven lines and more at 60 pixels
    l.columns[0].width = 60;
    const ReportPages p = render(f, l);
    QCOMPARE(p.columns[0].captionLines.size(), 5);
    const int h = metrics::textHeight(metrics::fontOf(l.lm.font));
    // The titles band is half a line of padding over a line's height, plus five caption lines.
    // With h = 16 that gives 24 + 80 = 104.
    QCOMPARE(p.titles.height, int(1.5 * h) + 5 * h);
}

void TestPrintRender::summedColumns_data()
{
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QStringList>("summed");
    QTest::addColumn<bool>("totalPrinted");
    // The summed list follows column order, not tick order: ticking SJE then JE still yields JE,
    // SJE.
    QTest::newRow("SJE and JE") << QStringList{"SJE", "JE"} << QStringList{"JE", "SJE"} << true;
    QTest::newRow("SJE alone leaves JE") << QStringList{"SJE"} << QStringList{"SJE"} << true;
    QTest::newRow("none: no total") << QStringList{} << QStringList{} << false;
}

void TestPrintRender::summedColumns()
{
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, summed);
    QFETCH(bool, totalPrinted);
    PrintFixture f;
    PrintLayout l = fixtureLayout(f);
    tick(l, ticked);
    const ReportPages p = render(f, l);
    QStringList got;
    for (const PrintedColumn &c : p.columns)
        if (c.summed)
            got << c.fieldName;
    QCOMPARE(got, summed);
    // The total band has height only when at least one column is summed. With nothing ticked it
    // takes no room.
    QCOMPARE(p.total.height > 0, totalPrinted);
    if (totalPrinted) {
        double je = 0;
        // The expected JE total is summed from the raw table values, independent of the renderer.
        // The printed total must then equal it once formatted with "#,0.00".
        for (const Row &r : f.service.table(QStringLiteral("pLines")).rows)
            je += r[6].toDouble();
        const int column = columnOf(p, QStringLiteral("JE"));
        // A column that is not summed leaves an empty total text.
        QCOMPARE(p.totals[column].isEmpty(), !summed.contains(QStringLiteral("JE")));
        if (summed.contains(QStringLiteral("JE")))
            QCOMPARE(p.totals[column], data::Formatter::formatFloat(QStringLiteral("#,0.00"), je));
    }
}

void TestPrintRender::everyRowOncePagesInsideTheMargins_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("length");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("across");
    QTest::addColumn<bool>("subtotal");
    QTest::newRow("A4") << "A4" << 0.0 << 0.0 << false << 1 << true;
    QTest::newRow("A5 landscape") << "A5" << 0.0 << 0.0 << true << 1 << true;
    // The custom paper takes its size from width and length. This case also turns subtotals off,
    // so the subtotal check is skipped.
    QTest::newRow("half continuous form") << "自定义" << 241.0 << 139.7 << false << 1 << false;
    QTest::newRow("A3 two columns") << "A3" << 0.0 << 0.0 << true << 2 << true;
}

void TestPrintRender::everyRowOncePagesInsideTheMargins()
{
    QFETCH(QString, paper);
    QFETCH(double, width);
    QFETCH(double, length);
    QFETCH(bool, landscape);
    QFETCH(int, across);
    QFETCH(bool, subtotal);
    PrintFixture f;
    PrintLayout l = fixtureLayout(f);
    l.pageSize = {paper, -1};
    l.pageWidth = width;
    l.pageLength = length;
    l.portrait = !landscape;
    l.landscape = landscape;
    l.columnsAcross = across;
    l.subtotal = subtotal;
    tick(l, {QStringLiteral("JE")});
    const ReportPages p = render(f, l);
    // At least two pages are required, so the page breaks are actually exercised.
    QVERIFY(p.pageCount() > 1);
    // Both margins are rounded to pixels. Every band must start at or below top, and every row
    // must end at or above bottom.
    const int top = qRound(metrics::mmToPx(l.marginTop));
    const int bottom = p.pageHeight - qRound(metrics::mmToPx(l.marginBottom));
    // next runs across all pages. Each row index must come once and in sequence, so a page break
    // can neither skip nor repeat a row.
    int next = 0;
    for (const Page &page : p.pages) {
        int lowest = 0;
        for (const PlacedBand &b : page.bands) {
            QVERIFY(b.y >= top);
            if (b.kind == PlacedBand::Row) {
                QCOMPARE(b.index, next++);
                QVERIFY(b.y + p.body.height <= bottom);
            }
            lowest = qMax(lowest, b.y);
        }
        QVERIFY(lowest < bottom);
        // Every page with rows ends its last print column with the subtotal.
        const QList<PlacedBand> rows = bandsOf(page, PlacedBand::Row);
        if (subtotal && !rows.isEmpty()) {
            const QList<PlacedBand> subtotals = bandsOf(page, PlacedBand::Subtotal);
            QCOMPARE(subtotals.size(), 1);
            QCOMPARE(subtotals.first().y, rows.last().y + p.body.height);
        }
    }
    // The default fixture has 95 rows, and every one of them must have been placed.
    QCOMPARE(next, 95);
    QCOMPARE(p.landscape, landscape);
    // Landscape swaps the paper's sides. For A5 landscape the expected page width is the 210 mm
    // side in pixels.
    const QSizeF mm = paper == u"自定义" ? QSizeF(width, length) : paper::sizeOf(paper);
    QCOMPARE(p.pageWidth, qRound(metrics::mmToPx(landscape ? mm.height() : mm.width())));
}

void TestPrintRender::pageHeaderOnFirstPageOnly()
{
    PrintFixture f;
    PrintLayout l = fixtureLayout(f);
    // Turning the page header on: it should appear on the first page only. The other bands below
    // repeat on every page.
    l.ym.print = true;
    const ReportPages p = render(f, l);
    QVERIFY(p.pageCount() >= 3);
    for (int i = 0; i < p.pageCount(); ++i) {
        const Page &page = p.pages[i];
        QCOMPARE(bandsOf(page, PlacedBand::PageHeader).size(), i == 0 ? 1 : 0);
        for (auto kind : {PlacedBand::Title, PlacedBand::ColumnTitles, PlacedBand::TableFoot, PlacedBand::PageNumber})
            QCOMPARE(bandsOf(page, kind).size(), 1);
        QCOMPARE(bandsOf(page, PlacedBand::TableHead).size(), 0); // empty table head takes no room
    }
    QCOMPARE(p.pageHeader->plainText, QStringLiteral("JXC 进销存"));
    // The table foot's placeholders are filled: none is left.
    QVERIFY(!p.tableFoot->plainText.contains(u'['));
    QVERIFY(p.tableFoot->plainText.startsWith(QStringLiteral("操作员: 张三")));
}

void TestPrintRender::subtotalsSumTheirPageTotalSumsAll()
{
    PrintFixture f;
    PrintLayout l = fixtureLayout(f);
    l.subtotal = true;
    tick(l, {QStringLiteral("SL"), QStringLiteral("JE")});
    const ReportPages p = render(f, l);
    const int sl = columnOf(p, QStringLiteral("SL")), je = columnOf(p, QStringLiteral("JE"));
    double allSl = 0, allJe = 0;
    for (const Page &page : p.pages) {
        double pageSl = 0, pageJe = 0;
        // The per-page sums are read back from the printed row texts, so the check covers what is
        // actually shown.
        for (const PlacedBand &b : bandsOf(page, PlacedBand::Row)) {
            const QStringList texts = p.rowTexts(b.index);
            pageSl += number(texts[sl]);
            pageJe += number(texts[je]);
        }
        allSl += pageSl;
        allJe += pageJe;
        // The subtotal band's index picks its line of texts in p.subtotals.
        const QStringList sub = p.subtotals[bandsOf(page, PlacedBand::Subtotal).first().index];
        QCOMPARE(number(sub[sl]), pageSl);
        // JE is compared in cents through qRound. This avoids float drift from adding many
        // two-decimal values, while SL is compared exactly.
        QCOMPARE(qRound(number(sub[je]) * 100), qRound(pageJe * 100));
    }
    QCOMPARE(number(p.totals[sl]), allSl);
    QCOMPARE(qRound(number(p.totals[je]) * 100), qRound(allJe * 100));
    // The grand total is placed only once, on the last page.
    QCOMPARE(bandsOf(p.pages.last(), PlacedBand::Total).size(), 1);
}

void TestPrintRender::totalAndPageFootOpenANewPageWhenTheyDoNotFit()
{
    // Find a row count that fills the first page exactly, then print it with a total.
    PrintFixture probe;
    PrintLayout l = fixtureLayout(probe);
    // This probe render has no total and no page foot. Its first page shows how many rows fit on
    // one page.
    const ReportPages full = render(probe, l);
    const int perPage = int(bandsOf(full.pages.first(), PlacedBand::Row).size());
    // A fixture with exactly that many rows fills page one. Adding a total and a yj foot then
    // leaves them no room on it.
    PrintFixture f(perPage);
    PrintLayout withFoot = fixtureLayout(f);
    tick(withFoot, {QStringLiteral("JE")});
    withFoot.yj.print = true;
    // A minimal RTF body, so that the yj page foot has some content to place.
    withFoot.yj.rtf = "{\\rtf1\\ansi\\ansicpg936 \\pard\\ql Note\\par}";
    const ReportPages p = render(f, withFoot);
    QCOMPARE(p.pageCount(), 2);
    QCOMPARE(bandsOf(p.pages[0], PlacedBand::Row).size(), perPage);
    const Page &last = p.pages[1];
    QCOMPARE(bandsOf(last, PlacedBand::Row).size(), 0);
    QCOMPARE(bandsOf(last, PlacedBand::Title).size(), 1);
    QCOMPARE(bandsOf(last, PlacedBand::ColumnTitles).size(), 1);
    const PlacedBand total = bandsOf(last, PlacedBand::Total).first();
    // On the second page the total sits directly under the column titles, and the page foot
    // directly under the total. No empty row precedes them.
    QCOMPARE(total.y, bandsOf(last, PlacedBand::ColumnTitles).first().y + p.titles.height);
    QCOMPARE(bandsOf(last, PlacedBand::PageFoot).first().y, total.y + p.total.height);
}

void TestPrintRender::fillerRowsFillTheLastPage()
{
    // Three rows only, so the last page is also the first page.
    PrintFixture f(3);
    PrintLayout l = fixtureLayout(f);
    l.fillLastPage = true;
    l.subtotal = true;
    tick(l, {QStringLiteral("JE")});
    const ReportPages p = render(f, l);
    QCOMPARE(p.pageCount(), 1);
    const Page &page = p.pages.first();
    QCOMPARE(bandsOf(page, PlacedBand::Row).size(), 3);
    const QList<PlacedBand> blanks = bandsOf(page, PlacedBand::BlankRow);
    // Many blank rows are expected, since three rows leave most of the page empty.
    QVERIFY(blanks.size() > 17);
    // Blank rows follow the rows; one more would push subtotal and total past the foot.
    QCOMPARE(blanks.first().y, bandsOf(page, PlacedBand::Row).last().y + p.body.height);
    const int afterBlanks = blanks.last().y + p.body.height;
    const int foot = bandsOf(page, PlacedBand::TableFoot).first().y;
    // Together with the next check, this shows the blank count is as large as it can be: the
    // subtotal and total still fit above the foot, but one more blank row would not leave room.
    QVERIFY(afterBlanks + p.subtotal.height + p.total.height <= foot);
    QVERIFY(afterBlanks + p.body.height + p.subtotal.height + p.total.height > foot);
    // The sums are the three rows'.
    const int je = columnOf(p, QStringLiteral("JE"));
    double sum = 0;
    for (int r = 0; r < 3; ++r)
        sum += number(p.rowTexts(r)[je]);
    // Blank rows add nothing, so both the total and the single subtotal equal the three rows' sum.
    QCOMPARE(qRound(number(p.totals[je]) * 100), qRound(sum * 100));
    QCOMPARE(qRound(number(p.subtotals.first()[je]) * 100), qRound(sum * 100));
}

void TestPrintRender::rowColoursStartOddOnEveryPage()
{
    PrintFixture f;
    PrintLayout l = fixtureLayout(f);
    // Colours are set as TColor values in the layout and read back as QColor from the pages.
    l.odd.colour = tcolor::fromColor(Qt::yellow);
    l.even.colour = tcolor::kWhite;
    const ReportPages p = render(f, l);
    QCOMPARE(p.oddColour, QColor(Qt::yellow));
    QCOMPARE(p.evenColour, QColor(Qt::white));
    for (const Page &page : p.pages) {
        const QList<PlacedBand> rows = bandsOf(page, PlacedBand::Row);
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rows[i].odd, i % 2 == 0);
    }
}

void TestPrintRender::serialNumbersRunThroughTheReport()
{
    PrintFixture f;
    PrintLayout l = fixtureLayout(f);
    l.serial = true;
    const ReportPages p = render(f, l);
    // Switching serial on puts a DetailNo column first, centred and captioned 序号.
    QCOMPARE(p.columns.first().fieldName, QStringLiteral("DetailNo"));
    QCOMPARE(p.columns.first().caption, QStringLiteral("序号"));
    QCOMPARE(p.columns.first().alignment, Qt::AlignHCenter);
    QVERIFY(p.pageCount() > 1);
    // The numbers run 1 to 95 across page breaks, with no restart on a new page.
    for (int r = 0; r < 95; ++r)
        QCOMPARE(p.rowTexts(r).first(), QString::number(r + 1));
    // The run's layout is its own: the caller's keeps no "序号".
    QCOMPARE(l.dstList.size(), 7);
}

void TestPrintRender::emptyDatasetGivesOnePageWithZeroTotal()
{
    // With zero rows there is still one page. There is no subtotal, since no rows are on it, but
    // the total is still printed, as 0.00.
    PrintFixture f(0);
    PrintLayout l = fixtureLayout(f);
    l.subtotal = true;
    tick(l, {QStringLiteral("JE")});
    const ReportPages p = render(f, l);
    QCOMPARE(p.pageCount(), 1);
    QCOMPARE(bandsOf(p.pages.first(), PlacedBand::Row).size(), 0);
    QCOMPARE(bandsOf(p.pages.first(), PlacedBand::Subtotal).size(), 0);
    QCOMPARE(bandsOf(p.pages.first(), PlacedBand::Total).size(), 1);
    QCOMPARE(p.totals[columnOf(p, QStringLiteral("JE"))], QStringLiteral("0.00"));
}

void TestPrintRender::pageNumberFormats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("second");
    // Each case is a format, its list index and the expected text on the second page. [X] becomes
    // the page number, here 2.
    QTest::newRow("·[X]·") << "·[X]·" << 0 << "·2·";
    QTest::newRow("第[X]页") << "第[X]页" << 2 << "第2页";
    QTest::newRow("typed") << "共 - [X]" << -1 << "共 - 2";
    // 不打印, or a typed format without [X], places no page-number band at all.
    QTest::newRow("不打印") << "不打印" << 5 << "";
    QTest::newRow("typed without [X]") << "页" << -1 << "";
}

void TestPrintRender::pageNumberFormats()
{
    QFETCH(QString, format);
    QFETCH(int, index);
    QFETCH(QString, second);
    PrintFixture f;
    PrintLayout l = fixtureLayout(f);
    l.pageNumberFormat = {format, index};
    const ReportPages p = render(f, l);
    QCOMPARE(bandsOf(p.pages[1], PlacedBand::PageNumber).size(), second.isEmpty() ? 0 : 1);
    if (!second.isEmpty()) {
        QCOMPARE(p.pageNumberText(1), second);
        const int h = metrics::textHeight(metrics::fontOf(l.pageNumberFont));
        // The page-number band is one and a half lines of its own font.
        QCOMPARE(p.pageNumberHeight, int(1.5 * h));
    }
}

void TestPrintRender::automaticMarginsCentreTheTable_data()
{
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<int>("across");
    QTest::addColumn<bool>("centred");
    QTest::newRow("ticked, one column") << true << 1 << true;
    // With two print columns the typed margins, 15 and 12, are kept even though automatic is
    // ticked.
    QTest::newRow("ticked, two columns: the edits") << true << 2 << false;
    QTest::newRow("not ticked") << false << 1 << false;
}

void TestPrintRender::automaticMarginsCentreTheTable()
{
    QFETCH(bool, automatic);
    QFETCH(int, across);
    QFETCH(bool, centred);
    PrintFixture f;
    PrintLayout l = fixtureLayout(f);
    l.autoMargins = automatic;
    l.columnsAcross = across;
    l.marginLeft = 15;
    l.marginRight = 12;
    // Only three columns are kept, so the table is narrower than the page and there is room left
    // to centre it.
    l.dstList = l.dstList.mid(0, 3); // narrower than the page
    // The report is built directly, not through render, so that its computed margins can be read
    // back afterwards.
    DataSetRows rows(*f.lines, f.host->grid1);
    TrptSetPrint report(l, {}, {}, QStringLiteral("测试"));
    const ReportPages p = report.run(rows);
    if (!centred) {
        QCOMPARE(report.marginLeft(), 15.0);
        QCOMPARE(report.marginRight(), 12.0);
        return;
    }
    // The last shared pixel is dropped. For a 150 mm table on 210 mm paper, left = 30 and right =
    // 210 − 30 − 150 − 0.5 = 29.5.
    const double table = metrics::pxToMm(p.tableWidth - 1);
    QVERIFY(qAbs(report.marginLeft() - (210 - table) / 2) < 0.01);
    QVERIFY(qAbs(report.marginRight() - (210 - report.marginLeft() - table - 0.5)) < 0.01);
    // The table's first column titles start exactly at the computed left margin, converted to
    // pixels.
    QCOMPARE(bandsOf(p.pages.first(), PlacedBand::ColumnTitles).first().x, qRound(metrics::mmToPx(report.marginLeft())));
}

void TestPrintRender::severalPrintColumns()
{
    PrintFixture f;
    PrintLayout l = fixtureLayout(f);
    l.dstList = l.dstList.mid(0, 2); // a narrow table: 编号, 品名规格
    for (ColumnWidth &c : l.columns)
        c.width = 80;
    // A4 in portrait with a two-column table of 80 pixels each: narrow enough for two print
    // columns side by side.
    l.pageSize = {QStringLiteral("A4"), 1};
    l.columnsAcross = 2;
    l.columnGap = 5;
    const ReportPages p = render(f, l);
    const Page &first = p.pages.first();
    const QList<PlacedBand> titles = bandsOf(first, PlacedBand::ColumnTitles);
    QCOMPARE(titles.size(), 2);
    QCOMPARE(titles[0].y, titles[1].y);
    // The second print column starts after the first table's full width plus the gap, so the two
    // tables never overlap.
    QVERIFY(titles[1].x > titles[0].x + p.tableWidth);
    // Rows run down the first column, then the second.
    const QList<PlacedBand> rows = bandsOf(first, PlacedBand::Row);
    int inFirst = 0;
    // Rows are counted while they stay at the first print column's x position.
    while (inFirst < rows.size() && rows[inFirst].x == titles[0].x)
        ++inFirst;
    QVERIFY(inFirst > 0 && inFirst < rows.size());
    QCOMPARE(rows[inFirst].x, titles[1].x);
    // Both print columns must hold rows, and the first row that moves across starts right under
    // the second column's titles. Rows fill down one column, then the next.
    QCOMPARE(rows[inFirst].y, titles[1].y + p.titles.height);
}

void TestPrintRender::tooSmallPageStopsTheRun_data()
{
    QTest::addColumn<double>("length");
    QTest::addColumn<int>("rows");
    // 40 mm of paper with a 36-point body font leaves no room for even one row. The zero-row case
    // shows the check does not depend on the data.
    QTest::newRow("no room for a row") << 40.0 << 10;
    QTest::newRow("no room for a row, no rows") << 40.0 << 0;
}

void TestPrintRender::tooSmallPageStopsTheRun()
{
    QFETCH(double, length);
    QFETCH(int, rows);
    PrintFixture f(rows);
    PrintLayout l = fixtureLayout(f);
    l.pageSize = {QStringLiteral("自定义"), 5};
    l.pageWidth = 241;
    l.pageLength = length;
    l.ny.font.fontSize = 36;
    // Instead of looping or producing empty pages, the run stops with PageTooSmall.
    QVERIFY_THROWS_EXCEPTION(PageTooSmall, render(f, l));
}

void TestPrintRender::valuesAsTheGridShowsThem()
{
    PrintFixture f;
    // A converter and a lookup show through.
    f.lines->fieldByName(QStringLiteral("DW")).setOnGetText([](const data::Field &, bool) { return QStringLiteral("件"); });
    PrintLayout l = fixtureLayout(f);
    const ReportPages p = render(f, l);
    const QStringList first = p.rowTexts(0);
    QCOMPARE(first[columnOf(p, QStringLiteral("DW"))], QStringLiteral("件"));
    QCOMPARE(first[columnOf(p, QStringLiteral("PM"))], goodsName(1));
    // The amount is shown as the grid formats it: 2 × 2.50 printed as 5.00.
    QCOMPARE(first[columnOf(p, QStringLiteral("JE"))], QStringLiteral("5.00")); // 2 x 2.50
    // Rendering walks the dataset, but it must leave the cursor on the record it started from.
    QCOMPARE(f.lines->recNo(), 1); // the cursor stays where it was
}

QTEST_MAIN(TestPrintRender)
#include "tst_print_render.moc"
