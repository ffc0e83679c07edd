// Where pages go: the PDF file (page size, page count, title, fonts, no half
// file on failure), the preview window (the same pages, painted on demand) and
// the Chinese fonts the layouts name.
#include "PrintFixture.h"

#include "printing/DataSetRows.h"
#include "printing/InitialLayout.h"
#include "printing/PagePainter.h"
#include "printing/PdfText.h"
#include "printing/PrintOutput.h"
#include "printing/ReportMetrics.h"
#include "printing/TfrmPreview.h"
#include "printing/TrptSetPrint.h"
#include "widgets/ChineseFonts.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>
#include <QTest>

using namespace jxc;
using namespace jxc::printing;
using namespace printtest;

namespace {

// Returns an empty array when the file cannot be opened. A missing PDF therefore yields no
// MediaBoxes and fails the page-count comparison instead of crashing.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The MediaBox of every page of a PDF, in points.
QList<QSizeF> mediaBoxes(const QByteArray &pdf)
{
    QList<QSizeF> out;
    // Width is x2 - x1 and height is y2 - y1, so a box that does not start at the origin still
    // gives its size. fromLatin1 maps each byte to one character, so binary streams do not disturb
    // the match.
    static const QRegularExpression box(QStringLiteral("/MediaBox \\[\\s*([-\\d.]+) ([-\\d.]+) ([-\\d.]+) ([-\\d.]+)\\s*\\]"));
    auto it = box.globalMatch(QString::fromLatin1(pdf));
    while (it.hasNext()) {
        const auto m = it.next();
        out << QSizeF(m.captured(3).toDouble() - m.captured(1).toDouble(), m.captured(4).toDouble() - m.captured(2).toDouble());
    }
    return out;
}

} // namespace

class TestPrintOutput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void pdfPagesAreThePreviewsPages_data();
    void pdfPagesAreThePreviewsPages();
    void pdfTitleAndEmbeddedFonts();
    void failedPdfLeavesNoFile();
    void proposedPdfName();
    void radicalsStandForTheirIdeographs_data();
    void radicalsStandForTheirIdeographs();
    void previewTurnsPagesPaintingOnlyTheOneInView();
    void chineseNamesResolveToInstalledFamilies_data();
    void chineseNamesResolveToInstalledFamilies();
    void fixtureTextsHaveGlyphs();
    void boldUsesTheBoldFace();
    void paintingDrawsTheTable();

private:
    // One temporary directory, shared by every test function, for the PDFs they write.
    QTemporaryDir m_out;
};

void TestPrintOutput::initTestCase()
{
    // The substitutes are installed once, before any test, because the later font checks resolve
    // Chinese names through them.
    fonts::installChineseSubstitutes();
    QVERIFY(m_out.isValid());
}

void TestPrintOutput::pdfPagesAreThePreviewsPages_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("length");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QSizeF>("points");
    // Sizes are in points, at 72 per inch. 241 mm is 241 / 25.4 × 72 ≈ 683.15, and 279.4 mm is
    // exactly 11 inches, or 792.
    QTest::newRow("continuous form 241 x 279.4") << "自定义" << 241.0 << 279.4 << false << QSizeF(683.15, 792.0);
    QTest::newRow("its half") << "自定义" << 241.0 << 139.7 << false << QSizeF(683.15, 396.0);
    // A4 is 297 × 210 mm, which gives 841.89 × 595.28 points with the long side across.
    QTest::newRow("A4 landscape") << "A4" << 0.0 << 0.0 << true << QSizeF(841.89, 595.28);
    // JIS B5 is 182 × 257 mm, which gives 515.91 × 728.5 points.
    QTest::newRow("B5 is JIS") << "B5" << 0.0 << 0.0 << false << QSizeF(515.91, 728.5);
}

void TestPrintOutput::pdfPagesAreThePreviewsPages()
{
    QFETCH(QString, paper);
    QFETCH(double, width);
    QFETCH(double, length);
    QFETCH(bool, landscape);
    QFETCH(QSizeF, points);
    PrintFixture f;
    PrintLayout l = fixtureLayout(f);
    l.pageSize = {paper, -1};
    l.pageWidth = width;
    l.pageLength = length;
    l.portrait = !landscape;
    l.landscape = landscape;
    const ReportPages pages = render(f, l);
    const QString path = m_out.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
    output::writePdf(pages, path);
    const QList<QSizeF> boxes = mediaBoxes(readAll(path));
    // There is one MediaBox per page, so the PDF has as many pages as the rendered report shown in
    // the preview.
    QCOMPARE(boxes.size(), pages.pageCount());
    for (const QSizeF &b : boxes) {
        // One point of slack absorbs the rounding of millimetre sizes.
        QVERIFY2(qAbs(b.width() - points.width()) <= 1 && qAbs(b.height() - points.height()) <= 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(b.width()).arg(b.height())));
    }
}

void TestPrintOutput::pdfTitleAndEmbeddedFonts()
{
    PrintFixture f;
    PrintLayout l = fixtureLayout(f);
    l.ym.print = true;
    const ReportPages pages = render(f, l);
    const QString path = m_out.filePath(QStringLiteral("title.pdf"));
    output::writePdf(pages, path);
    const QByteArray pdf = readAll(path);
    // The title is written as UTF-16 text: look for the layout name's bytes.
    QByteArray utf16;
    // Big-endian UTF-16, high byte first. The bytes are accepted raw or as upper- or lower-case
    // hex, because a PDF string may be written either way.
    for (QChar c : QStringLiteral("销售明细表"))
        utf16 += char(c.unicode() >> 8), utf16 += char(c.unicode() & 0xFF);
    QVERIFY(pdf.contains("/Title"));
    QVERIFY(pdf.contains(utf16) || pdf.contains(utf16.toHex().toUpper()) || pdf.contains(utf16.toHex()));
    QVERIFY(pdf.contains("NotoSerifCJK"));
    // Font subsets are embedded once for the whole file, not per page: the
    // regular and the bold face of the title.
    QVERIFY(pages.pageCount() > 2);
    QCOMPARE(pdf.count("/Type /FontDescriptor"), 2);
    QCOMPARE(pdf.count("/FontFile2 "), 2);
    // Copied or searched, the text is the printed one: ideographs, not the
    // radicals that share their glyphs, and digits after letters.
    QVERIFY(pdf.contains("<6587>")); // 文 of 文件夹
    // U+2F42 is the radical that shares 文's glyph, so it must not appear as a ToUnicode target.
    QVERIFY(!pdf.contains("<2F42>"));
    QVERIFY(pdf.contains("<0030>")); // the 0 of H001
}

void TestPrintOutput::failedPdfLeavesNoFile()
{
    PrintFixture f;
    const ReportPages pages = render(f, fixtureLayout(f));
    const QString missing = m_out.filePath(QStringLiteral("no such folder/a.pdf"));
    // The folder does not exist, so writing must throw std::runtime_error.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, output::writePdf(pages, missing));
    QVERIFY(!QFile::exists(missing));
    // Hidden files are listed too, so a leftover temporary file whose name starts with .jxc-pdf is
    // caught.
    const QStringList left = QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : left)
        QVERIFY2(!name.startsWith(QStringLiteral(".jxc-pdf")), qPrintable(name));
}

void TestPrintOutput::proposedPdfName()
{
    // The name is the title, a space, the ISO date and the .pdf suffix.
    QCOMPARE(output::proposedPdfName(QStringLiteral("销售明细表"), QDate(2024, 3, 1)),
             QStringLiteral("销售明细表 2024-03-01.pdf"));
}

void TestPrintOutput::radicalsStandForTheirIdeographs_data()
{
    QTest::addColumn<QString>("family");
    // drawn is the code point whose glyph is shown. read is the code point that preferredCharacter
    // must report for copying and search; when the two are equal, nothing changes.
    QTest::addColumn<int>("drawn");
    QTest::addColumn<int>("read");
    const QString serif = QStringLiteral("Noto Serif CJK SC");
    QTest::newRow("⽂ 文") << QString() << 0x2F42 << 0x6587;
    QTest::newRow("⽇ 日") << QString() << 0x2F47 << 0x65E5;
    QTest::newRow("⻆ 角 in the font") << serif << 0x2EC6 << 0x89D2;
    QTest::newRow("⼾ 户 in the font") << serif << 0x2F3E << 0x6237; // its decomposition is the traditional 戶
    QTest::newRow("戶 has a glyph of its own") << serif << 0x6236 << 0x6236;
    QTest::newRow("文 stays") << serif << 0x6587 << 0x6587;
    QTest::newRow("a letter stays") << serif << 0x0041 << 0x0041;
}

void TestPrintOutput::radicalsStandForTheirIdeographs()
{
    QFETCH(QString, family);
    QFETCH(int, drawn);
    QFETCH(int, read);
    QCOMPARE(int(pdftext::preferredCharacter(char16_t(drawn), family)), read);
    // There is nothing to mend when the drawn character is already the preferred one.
    if (drawn == read)
        return;
    // Mended in place: the code range stays, the character changes, the length does not.
    const QByteArray fontName = family.isEmpty() ? "QAAAAA+SomeFont" : "QAAAAA+NotoSerifCJKsc-Regular";
    // A minimal PDF with one font. Its ToUnicode stream maps codes 1 and 2 through an array and
    // code 3 on its own, and both of those entries target the drawn character.
    QByteArray pdf = "1 0 obj\n<< /Type /Font /BaseFont /" + fontName
                     + " /ToUnicode 2 0 R >>\nendobj\n2 0 obj\n<< /Length 90 >>\nstream\n1 beginbfrange\n<0001> <0002> [<"
                     + QByteArray::number(drawn, 16).toUpper().rightJustified(4, '0') + "> <0041>]\n<0003> <0003> <"
                     + QByteArray::number(drawn, 16).toUpper().rightJustified(4, '0') + ">\nendbfrange\nendstream\nendobj\n";
    // A PDF's cross-reference table records byte offsets, so the replacements must keep the file's
    // length.
    const qsizetype size = pdf.size();
    // Two replacements are expected: the array element and the single mapping.
    QCOMPARE(pdftext::mendToUnicodeMaps(pdf), 2);
    QCOMPARE(pdf.size(), size);
    const QByteArray want = QByteArray::number(read, 16).toUpper();
    QVERIFY(pdf.contains(QByteArray("<0001> <0002> [<" + want + "> <0041>]")));
    QVERIFY(pdf.contains(QByteArray("<0003> <0003> <" + want + ">")));
}

void TestPrintOutput::previewTurnsPagesPaintingOnlyTheOneInView()
{
    PrintFixture f;
    const ReportPages pages = render(f, fixtureLayout(f));
    // At least three pages, so PageUp from the last page lands on a page other than the first.
    QVERIFY(pages.pageCount() >= 3);
    TfrmPreview preview(pages);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QCOMPARE(preview.currentPage(), 0);
    // Each key is paired with the page expected after it. PageDown on the last page and PageUp on
    // the first leave the page unchanged.
    const std::pair<Qt::Key, int> keys[] = {{Qt::Key_PageDown, 1}, {Qt::Key_End, pages.pageCount() - 1},
                                            {Qt::Key_PageDown, pages.pageCount() - 1}, {Qt::Key_PageUp, pages.pageCount() - 2},
                                            {Qt::Key_Home, 0}, {Qt::Key_PageUp, 0}};
    for (const auto &[key, page] : keys) {
        QTest::keyClick(&preview, key);
        QCOMPARE(preview.currentPage(), page);
    }
    const auto *label = preview.findChild<QLabel *>(QStringLiteral("labPage"));
    // After Home, the label counts pages from 1.
    QCOMPARE(label->text(), QStringLiteral("第 1 页 / 共 %1 页").arg(pages.pageCount()));
    // Fit width: the page fills the view's width.
    QVERIFY(preview.pageView()->width() <= preview.findChild<QWidget *>(QStringLiteral("sbPages"))->width());
    preview.setZoom(200);
    // setZoom takes a percentage, so 200 gives a factor of 2.0.
    QCOMPARE(preview.zoomFactor(), 2.0);
    // Painting: a paint paints one page however many there are.
    const int before = preview.pageView()->paintCount();
    preview.pageView()->repaint();
    QCOMPARE(preview.pageView()->paintCount(), before + 1);
    QTest::keyClick(&preview, Qt::Key_Escape);
    QVERIFY(!preview.isVisible());
}

void TestPrintOutput::chineseNamesResolveToInstalledFamilies_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::newRow("宋体") << "宋体" << "Noto Serif CJK SC";
    QTest::newRow("新宋体") << "新宋体" << "Noto Serif CJK SC";
    QTest::newRow("SimSun") << "SimSun" << "Noto Serif CJK SC";
    QTest::newRow("黑体") << "黑体" << "Noto Sans CJK SC";
    QTest::newRow("SimHei") << "SimHei" << "Noto Sans CJK SC";
    QTest::newRow("微软雅黑") << "微软雅黑" << "Noto Sans CJK SC";
    // The expected family is whatever the substitutes give for 楷体, so this row holds whichever
    // font is installed.
    QTest::newRow("楷体_GB2312") << "楷体_GB2312" << fonts::substituteFor(QStringLiteral("楷体"));
}

void TestPrintOutput::chineseNamesResolveToInstalledFamilies()
{
    QFETCH(QString, name);
    QFETCH(QString, family);
    // QFontInfo reports the family actually matched, not the one that was asked for.
    QCOMPARE(QFontInfo(QFont(name, 11)).family(), family);
    QVERIFY(fonts::offeredFamilies().contains(name));
    QVERIFY(QFontDatabase::families().contains(fonts::substituteFor(QStringLiteral("楷体"))));
}

void TestPrintOutput::fixtureTextsHaveGlyphs()
{
    PrintFixture f;
    // Every text the fixture prints must have a glyph in the font that 宋体 resolves to. Spaces are
    // skipped below.
    QString texts = QStringLiteral("操作员: 打印日期 小计 合计 序号 ·第页 销售明细 编号品名规格单位数量单价金额含税金额");
    for (int i = 0; i < 10; ++i)
        texts += goodsName(i);
    const QRawFont raw = QRawFont::fromFont(metrics::fontOf(PanelSetting{QStringLiteral("宋体"), 11}));
    QCOMPARE(raw.familyName().toLower(), QStringLiteral("noto serif cjk sc"));
    for (QChar c : texts)
        if (!c.isSpace())
            QVERIFY2(raw.supportsCharacter(c), qPrintable(QString(c)));
}

void TestPrintOutput::boldUsesTheBoldFace()
{
    QFont bold = metrics::fontOf(PanelSetting{QStringLiteral("宋体"), 18, 0, true});
    const QRawFont raw = QRawFont::fromFont(bold);
    // The raw font must be a real bold face, not the regular face emboldened.
    QCOMPARE(raw.weight(), int(QFont::Bold));
    QCOMPARE(raw.styleName(), QStringLiteral("Bold"));
}

void TestPrintOutput::paintingDrawsTheTable()
{
    // Painted at 96 dpi, the first row's top line lies where the page list puts it.
    PrintFixture f;
    const ReportPages pages = render(f, fixtureLayout(f));
    // The image is page-sized in pixels. 3780 dots per metre is 96 dpi, since 3780 × 0.0254 ≈ 96.
    QImage image(pages.pageWidth, pages.pageHeight, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    {
        // The painter is scoped so it finishes before any pixel is read.
        QPainter p(&image);
        paintPage(pages, 0, p);
    }
    PlacedBand titles;
    // If the first page has more than one column-titles band, the last one found is kept.
    for (const PlacedBand &b : pages.pages.first().bands)
        if (b.kind == PlacedBand::ColumnTitles)
            titles = b;
    // x is the middle of the first column, away from the vertical lines.
    const int x = titles.x + pages.columns.first().width / 2;
    QCOMPARE(image.pixelColor(x, titles.y), QColor(Qt::black));
    QCOMPARE(image.pixelColor(x, titles.y + pages.titles.height), QColor(Qt::black)); // shared with the first row
    // Two pixels below the top line lies the table's left edge line.
    QCOMPARE(image.pixelColor(titles.x, titles.y + 2), QColor(Qt::black));
    const int shared = titles.x + pages.columns[1].x; // the first column's right line is the second's left
    QCOMPARE(image.pixelColor(shared, titles.y + 2), QColor(Qt::black));
    // Lines are one pixel wide, so the pixels on both sides are white.
    QCOMPARE(image.pixelColor(shared - 1, titles.y + 2), QColor(Qt::white));
    QCOMPARE(image.pixelColor(shared + 1, titles.y + 2), QColor(Qt::white));
}

QTEST_MAIN(TestPrintOutput)
#include "tst_print_output.moc"
