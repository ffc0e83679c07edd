// Layout files: the bytes of a fresh layout, a round trip of every written
// kind, hand-made files with missing keys and sections nobody wrote, column
// entries, and the system items with their placeholders.
#include "PrintFixture.h"

#include "printing/InitialLayout.h"
#include "printing/LayoutComponents.h"
#include "printing/LayoutFile.h"
#include "printing/SystemItems.h"
#include "widgets/Rtf.h"
#include "widgets/TextCodecs.h"

#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace jxc;
using namespace jxc::printing;
using namespace printtest;

namespace {

using Change = std::function<void(PrintLayout &)>;

// A fresh layout that depends on nothing of the machine it is made on.
PrintLayout freshLayout()
{
    // The four columns below, in this order, are what other tests count on: componentOrder expects
    // four DstList and four dbgColWidth entries, and goneFieldsAreDropped expects the fields BH,
    // PM, SL and JE. Changing a column, title or width also changes the bytes that must match the
    // golden file.
    LayoutContext c;
    c.applicationTitle = QStringLiteral("JXC 进销存管理系统 2.0");
    c.ownerCaption = QStringLiteral("销售明细");
    c.gridName = QStringLiteral("DBGrid1");
    const std::tuple<const char *, const char *, int> columns[] = {
        {"BH", "编号", 64}, {"PM", "品名规格", 180}, {"SL", "数量", 60}, {"JE", "金额", 80}};
    for (const auto &[field, title, width] : columns) {
        GridColumn g;
        g.fieldName = QLatin1String(field);
        g.title = QString::fromUtf8(title);
        g.width = width;
        c.columns << g;
    }
    // Only SL and JE are numeric. componentOrder expects exactly two TotalList entries, and
    // goneFieldsAreDropped treats totalList[1] as JE, so both tests rely on this predicate
    // choosing these two fields in column order.
    c.isNumeric = [](const QString &f) { return f == u"SL" || f == u"JE"; };
    return initialLayout(c);
}

// Converts HTML to RTF bytes through a QTextDocument and rtf::write, so rich-text test data can be
// written as HTML.
QByteArray richText(const QString &html)
{
    QTextDocument d;
    d.setHtml(html);
    return rtf::write(d);
}

// Reads from the source tree named by JXC_SOURCE_DIR. An unset variable or an unreadable file
// yields an empty array, which freshLayoutBytes reports as a failure instead of comparing against
// it.
QByteArray golden()
{
    QFile f(qEnvironmentVariable("JXC_SOURCE_DIR") + QStringLiteral("/tests/printing/golden/fresh_layout.ini"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Decodes the bytes as GBK and keeps, in file order, the text between the leading '[' and the
// first ']' of each line. For example "[DstList Items 00]" gives "DstList Items 00". Key lines
// never start with '[', so they are skipped.
QStringList sectionsOf(const QByteArray &bytes)
{
    QStringList out;
    for (const QString &line : codecs::fromGbk(bytes).split(u'\n'))
        if (line.startsWith(u'['))
            out << line.mid(1, line.indexOf(u']') - 1);
    return out;
}

} // namespace

// Each slot is a Qt Test function. A slot ending in _data supplies the rows for the slot of the
// same name without that suffix.
class TestPrintLayouts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void freshLayoutBytes();
    void componentOrder();
    void roundTrip_data();
    void roundTrip();
    void handMadeFile();
    void missingFileReadsAsTheKindDefaults();
    void alignmentsSurviveOrKeepTheInitialOne_data();
    void alignmentsSurviveOrKeepTheInitialOne();
    void goneFieldsAreDropped();
    void columnEntries_data();
    void columnEntries();
    void systemItems();
    void placeholders_data();
    void placeholders();
    void placeholdersInRichTextKeepTheirFormat();
};

void TestPrintLayouts::freshLayoutBytes()
{
    const QByteArray bytes = layoutfile::toBytes(freshLayout());
    const QByteArray expected = golden();
    QVERIFY2(!expected.isEmpty(), "tests/printing/golden/fresh_layout.ini");
    // The lines are compared one by one, so a mismatch reports the first differing line as decoded
    // text instead of two long byte arrays. The line count is compared afterwards, so extra or
    // missing trailing lines still fail.
    if (bytes != expected) {
        const QList<QByteArray> a = bytes.split('\n'), b = expected.split('\n');
        for (int i = 0; i < qMin(a.size(), b.size()); ++i)
            QCOMPARE(codecs::fromGbk(a[i]), codecs::fromGbk(b[i]));
        QCOMPARE(a.size(), b.size());
    }
    // GBK: the column entries' Chinese captions take two bytes each.
    QVERIFY(bytes.contains(codecs::toGbk(u"编号")));
    // GBK bytes of Chinese text are not valid UTF-8, so this fails if the file is written as UTF-8
    // instead.
    QVERIFY(!codecs::isValidUtf8(bytes));
}

void TestPrintLayouts::componentOrder()
{
    // AGrid, then the written components in the table's order, each list
    // followed by its entries.
    const QStringList sections = sectionsOf(layoutfile::toBytes(freshLayout()));
    // The grid's own section comes before every section from the component table.
    QStringList expected{QStringLiteral("AGrid")};
    for (const LayoutComponent &c : layoutComponents()) {
        expected << QLatin1String(c.name);
        const QString name = QLatin1String(c.name);
        // Entry sections are numbered with two zero-padded digits, from 00 to 03 for the four
        // columns. TotalList has one entry for each of the two numeric fields.
        if (name == u"DstList")
            for (int i = 0; i < 4; ++i)
                expected << QStringLiteral("DstList Items %1").arg(i, 2, 10, QLatin1Char('0'));
        if (name == u"TotalList")
            expected << QStringLiteral("TotalList Items 00") << QStringLiteral("TotalList Items 01");
        if (name == u"dbgColWidth")
            for (int i = 0; i < 4; ++i)
                expected << QStringLiteral("dbgColWidth Columns %1").arg(i, 2, 10, QLatin1Char('0'));
    }
    // The whole list is compared in order, so an extra, missing or moved section fails here.
    QCOMPARE(sections, expected);
    // Frame panels, separators and the item buttons carry nothing and are not written.
    for (const char *none : {"Panel1", "pnlPage", "ToolButton1", "YmAddItem"})
        QVERIFY(!sections.contains(QLatin1String(none)));
}

void TestPrintLayouts::roundTrip_data()
{
    // Each row is a single edit to a fresh layout. roundTrip saves the edited layout, loads it
    // back and expects nothing to be lost.
    QTest::addColumn<Change>("change");
    const auto row = [](const char *name, Change c) { QTest::newRow(name) << c; };
    row("check box YmDy", [](PrintLayout &l) { l.ym.print = true; });
    row("check box cbBj off", [](PrintLayout &l) { l.autoMargins = false; });
    // Both members of a radio pair are set in one step with the comma operator, so exactly one
    // button stays ticked.
    row("radio buttons RadioButton3", [](PrintLayout &l) { l.ny.solid = false, l.ny.dashed = true; });
    row("radio buttons rbPortrait1", [](PrintLayout &l) { l.portrait = false, l.landscape = true; });
    row("panel mmoHj", [](PrintLayout &l) { l.hj.font = {QStringLiteral("黑体"), 14, 255, true, true, true, 65535}; });
    row("panel pnlOdd", [](PrintLayout &l) { l.odd.colour = 0x00FFFF; });
    row("tool button BwCenterAlign", [](PrintLayout &l) { l.bw.leftAlign = false, l.bw.centreAlign = true; });
    row("tool button YmdyLeftAlign", [](PrintLayout &l) { l.pageNumberLeft = true, l.pageNumberRight = false; });
    row("drop-down BtHx", [](PrintLayout &l) { l.bt.border = {QStringLiteral("上下画线"), 1}; });
    row("drop-down cbYmfs typed", [](PrintLayout &l) { l.pageNumberFormat = {QStringLiteral("共[X]页"), -1}; });
    row("masked edit edtXjXj", [](PrintLayout &l) { l.xj.spacing = QStringLiteral("2.5"); });
    row("spin edit edtLmsl", [](PrintLayout &l) { l.columnsAcross = 3; });
    // A custom paper with a fractional length checks that decimals survive the text form of the
    // file.
    row("spin edit edtPageLength 279.4", [](PrintLayout &l) {
        l.pageSize = {QStringLiteral("自定义"), 5};
        l.pageWidth = 241;
        l.pageLength = 279.4;
    });
    // Moves the first entry to the end, then moves that last entry to srcList. This covers both
    // the order within a list and which list an entry belongs to.
    row("list DstList order", [](PrintLayout &l) { l.dstList.move(0, 3), l.srcList << l.dstList.takeLast(); });
    row("check list TotalList", [](PrintLayout &l) { l.totalList[1].checked = true; });
    // Changes one width and reorders the columns, so both the width and the position must come
    // back from the file.
    row("grid dbgColWidth", [](PrintLayout &l) { l.columns[1].width = 240, l.columns.move(0, 2); });
    row("rich text BgbtRich", [](PrintLayout &l) {
        l.bgbt.rtf = richText(QStringLiteral("<p>日期: <b>[当前日期]</b> <span style='color:#ff0000;font-size:14pt'>红字</span></p>"
                                             "<p><i>第二行</i> <u>下划线</u></p>"));
    });
}

void TestPrintLayouts::roundTrip()
{
    QFETCH(Change, change);
    // The edit goes into one fresh layout, and the file is loaded over a second fresh layout. Any
    // value the file fails to carry therefore comes back as its fresh value and breaks the
    // comparison.
    PrintLayout changed = freshLayout();
    change(changed);
    QTemporaryDir dir;
    // The Chinese file name checks that a non-Latin path works for both saving and loading.
    const QString path = dir.filePath(QStringLiteral("frmHost_一号.ini"));
    layoutfile::save(path, changed);
    const PrintLayout loaded = layoutfile::load(path, freshLayout());
    // The byte comparison gives a readable failure. The equality check that follows covers the
    // whole struct.
    QCOMPARE(layoutfile::toBytes(loaded), layoutfile::toBytes(changed));
    QVERIFY(loaded == changed);
}

void TestPrintLayouts::handMadeFile()
{
    // The file is encoded in GBK, like a written file. It holds an unknown section, sections with
    // no keys, keys left out, and a DstList entry section beyond the stated count.
    const QByteArray file = codecs::toGbk(QStringLiteral(
        "[AGrid]\nName=DBGrid2\n"
        "[Unknown]\nWhatever=1\n"
        "[YmDy]\n"                        // no key: ticked
        "[cbHj]\nChecked=0\n"
        "[rbNySx]\nChecked=5\n"          // non-zero reads as ticked
        "[mmoNy]\nFontName=黑体\nFontSize=14\n"
        "[cbPageSize]\nText=B5\nItemIndex=4\n"
        "[edtPageWidth]\nValue=241\n"
        "[edtPageLength]\nValue=279.4\n"
        "[DstList]\nItems Count=2\n"
        "[DstList Items 00]\nText=编号                                              BH\n"
        "[DstList Items 01]\nText=金额                                              JE\n"
        "[DstList Items 07]\nText=never counted\n"));
    const PrintLayout l = layoutfile::fromBytes(file, freshLayout());
    QCOMPARE(l.gridName, QStringLiteral("DBGrid2"));
    QVERIFY(l.ym.print);
    QVERIFY(l.bt.print); // missing section: the check box default
    QVERIFY(!l.total);
    QVERIFY(l.ny.solid);
    QVERIFY(!l.lm.solid); // missing radio button: off
    QCOMPARE(l.ny.font.fontName, QStringLiteral("黑体"));
    QCOMPARE(l.ny.font.fontSize, 14);
    // A font section without a colour key reads as colour 0.
    QCOMPARE(l.ny.font.colour, 0);
    // Item index 4 and the text both name B5 in this five-entry list, so the check holds whichever
    // of the two effectiveText prefers.
    QCOMPARE(effectiveText(l.pageSize, QStringList{"A3", "A4", "A5", "B4", "B5"}), QStringLiteral("B5"));
    QCOMPARE(l.pageWidth, 241.0);
    QCOMPARE(l.pageLength, 279.4);
    // Items Count=2 limits the list, so the Items 07 section is never read.
    QCOMPARE(l.dstList.size(), 2);
    // The field name is read from its fixed byte position after the blank-padded caption.
    QCOMPARE(columnentry::fieldName(l.dstList[1]), QStringLiteral("JE"));
    // A masked edit whose section is missing reads as the text 0.0.
    QCOMPARE(l.lm.spacing, QStringLiteral("0.0"));
    // Sections that are missing leave the lists empty; they are not filled from freshLayout.
    QVERIFY(l.columns.isEmpty());
    QVERIFY(l.ym.rtf.isEmpty());
}

void TestPrintLayouts::missingFileReadsAsTheKindDefaults()
{
    const PrintLayout l = layoutfile::load(QStringLiteral("/nonexistent/frmHost_x.ini"), freshLayout());
    QVERIFY(l.ym.print && l.bt.print && l.serial && l.fillLastPage && l.subtotal && l.autoMargins);
    // Both orientations and both line styles read as off, so no radio pair has a ticked default
    // when the file is missing.
    QVERIFY(!l.portrait && !l.landscape && !l.ny.solid && !l.ny.dashed);
    QCOMPARE(l.ny.font, PanelSetting{});
    QCOMPARE(l.columnsAcross, 0);
    QVERIFY(l.dstList.isEmpty() && l.totalList.isEmpty());
}

void TestPrintLayouts::alignmentsSurviveOrKeepTheInitialOne_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("ym"); // 0 left, 1 centre, 2 right
    QTest::addColumn<int>("bw");
    QTest::addColumn<int>("page");
    QTest::newRow("left written") << "[YmLeftAlign]\nDown=1\n[BwLeftAlign]\nDown=1\n[YmdyLeftAlign]\nDown=1\n" << 0 << 0 << 0;
    // Only the left buttons are written here, and both are up. The layout then keeps freshLayout's
    // alignment: centre for ym, left for bw and right for the page number.
    QTest::newRow("old file: initial") << "[YmLeftAlign]\nDown=0\n[BwLeftAlign]\nDown=0\n" << 1 << 0 << 2;
    QTest::newRow("ours: centre and right")
        << "[YmLeftAlign]\nDown=0\n[YmRightAlign]\nDown=1\n[YmCenterAlign]\nDown=0\n[BwCenterAlign]\nDown=1\n"
           "[YmdyCenterAlign]\nDown=1\n[YmdyRightAlign]\nDown=0\n"
        << 2 << 1 << 1;
}

void TestPrintLayouts::alignmentsSurviveOrKeepTheInitialOne()
{
    QFETCH(QString, file);
    QFETCH(int, ym);
    QFETCH(int, bw);
    QFETCH(int, page);
    const PrintLayout l = layoutfile::fromBytes(file.toUtf8(), freshLayout());
    // Exactly one button down: 0 left, 1 centre, 2 right; -1 otherwise.
    const auto which = [](bool left, bool centre, bool right) {
        // For example left=false, centre=true, right=false sums to 1 and gives 1. Two buttons down
        // sum to 2 and give -1, which no row expects.
        return int(left) + int(centre) + int(right) != 1 ? -1 : right ? 2 : centre ? 1 : 0;
    };
    QCOMPARE(which(l.ym.leftAlign, l.ym.centreAlign, l.ym.rightAlign), ym);
    QCOMPARE(which(l.bw.leftAlign, l.bw.centreAlign, l.bw.rightAlign), bw);
    QCOMPARE(which(l.pageNumberLeft, l.pageNumberCentre, l.pageNumberRight), page);
}

void TestPrintLayouts::goneFieldsAreDropped()
{
    PrintLayout l = freshLayout();
    // Ticking this entry shows that a ticked total entry is removed too, not only unticked ones.
    l.totalList[1].checked = true; // JE
    // The predicate keeps every field except JE and PM, standing for the fields the data still
    // has.
    layoutfile::dropMissingFields(l, [](const QString &f) { return f != u"JE" && f != u"PM"; });
    QStringList dst;
    for (const QString &e : l.dstList)
        dst << columnentry::fieldName(e);
    QCOMPARE(dst, (QStringList{"BH", "SL"}));
    // TotalList held SL and JE, and only SL remains.
    QCOMPARE(l.totalList.size(), 1);
    // The four grid columns, less PM and JE, leave two.
    QCOMPARE(l.columns.size(), 2);
}

void TestPrintLayouts::columnEntries_data()
{
    QTest::addColumn<QString>("caption");
    // caption is the text that goes into the entry, and shown is what columnentry::caption reads
    // back after the 50-byte cut.
    QTest::addColumn<QString>("shown");
    QTest::newRow("short") << "编号" << "编号";
    QTest::newRow("latin") << "Code" << "Code";
    // Each 长 takes two GBK bytes, so 25 of them fill the 50 bytes exactly.
    QTest::newRow("exactly 50 bytes") << QString(25, QChar(u'长')) << QString(25, QChar(u'长'));
    // One Latin byte plus 30 two-byte characters makes 61 bytes. After the A, 24 characters make
    // 49 bytes, and a 25th would need bytes 50 and 51, so it is dropped whole rather than split.
    QTest::newRow("longer: cut at a character") << QStringLiteral("A") + QString(30, QChar(u'长'))
                                                << QStringLiteral("A") + QString(24, QChar(u'长'));
}

void TestPrintLayouts::columnEntries()
{
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    const QString entry = columnentry::make(caption, QStringLiteral("JE"));
    // The field name always starts at byte 51.
    QCOMPARE(codecs::toGbk(entry).mid(50), QByteArray("JE"));
    QCOMPARE(columnentry::fieldName(entry), QStringLiteral("JE"));
    QCOMPARE(columnentry::caption(entry), shown);
}

void TestPrintLayouts::systemItems()
{
    PrintFixture f;
    // A fixed moment keeps the date and time items independent of when the test runs.
    const QDateTime at(QDate(2024, 3, 1), QTime(9, 5));
    const QList<PrintItem> items = buildItemMenu(f.host.get(), f.host->grid1, QStringLiteral("张三"), at);
    // The six items are three common ones, a separator, the form's single item 客户 and a closing
    // separator.
    QCOMPARE(items.size(), 6);
    QCOMPARE(items[0], (PrintItem{QStringLiteral("当前日期"), QStringLiteral("2024-03-01"), 10}));
    QCOMPARE(items[1], (PrintItem{QStringLiteral("当前时间"), QStringLiteral("09:05"), 5}));
    QCOMPARE(items[2], (PrintItem{QStringLiteral("当前操作员"), QStringLiteral("张三"), 12}));
    QVERIFY(items[3].separator && items[5].separator);
    QCOMPARE(items[4].caption, QStringLiteral("客户"));
    // A form without items of its own: the common ones and the separators.
    QWidget plain;
    // With no form items, the three common items and the two separators remain.
    QCOMPARE(buildItemMenu(&plain, nullptr, QString(), at).size(), 5);
    // A dataset's current row: visible fields with Tag 0, numbers in their format.
    f.lines->fieldByName(QStringLiteral("DJ")).setTag(1);
    const QList<PrintItem> fields = fieldItems(*f.lines);
    QStringList captions;
    for (const PrintItem &i : fields)
        captions << i.caption;
    QCOMPARE(captions, (QStringList{"编号", "品名规格", "单位", "数量", "金额", "含税金额"}));
    QCOMPARE(fields[0].value, QStringLiteral("H001"));
    QCOMPARE(fields[0].width, 12);
    // fields[4] is the 金额 field, formatted with two decimals.
    QCOMPARE(fields[4].value, QStringLiteral("5.00"));
}

void TestPrintLayouts::placeholders_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("printed");
    // Each Chinese character counts as two columns. The room is the 12-column placeholder plus its
    // four trailing blanks, 16 in all. The two-character value fills 4 columns and is padded with
    // 12 blanks, so the following text keeps its position.
    QTest::newRow("takes the blanks after it")
        << "操作员: [当前操作员]    打印日期: [当前日期]" << "当前操作员" << "张三" << 12
        << "操作员: 张三            打印日期: [当前日期]";
    // The room is 12 columns plus 2 blanks, 14 in all. The ten-character value needs 20 columns,
    // so it is cut after seven characters.
    QTest::newRow("cut to its room") << "操作员: [当前操作员]  |" << "当前操作员" << "一二三四五六七八九十" << 12
                                     << "操作员: 一二三四五六七|";
    QTest::newRow("a wider item takes its width") << "客户: [客户]|" << "客户" << "北京某某商贸有限公司" << 20
                                                 << "客户: 北京某某商贸有限公司";
    QTest::newRow("at the line's start: its own length") << "[客户]|" << "客户" << "北京某某商贸有限公司" << 20
                                                          << "北京某|";
    // The room is the 6-column placeholder plus one blank, 7 in all. Three characters fill 6
    // columns, since a fourth would need 8, and the seventh column becomes a blank.
    QTest::newRow("never inside a character") << "名称: [名称] |" << "名称" << "北京某某" << 6 << "名称: 北京某 |";
    // The first placeholder is at the line's start and gets its own 6 columns. The later one gets
    // the full width of 10.
    QTest::newRow("every occurrence") << "[日期] 至 [日期]" << "日期" << "2024-03-01" << 10
                                      << "2024-0 至 2024-03-01";
    QTest::newRow("a value holding the placeholder") << "x [名] y" << "名" << "[名]" << 4 << "x [名] y";
    // The blanks around the placeholder are trimmed from the result.
    QTest::newRow("trimmed") << "   [当前日期]   " << "当前日期" << "2024-03-01" << 10 << "2024-03-01";
    QTest::newRow("other lines alone") << "  无  " << "当前日期" << "2024-03-01" << 10 << "  无  ";
}

void TestPrintLayouts::placeholders()
{
    QFETCH(QString, line);
    QFETCH(QString, caption);
    QFETCH(QString, value);
    QFETCH(int, width);
    QFETCH(QString, printed);
    QCOMPARE(fillPlaceholders(line, {PrintItem{caption, value, width}}), printed);
}

void TestPrintLayouts::placeholdersInRichTextKeepTheirFormat()
{
    QTextDocument d;
    // Each placeholder sits in its own bold or italic run. The checks below confirm that the
    // filled value keeps the format of that run.
    d.setHtml(QStringLiteral("<p>操作员: <b>[当前操作员]</b></p><p><i>[当前日期]</i> 止</p>"));
    fillPlaceholders(d, {PrintItem{QStringLiteral("当前操作员"), QStringLiteral("张三"), 12},
                         PrintItem{QStringLiteral("当前日期"), QStringLiteral("2024-03-01"), 10}});
    QCOMPARE(d.toPlainText(), QStringLiteral("操作员: 张三\n2024-03-01 止"));
    QTextCursor c(d.begin());
    // "操作员: " is five characters, so position 6 falls after the first character of the filled
    // value, and charFormat reports that character's format.
    c.setPosition(6);
    QVERIFY(c.charFormat().fontWeight() >= QFont::Bold);
    // One past the start of the second block, which is the first character of the value that
    // replaced the italic placeholder.
    c.setPosition(d.begin().next().position() + 1);
    QVERIFY(c.charFormat().fontItalic());
}

QTEST_MAIN(TestPrintLayouts)
#include "tst_print_layouts.moc"
