#include "data/Gbk.h"


namespace jxc::data::Gbk {

int charByteLength(char32_t codePoint)
{
    if (codePoint < 0x80)
        return 1;
    return codePoint > 0xFFFF ? 4 : 2;
}

namespace {

// The code point at i and how many UTF-16 units it takes.
char32_t codePointAt(QStringView text, qsizetype i, int *units)
{
    const QChar c = text[i];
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
    int bytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        int units = 1;
        bytes += charByteLength(codePointAt(text, i, &units));
        i += units;
    }
    return bytes;
}

QString cut(const QString &text, int maxBytes)
{
    if (maxBytes <= 0)
        return text;
    int bytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        int units = 1;
        bytes += charByteLength(codePointAt(text, i, &units));
        if (bytes > maxBytes)
            return text.left(i);
        i += units;
    }
    return text;
}

} // namespace jxc::data::Gbk
