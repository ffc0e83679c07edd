#include "printing/PdfText.h"

#include "widgets/ChineseFonts.h"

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

// Radicals of the supplement block have no decomposition: the ideograph the
// CJK font draws with the same glyph stands for them.
QHash<char16_t, char16_t> supplementIdeographs()
{
    QHash<char16_t, char16_t> out;
    const QRawFont font = QRawFont::fromFont(QFont(fonts::substituteFor(QStringLiteral("宋体"))));
    if (!font.isValid())
        return out;
    QHash<quint32, char16_t> radicalOfGlyph;
    for (char16_t r = 0x2E80; r <= 0x2EFF; ++r) {
        const QList<quint32> g = font.glyphIndexesForString(QString(QChar(r)));
        if (!g.isEmpty() && g.first() != 0)
            radicalOfGlyph.insert(g.first(), r);
    }
    QString ideographs;
    for (char16_t c = 0x4E00; c <= 0x9FFF; ++c)
        ideographs += QChar(c);
    const QList<quint32> glyphs = font.glyphIndexesForString(ideographs);
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const auto it = radicalOfGlyph.constFind(glyphs[i]);
        if (it != radicalOfGlyph.cend() && !out.contains(*it))
            out.insert(*it, char16_t(0x4E00 + i));
    }
    return out;
}

} // namespace

char16_t ideographOf(char16_t radical)
{
    if (!isRadical(radical))
        return 0;
    const QString d = QChar(radical).decomposition();
    if (d.size() == 1 && !isRadical(d.at(0).unicode()))
        return d.at(0).unicode();
    static const QHash<char16_t, char16_t> supplement = supplementIdeographs();
    return supplement.value(radical, 0);
}

int mendToUnicodeMaps(QByteArray &pdf)
{
    static const QRegularExpression reference(QStringLiteral("/ToUnicode (\\d+) 0 R"));
    static const QRegularExpression radical(QStringLiteral("<(2[EF][0-9A-Fa-f]{2})>"));
    const QString text = QString::fromLatin1(pdf);
    int mended = 0;
    for (auto refs = reference.globalMatch(text); refs.hasNext();) {
        const QString object = QLatin1Char('\n') + refs.next().captured(1) + QStringLiteral(" 0 obj");
        const qsizetype start = text.indexOf(object);
        const qsizetype begin = start < 0 ? -1 : text.indexOf(QStringLiteral("stream"), start);
        const qsizetype end = begin < 0 ? -1 : text.indexOf(QStringLiteral("endstream"), begin);
        if (end < 0)
            continue;
        for (auto m = radical.globalMatch(QStringView(text).mid(begin, end - begin)); m.hasNext();) {
            const auto hit = m.next();
            const char16_t ideograph = ideographOf(char16_t(hit.captured(1).toUShort(nullptr, 16)));
            if (!ideograph)
                continue;
            const QByteArray replacement = QByteArray::number(ideograph, 16).toUpper().rightJustified(4, '0');
            pdf.replace(begin + hit.capturedStart(1), 4, replacement);
            ++mended;
        }
    }
    return mended;
}

} // namespace jxc::printing::pdftext
