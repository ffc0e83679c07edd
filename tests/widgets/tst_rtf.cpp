// Rich text of the print layouts: what we write reads back the same, and what a
// rich edit control writes reads as the user saw it.
#include "widgets/Rtf.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

namespace {

// One run of text as the user sees it.
struct Run {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // Comparing every field makes two runs equal only when both their text and their full format
    // match.
    qreal points = 0;  // 0: the document's size
    QColor colour;     // invalid: automatic
    QString family;    // empty: the document's font
    bool operator==(const Run &o) const
    {
        return text == o.text && bold == o.bold && italic == o.italic && underline == o.underline
               && points == o.points && colour == o.colour && family == o.family;
    }
};

struct Paragraph {
    Qt::Alignment alignment = Qt::AlignLeft;
    QList<Run> runs;
    bool operator==(const Paragraph &o) const { return alignment == o.alignment && runs == o.runs; }
};

using Paragraphs = QList<Paragraph>;

// QCOMPARE prints strings on failure but not these structs, so the tests compare this text form; a
// centred bold run reads e.g. "[align 4]{北京某某商贸有限公司 b1 i0 u0 18pt auto 宋体}".
QString describe(const Paragraphs &ps)
{
    QString s;
    for (const Paragraph &p : ps) {
        s += QString("[align %1]").arg(int(p.alignment));
        for (const Run &r : p.runs)
            s += QString("{%1 b%2 i%3 u%4 %5pt %6 %7}")
                     .arg(r.text)
                     .arg(r.bold)
                     .arg(r.italic)
                     .arg(r.underline)
                     .arg(r.points)
                     .arg(r.colour.isValid() ? r.colour.name() : "auto", r.family);
        s += "\n";
    }
    return s;
}

// Converts a document into the same shape that build takes, so written, read and expected
// documents can all be compared as Paragraphs.
Paragraphs paragraphsOf(const QTextDocument &doc)
{
    Paragraphs out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        Paragraph p;
        p.alignment = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        // A block with no alignment set counts as left, so it equals a paragraph built with an
        // explicit AlignLeft.
        if (p.alignment == Qt::AlignLeading || p.alignment == Qt::Alignment())
            p.alignment = Qt::AlignLeft;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            Run r;
            r.text = it.fragment().text();
            // Any weight from DemiBold (600) up counts as bold.
            r.bold = f.fontWeight() >= QFont::DemiBold;
            r.italic = f.fontItalic();
            r.underline = f.fontUnderline();
            r.points = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : doc.defaultFont().pointSizeF();
            // No foreground brush means automatic colour, and the colour is left invalid, matching
            // build, which sets a foreground only for a valid colour.
            if (f.foreground().style() != Qt::NoBrush)
                r.colour = f.foreground().color();
            const QStringList families = f.fontFamilies().toStringList();
            r.family = families.isEmpty() ? doc.defaultFont().family() : families.first();
            // The candidate takes the last run's text so that only the formats are compared.
            if (!p.runs.isEmpty() && p.runs.back() == Run{p.runs.back().text, r.bold, r.italic, r.underline, r.points,
                                                              r.colour, r.family})
                p.runs.back().text += r.text; // equal formats split by Qt join again
            else
                p.runs.append(r);
        }
        out.append(p);
    }
    return out;
}

// Sets a 9-point default font; every run then sets weight, italic, underline, size and family
// explicitly, so a document that is read back must reproduce each of them.
void build(QTextDocument &doc, const Paragraphs &ps)
{
    QFont base("Noto Sans CJK SC");
    base.setPointSize(9);
    doc.setDefaultFont(base);
    QTextCursor c(&doc);
    bool first = true;
    for (const Paragraph &p : ps) {
        QTextBlockFormat bf;
        bf.setAlignment(p.alignment);
        // The document already has one empty block; the first paragraph reuses it rather than
        // inserting, otherwise an extra empty paragraph would lead.
        if (first)
            c.setBlockFormat(bf);
        else
            c.insertBlock(bf);
        first = false;
        for (const Run &r : p.runs) {
            QTextCharFormat f;
            f.setFontWeight(r.bold ? QFont::Bold : QFont::Normal);
            f.setFontItalic(r.italic);
            f.setFontUnderline(r.underline);
            f.setFontPointSize(r.points);
            if (r.colour.isValid())
                f.setForeground(r.colour);
            f.setFontFamilies(QStringList{r.family});
            c.insertText(r.text, f);
        }
    }
}

const QString kSong = QStringLiteral("宋体");
const QString kBase = QStringLiteral("Noto Sans CJK SC");

} // namespace

Q_DECLARE_METATYPE(Paragraphs)

class TestRtf : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<Paragraphs>("paragraphs");
        QTest::newRow("title: centred, bold, 18") << Paragraphs{
            {Qt::AlignHCenter, {{"北京某某商贸有限公司", true, false, false, 18, {}, kSong}}}};
        QTest::newRow("table foot with placeholders") << Paragraphs{
            {Qt::AlignLeft, {{"操作员: [当前操作员]    打印日期: [当前日期]", false, false, false, 11, {}, kSong}}}};
        QTest::newRow("mixed runs and colours") << Paragraphs{
            {Qt::AlignRight,
             {{"红色", false, false, false, 12, QColor(255, 0, 0), kSong},
              {" italic ", false, true, false, 12, QColor(0, 0, 255), kBase},
              {"下划线", true, true, true, 10.5, {}, kSong}}}};
        QTest::newRow("several paragraphs, an empty one between") << Paragraphs{
            {Qt::AlignLeft, {{"第一行", false, false, false, 9, {}, kBase}}},
            {Qt::AlignLeft, {}},
            {Qt::AlignHCenter, {{"third", false, false, false, 9, {}, kBase}}}};
        // A backslash, braces and a tab must be escaped, and the Hangul and euro characters have
        // no GBK bytes.
        QTest::newRow("RTF specials and characters outside GBK") << Paragraphs{
            {Qt::AlignLeft, {{"a\\b{c}d\t한글 €", false, false, false, 9, {}, kBase}}}};
        // A trailing empty paragraph must survive as its own block.
        QTest::newRow("ends with an empty paragraph") << Paragraphs{
            {Qt::AlignLeft, {{"x", false, false, false, 9, {}, kBase}}}, {Qt::AlignLeft, {}}};
    }

    void roundTrip()
    {
        QFETCH(Paragraphs, paragraphs);
        QTextDocument original;
        build(original, paragraphs);
        const QByteArray rtf = jxc::rtf::write(original);
        // IniFile::writeString drops CR and LF, as lineBreaksNeverSplitAValue shows, so any line
        // break in the stored layout would be lost.
        QVERIFY2(!rtf.contains('\n') && !rtf.contains('\r'), "stored joined, so it must not need line breaks");

        QTextDocument back;
        jxc::rtf::read(rtf, &back);
        QCOMPARE(describe(paragraphsOf(back)), describe(paragraphsOf(original)));
        QCOMPARE(back.toPlainText(), original.toPlainText());
        // Writing is deterministic: reading and writing again reproduces the same bytes.
        QCOMPARE(jxc::rtf::write(back), rtf); // equal documents, equal bytes
    }

    // What a common rich edit control streams out for a page header: code page
    // 936, a GB2312 font named in GBK bytes, a colour table with the automatic
    // colour first, a \* destination, \uN with its fallback, CRLF line breaks
    // between control words.
    void readsRichEditOutput()
    {
        const QByteArray sample =
            "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052"
            "{\\fonttbl{\\f0\\fnil\\fprq2\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f1\\fswiss\\fcharset0 Arial;}}\r\n"
            "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
            "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\qc\\lang2052\\b\\f0\\fs36 "
            "\\'b9\\'ab\\'cb\\'be\\'c3\\'fb\\'b3\\'c6\\par\r\n"
            "\\pard\\cf1\\b0\\fs22 \\'d6\\'c6\\'b1\\'ed\\'c8\\'cb: \\cf2\\i\\u8364?\\i0\\cf0\\ul Arial\\ulnone\\par\r\n"
            "\\pard\\qr\\f1\\fs20 right \\{x\\}\\par\r\n"
            "}\r\n";
        QTextDocument doc;
        jxc::rtf::read(sample, &doc);

        const Paragraphs expected{
            {Qt::AlignHCenter, {{"公司名称", true, false, false, 18, {}, kSong}}},
            {Qt::AlignLeft,
             {{"制表人: ", false, false, false, 11, QColor(255, 0, 0), kSong},
              {QString(QChar(0x20AC)), false, true, false, 11, QColor(0, 0, 255), kSong},
              {"Arial", false, false, true, 11, {}, kSong}}},
            {Qt::AlignRight, {{"right {x}", false, false, false, 10, {}, "Arial"}}}};
        QCOMPARE(describe(paragraphsOf(doc)), describe(expected));
        // Paragraphs are joined with a single line feed, and none follows the last one.
        QCOMPARE(doc.toPlainText(), QString("公司名称\n制表人: €Arial\nright {x}"));
    }

    // Smaller pieces other writers use: formatting scoped by groups, \line,
    // \tab, \uc0, GBK bytes in a font of character set 0, destinations to skip.
    void readsOtherWriters_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("boldText");
        QTest::newRow("group scopes bold") << QByteArray("{\\rtf1 {\\b bold} plain}") << "bold plain" << "bold";
        // \line breaks the line, not the paragraph (plain text shows both as a line feed)
        QTest::newRow("line and tab") << QByteArray("{\\rtf1 a\\line b\\tab c}") << "a\nb\tc" << "";
        QTest::newRow("uc0: no fallback") << QByteArray("{\\rtf1\\uc0 \\u20013\\u25991 }") << "中文" << "";
        QTest::newRow("negative \\u") << QByteArray("{\\rtf1 \\u-3913?}") << QString(QChar(0xF0B7)) << "";
        // The \ansicpg936 code page decides the decoding even though the font declares character
        // set 0.
        QTest::newRow("GBK under ansicpg936, charset 0")
            << QByteArray("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\\f0 \\'b1\\'b1\\'be\\'a9}")
            << "北京" << "";
        // Groups marked \*, \info, \pict and \stylesheet add no text, so only "ok" remains.
        QTest::newRow("skipped destinations")
            << QByteArray("{\\rtf1{\\*\\unknown x}{\\info{\\title t}}{\\pict 0a0b}{\\stylesheet{\\s0 Normal;}}ok}") << "ok" << "";
    }

    void readsOtherWriters()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QFETCH(QString, boldText);
        QTextDocument doc;
        jxc::rtf::read(rtf, &doc);
        QCOMPARE(doc.toPlainText(), text);
        // One block for every row, so neither \line nor \tab may start a new paragraph.
        QCOMPARE(doc.blockCount(), 1);
        QString bold;
        for (const Paragraph &p : paragraphsOf(doc))
            for (const Run &r : p.runs)
                if (r.bold)
                    bold += r.text;
        QCOMPARE(bold, boldText);
    }

    void plainTextIsNotRtf()
    {
        QTextDocument doc;
        // Input with no RTF header is taken as plain text, brackets included.
        jxc::rtf::read("操作员: [当前操作员]", &doc);
        QCOMPARE(doc.toPlainText(), QString("操作员: [当前操作员]"));
    }
};

// QTEST_MAIN provides the GUI application object that QFont and QTextDocument layout need.
QTEST_MAIN(TestRtf)
#include "tst_rtf.moc"
