/*
 * Maps the Chinese font names in kTable onto three kinds (serif, sans, and a Kai family found at
 * run time), registers them once as QFont substitutions, and answers lookups and font lists from
 * the same table, so that drawing and listing agree.
 */
#include "widgets/ChineseFonts.h"

#include <QFont>
#include <QFontDatabase>

#include <algorithm>

namespace jxc::fonts {

namespace {

const QString kSerif = QStringLiteral("Noto Serif CJK SC");
const QString kSans = QStringLiteral("Noto Sans CJK SC");

// A Kai (regular script) family when one is installed; the serif one otherwise.
QString kaiFamily()
{
    const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    for (const QString &f : families)
        if (f.contains(QLatin1String("Kai"), Qt::CaseInsensitive) || f.contains(QStringLiteral("楷")))
            return f;
    return kSerif;
}

struct Substitute {
    const char *name;
    int family; // 0 serif, 1 sans, 2 Kai
};

const Substitute kTable[] = {
    {"宋体", 0}, {"新宋体", 0}, {"SimSun", 0}, {"黑体", 1}, {"SimHei", 1}, {"微软雅黑", 1}, {"楷体_GB2312", 2}, {"楷体", 2},
};

QString familyOf(int kind)
{
    // A function-local static, so the font database is searched for a Kai family only once, on
    // first use, and that answer is kept for the process.
    static const QString kai = kaiFamily();
    return kind == 0 ? kSerif : kind == 1 ? kSans : kai;
}

} // namespace

void installChineseSubstitutes()
{
    // The flag makes every call after the first return at once.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (const Substitute &s : kTable)
        QFont::insertSubstitution(QString::fromUtf8(s.name), familyOf(s.family));
}

QString substituteFor(const QString &name)
{
    for (const Substitute &s : kTable)
        if (name.compare(QString::fromUtf8(s.name), Qt::CaseInsensitive) == 0)
            return familyOf(s.family);
    return name;
}

QStringList offeredFamilies()
{
    QStringList out = QFontDatabase::families();
    for (const Substitute &s : kTable)
        out << QString::fromUtf8(s.name);
    // Table names that are also installed families would otherwise appear twice; sorting uses
    // localeAwareCompare rather than code-point order.
    out.removeDuplicates();
    std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
    return out;
}

} // namespace jxc::fonts
