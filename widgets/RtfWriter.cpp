/*
 * Writes a QTextDocument as single-line RTF. The body is written first while fonts and colours are
 * collected into lists. Then the header with \fonttbl and \colortbl is built from those lists and
 * the body is appended. Each block becomes \pard, an alignment word and its fragments, ending in
 * \par. Each fragment's format is reduced to a RunFormat, and only properties that differ from the
 * previous run are written. Text is escaped with GBK bytes where possible, and every declared font
 * is given the GBK charset.
 */
#include "widgets/Rtf.h"

#include "widgets/TextCodecs.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <cmath>

namespace jxc::rtf {

namespace {

// GB2312 character set: the font is told to take GBK bytes.
constexpr int kChineseCharset = 134;

struct RunFormat {
    // An index into m_fonts, written as \fN.
    int font = 0;
    // The size in half points, as \fs expects.
    int halfPoints = 0;
    int colour = 0; // 0 = automatic
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

class Writer {
public:
    explicit Writer(const QTextDocument &document) : m_document(document) {}

    QByteArray run()
    {
        const QFont base = m_document.defaultFont();
        fontIndex(base.family()); // the document's font is always \f0

        QByteArray body;
        RunFormat current;
        current.halfPoints = halfPoints(base.pointSizeF());
        // The run format carries over between paragraphs; only the first run of the document
        // states every property.
        bool firstRunFormat = true;
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            body += "\\pard";
            body += alignmentWord(block.blockFormat().alignment());
            body += ' ';
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const RunFormat wanted = formatOf(fragment.charFormat(), base);
                body += formatChange(firstRunFormat ? unlike(wanted) : current, wanted);
                firstRunFormat = false;
                current = wanted;
                body += escaped(fragment.text());
            }
            // Every block, the last one too, ends with \par; the reader drops the empty paragraph
            // this leaves at the end.
            body += "\\par ";
        }

        // \deff0 names the document font at index 0; \ansicpg936 makes readers decode \'xx as GBK.
        QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl";
        for (int i = 0; i < m_fonts.size(); ++i) {
            // Every font takes GBK bytes: the text is Chinese whatever the font.
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset" + QByteArray::number(kChineseCharset);
            out += ' ' + escaped(m_fonts[i]) + ";}";
        }
        // The ';' right after \colortbl is entry 0, the automatic colour, which is why
        // colourIndex() returns indices from 1.
        out += "}{\\colortbl ;";
        for (const QColor &c : m_colours)
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
                   + QByteArray::number(c.blue()) + ';';
        out += "}\\uc1";
        out += body;
        out += '}';
        return out;
    }

private:
    static int halfPoints(qreal points)
    {
        // 10.5 pt gives 21. A size of 0 or less, as a pixel-sized font reports, becomes 18, that
        // is 9 pt.
        return points > 0 ? int(std::lround(points * 2)) : 18;
    }

    // A format differing from the given one in every property, so that the
    // first run states all of its own.
    static RunFormat unlike(const RunFormat &r)
    {
        // -1 is never a valid index or size, so font, size and colour always differ from the first
        // real run.
        return {-1, -1, -1, !r.bold, !r.italic, !r.underline};
    }

    static QByteArray alignmentWord(Qt::Alignment alignment)
    {
        // Tested in order, so centre wins over right and justify when several bits are set.
        if (alignment & Qt::AlignHCenter)
            return "\\qc";
        if (alignment & Qt::AlignRight)
            return "\\qr";
        if (alignment & Qt::AlignJustify)
            return "\\qj";
        return "\\ql";
    }

    RunFormat formatOf(const QTextCharFormat &format, const QFont &base)
    {
        RunFormat r;
        const QStringList families = format.fontFamilies().toStringList();
        // Only the first family is kept; a format with no family uses the document font.
        r.font = fontIndex(families.isEmpty() ? base.family() : families.first());
        const qreal size = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : base.pointSizeF();
        r.halfPoints = halfPoints(size);
        if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
            r.colour = colourIndex(format.foreground().color());
        // Properties the fragment does not set come from the document's default font; DemiBold or
        // heavier counts as bold.
        r.bold = format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() >= QFont::DemiBold : base.bold();
        r.italic = format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic() : base.italic();
        r.underline = format.hasProperty(QTextFormat::FontUnderline) || format.hasProperty(QTextFormat::TextUnderlineStyle)
                          ? format.fontUnderline()
                          : base.underline();
        return r;
    }

    static QByteArray formatChange(const RunFormat &from, const RunFormat &to)
    {
        QByteArray words;
        if (from.font != to.font)
            words += "\\f" + QByteArray::number(to.font);
        if (from.halfPoints != to.halfPoints)
            words += "\\fs" + QByteArray::number(to.halfPoints);
        if (from.colour != to.colour)
            words += "\\cf" + QByteArray::number(to.colour);
        if (from.bold != to.bold)
            words += to.bold ? "\\b" : "\\b0";
        if (from.italic != to.italic)
            words += to.italic ? "\\i" : "\\i0";
        if (from.underline != to.underline)
            words += to.underline ? "\\ul" : "\\ulnone";
        // A delimiting blank keeps following text from being read as part of the last word;
        // nothing is added when no property changed.
        if (!words.isEmpty())
            words += ' ';
        return words;
    }

    int fontIndex(const QString &family)
    {
        // Linear search; each family gets one index, in order of first use.
        const qsizetype i = m_fonts.indexOf(family);
        if (i >= 0)
            return int(i);
        m_fonts.append(family);
        return int(m_fonts.size() - 1);
    }

    int colourIndex(const QColor &colour)
    {
        const QColor rgb = colour.toRgb();
        for (qsizetype i = 0; i < m_colours.size(); ++i)
            if (m_colours[i].rgb() == rgb.rgb())
                return int(i + 1);
        m_colours.append(rgb);
        return int(m_colours.size());
    }

    // ASCII as is (with \ { } escaped); GBK characters as \'xx bytes; anything
    // else as \uN with "?" for readers that do not know \u.
    static QByteArray escaped(const QString &text)
    {
        QByteArray out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            const char16_t u = c.unicode();
            if (u == u'\\' || u == u'{' || u == u'}') {
                out += '\\';
                out += char(u);
            } else if (u == u'\t') {
                out += "\\tab ";
            } else if (u == QChar::LineSeparator) {
                out += "\\line ";
            } else if (u == QChar::Nbsp) {
                out += "\\~";
            } else if (u >= 0x20 && u < 0x80) {
                out += char(u);
            } else if (u < 0x20) {
                continue; // other control characters carry nothing printable
            } else {
                const QByteArray gbk = c.isSurrogate() ? QByteArray() : codecs::toGbk(QStringView(&c, 1));
                if (gbk.size() == 2 && gbk != "??") {
                    for (char b : gbk)
                        out += "\\'" + QByteArray::number(static_cast<unsigned char>(b), 16).rightJustified(2, '0');
                } else {
                    out += "\\u" + QByteArray::number(static_cast<qint16>(u)) + '?';
                }
            }
        }
        return out;
    }

    const QTextDocument &m_document;
    QStringList m_fonts;
    QList<QColor> m_colours;
};

} // namespace

QByteArray write(const QTextDocument &document)
{
    return Writer(document).run();
}

} // namespace jxc::rtf
