/*
 * Converts between strings and GBK bytes through one QTextCodec, which is looked up once and kept
 * in a function-local static. It also checks bytes for well-formed UTF-8 by reading each lead byte
 * and then its continuation bytes.
 */
#include "widgets/TextCodecs.h"

#include <QTextCodec>

namespace jxc::codecs {

namespace {
QTextCodec *gbk()
{
    static QTextCodec *codec = QTextCodec::codecForName("GBK");
    Q_ASSERT(codec);
    return codec;
}

} // namespace

QByteArray toGbk(QStringView text)
{
    return gbk()->fromUnicode(text);
}

QString fromGbk(QByteArrayView bytes)
{
    return gbk()->toUnicode(bytes.data(), int(bytes.size()));
}

bool isValidUtf8(QByteArrayView bytes)
{
    int i = 0;
    const int n = int(bytes.size());
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        int follow = 0;
        // Lead bytes 0xC0, 0xC1 and 0xF5 to 0xFF are rejected, and so is a continuation byte 0x80
        // to 0xBF standing where a lead byte is expected.
        if (c < 0x80)
            follow = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            follow = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            follow = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            follow = 3;
        else
            return false;
        // A lead byte needing follow more bytes must have them all before the end; e.g. 0xE4 at i
        // = n - 2 needs index n, so the check fails.
        if (follow > 0 && i + follow >= n)
            return false;
        const auto second = follow > 0 ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        // Overlong forms, UTF-16 surrogates and code points above U+10FFFF.
        if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second >= 0xA0)
            || (c == 0xF0 && second < 0x90) || (c == 0xF4 && second >= 0x90))
            return false;
        for (int k = 1; k <= follow; ++k) {
            const auto d = static_cast<unsigned char>(bytes[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
        }
        i += follow + 1;
    }
    return true;
}

} // namespace jxc::codecs
