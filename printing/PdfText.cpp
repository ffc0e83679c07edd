/*
 * Rewrites the ToUnicode maps of a written PDF so that copied text reads as the intended
 * characters. mendToUnicodeMaps finds each map, learns its font from the referring dictionary, and
 * passes every target code point to preferredCharacter. That function looks the code point up in a
 * per-family table built once from the font's glyphs, and otherwise falls back to a radical's
 * single-ideograph decomposition. Characters are ranked GB 2312 first, other ideographs next and
 * radicals last.
 */
#include "printing/PdfText.h"

#include "widgets/TextCodecs.h"

#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QRegularExpression>

namespace jxc::printing::pdftext {

namespace {

bool isRadical(char16_t c)
{
    return c >= 0x2E80 && c <= 0x2FDF;
}

bool isIdeograph(char16_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF);
}

// Hanzi of GB 2312: GBK lead byte 0xB0-0xF7, trail byte 0xA1-0xFE.
bool isGb2312(char16_t c)
{
    const QByteArray b = codecs::toGbk(QString(QChar(c)));
    // Converts the one character to GBK and tests its two bytes against the ranges above; any
    // result that is not two bytes is not GB 2312.
    return b.size() == 2 && uchar(b[0]) >= 0xB0 && uchar(b[0]) <= 0xF7 && uchar(b[1]) >= 0xA1;
}

int rank(char16_t c)
{
    // Lower ranks win: 0 for GB 2312, 1 for other ideographs, 2 for anything else in the scanned
    // ranges and 3 for radicals.
    return isGb2312(c) ? 0 : isIdeograph(c) ? 1 : isRadical(c) ? 3 : 2;
}

// For one font: the preferred character of every code point whose glyph it
// shares with others.
QHash<char16_t, char16_t> preferencesOf(const QString &family)
{
    QHash<char16_t, char16_t> out;
    const QRawFont font = QRawFont::fromFont(QFont(family));
    // A family Qt cannot load gives an empty table, so only the radical rule applies.
    if (!font.isValid())
        return out;
    QString all;
    for (char32_t c = 0x2E80; c <= 0x9FFF; ++c)
        all += QChar(char16_t(c));
    for (char32_t c = 0xF900; c <= 0xFAFF; ++c)
        all += QChar(char16_t(c));
    // No code point in these ranges is a surrogate, so glyph i is taken as the glyph of character
    // i.
    const QList<quint32> glyphs = font.glyphIndexesForString(all);
    QHash<quint32, char16_t> best;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        // Glyph 0 means the font lacks the character.
        if (glyphs[i] == 0)
            continue;
        const char16_t c = all.at(i).unicode();
        const auto it = best.find(glyphs[i]);
        // Only a strictly better rank replaces the kept character, so among equals the lowest code
        // point stays.
        if (it == best.end())
            best.insert(glyphs[i], c);
        else if (rank(c) < rank(*it))
            *it = c;
    }
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const char16_t c = all.at(i).unicode();
        const char16_t b = best.value(glyphs[i], c);
        // A character is mapped only when its glyph's best character is a different one.
        if (glyphs[i] != 0 && b != c)
            out.insert(c, b);
    }
    return out;
}

// The family of our substitution table a PDF font name belongs to.
QString familyOfFontName(const QString &baseFont)
{
    if (baseFont.contains(QLatin1String("NotoSerifCJK"), Qt::CaseInsensitive))
        return QStringLiteral("Noto Serif CJK SC");
    if (baseFont.contains(QLatin1String("NotoSansCJK"), Qt::CaseInsensitive))
        return QStringLiteral("Noto Sans CJK SC");
    return {};
}

} // namespace

char16_t preferredCharacter(char16_t c, const QString &family)
{
    if (!family.isEmpty()) {
        // Each family's table is built on its first use and kept for the rest of the run.
        static QHash<QString, QHash<char16_t, char16_t>> cache;
        auto it = cache.find(family);
        if (it == cache.end())
            it = cache.insert(family, preferencesOf(family));
        if (const auto p = it->constFind(c); p != it->cend())
            return *p;
    }
    if (isRadical(c)) {
        const QString d = QChar(c).decomposition();
        if (d.size() == 1 && isIdeograph(d.at(0).unicode()))
            return d.at(0).unicode();
    }
    return c;
}

int mendToUnicodeMaps(QByteArray &pdf)
{
    static const QRegularExpression reference(QStringLiteral("/ToUnicode (\\d+) 0 R"));
    static const QRegularExpression baseFont(QStringLiteral("/BaseFont /([^\\s/>]+)"));
    static const QRegularExpression entry(QStringLiteral("<([0-9A-Fa-f]{4})>"));
    // Latin-1 turns each byte into one character, so offsets in text are byte offsets in pdf.
    // Replacements keep their length, so those offsets stay valid after each edit.
    const QString text = QString::fromLatin1(pdf);
    int mended = 0;
    for (auto refs = reference.globalMatch(text); refs.hasNext();) {
        const auto ref = refs.next();
        // The font dictionary that names the map says which font it is for.
        const qsizetype dictionary = text.lastIndexOf(QStringLiteral(" obj"), ref.capturedStart());
        const auto font = baseFont.match(QStringView(text).mid(dictionary, ref.capturedStart() - dictionary));
        const QString family = font.hasMatch() ? familyOfFontName(font.captured(1)) : QString();

        // The map object is found by its number at the start of a line; its entries lie between
        // beginbf and endstream.
        const qsizetype start = text.indexOf(QLatin1Char('\n') + ref.captured(1) + QStringLiteral(" 0 obj"));
        const qsizetype begin = start < 0 ? -1 : text.indexOf(QStringLiteral("beginbf"), start);
        const qsizetype end = begin < 0 ? -1 : text.indexOf(QStringLiteral("endstream"), begin);
        if (end < 0)
            continue;
        // Entries "<code> <code> <unicode>" and "<code> <code> [<unicode> ...]": the
        // code ranges are left alone, only the characters change.
        const QStringView map = QStringView(text).mid(begin, end - begin);
        for (qsizetype line = 0; line < map.size();) {
            qsizetype next = map.indexOf(u'\n', line);
            if (next < 0)
                next = map.size();
            const QStringView row = map.mid(line, next - line);
            int field = 0;
            for (auto m = entry.globalMatch(row); m.hasNext(); ++field) {
                const auto hit = m.next();
                // The first two codes of an entry are the source range and stay as they are.
                if (field < 2)
                    continue;
                const char16_t c = char16_t(hit.captured(1).toUShort(nullptr, 16));
                const char16_t better = preferredCharacter(c, family);
                if (better == c)
                    continue;
                // The new code is written as four upper-case hex digits padded with zeros, so
                // 0x4E0 becomes 04E0.
                pdf.replace(begin + line + hit.capturedStart(1), 4,
                            QByteArray::number(better, 16).toUpper().rightJustified(4, '0'));
                ++mended;
            }
            line = next + 1;
        }
    }
    return mended;
}

} // namespace jxc::printing::pdftext
