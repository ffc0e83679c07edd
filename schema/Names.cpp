/*
 * Compares a name with an ASCII literal, folding A to Z in place and deferring to Qt's case-blind
 * compare at the first non-ASCII character.
 */
#include "schema/Names.h"

#include <QString>

namespace jxc::schema {

bool sameName(QStringView name, const char *ascii)
{
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = name[i].unicode();
        if (c >= 0x80)
            return name.compare(QLatin1StringView(ascii), Qt::CaseInsensitive) == 0; // folding beyond ASCII
        const char a = ascii[i];
        if (a == 0)
            return false; // the name is longer
        const auto lower = [](char16_t x) { return x >= u'A' && x <= u'Z' ? char16_t(x + 32) : x; };
        if (lower(c) != lower(char16_t(static_cast<unsigned char>(a))))
            return false;
    }
    // Equal only if the literal ends here too: "KH" fails against "KHYH".
    return ascii[n] == 0;
}

} // namespace jxc::schema
