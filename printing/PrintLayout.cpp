/*
 * Implements the layout helpers: the fixed-width column entries, the drop-down item lists and the
 * parsing of line spacings.
 */
#include "printing/PrintLayout.h"

#include "data/Gbk.h"

namespace jxc::printing::columnentry {

QString make(const QString &caption, const QString &fieldName)
{
    const QString cut = data::Gbk::cut(caption, kCaptionBytes);
    // Pads the cut caption with spaces to exactly 50 GBK bytes, so a 4-byte caption gets 46 blanks
    // before the field name.
    return cut + QString(kCaptionBytes - data::Gbk::byteLength(cut), QLatin1Char(' ')) + fieldName;
}

QString fieldName(const QString &entry)
{
    // The field name is whatever follows the caption part's characters, with its blanks trimmed.
    return entry.mid(data::Gbk::cut(entry, kCaptionBytes).size()).trimmed();
}

QString caption(const QString &entry)
{
    return data::Gbk::cut(entry, kCaptionBytes).trimmed();
}

} // namespace jxc::printing::columnentry

namespace jxc::printing {

namespace choices {
QStringList lines()
{
    return {QStringLiteral("四周画线"), QStringLiteral("上下画线"), QStringLiteral("左右画线"), QStringLiteral("不画线")};
}

QStringList pageNumberFormats()
{
    return {QStringLiteral("·[X]·"), QStringLiteral("-[X]-"), QStringLiteral("第[X]页"),
            QStringLiteral("Page:[X]"), QStringLiteral("[X]"), QStringLiteral("不打印")};
}
} // namespace choices

QString effectiveText(const ComboSetting &combo, const QStringList &items)
{
    // An index outside the items, such as -1, falls back to the typed text.
    return combo.itemIndex >= 0 && combo.itemIndex < items.size() ? items[combo.itemIndex] : combo.text;
}

double spacingValue(const QString &text)
{
    QString t = text;
    // Blanks of the mask are dropped, so " .5" reads 0.5 and "1. " reads 1; zero and negative
    // values give 0.
    t.remove(u' ');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && v > 0 ? v : 0;
}

} // namespace jxc::printing
