/*
 * Counts a text's GBK bytes by walking its UTF-16 units and joining each valid surrogate pair into
 * one four-byte character; "a中" gives 1 + 2 = 3, and a lone surrogate counts two.
 */
#include "schema/GbkWidth.h"

namespace jxc::schema {

int gbkCharBytes(char32_t codePoint)
{
    if (codePoint < 0x80)
        return 1;
    return codePoint > 0xFFFF ? 4 : 2;
}

int gbkByteLength(QStringView text)
{
    int bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            bytes += gbkCharBytes(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            bytes += gbkCharBytes(c.unicode());
        }
    }
    return bytes;
}

} // namespace jxc::schema
