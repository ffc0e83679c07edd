/*
 * Measures and trims text by its byte width in the GBK code page. Per-character widths come from
 * schema::gbkCharBytes and whole-string widths from schema::gbkByteLength. cut walks the string by
 * code point, so a surrogate pair is never split.
 */
#include "data/Gbk.h"

#include "schema/GbkWidth.h"


namespace jxc::data::Gbk {

int charByteLength(char32_t codePoint)
{
    return schema::gbkCharBytes(codePoint);
}

namespace {

// The code point at i and how many UTF-16 units it takes.
char32_t codePointAt(QStringView text, qsizetype i, int *units)
{
    const QChar c = text[i];
    // A lone surrogate counts as a one-unit code point of its own.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    *units = 1;
    return c.unicode();
}

} // namespace

int byteLength(QStringView text)
{
    return schema::gbkByteLength(text);
}

QString cut(const QString &text, int maxBytes)
{
    // A limit of zero or less means no limit.
    if (maxBytes <= 0)
        return text;
    int bytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        int units = 1;
        bytes += charByteLength(codePointAt(text, i, &units));
        // Stops before the character that would overflow, keeping every character before it.
        if (bytes > maxBytes)
            return text.left(i);
        i += units;
    }
    return text;
}

} // namespace jxc::data::Gbk
