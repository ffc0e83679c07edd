/*
 * Holds display converters that turn a field's stored value into shown text, plus a lookup that
 * hands them out by name as GetTextHandlers. Coded values go through pick, and flags go through
 * yesNo, where null reads as false and shows the second label. Only ZeroToEmpty and NSLGetText
 * take displayText into account.
 */
#include "data/DisplayConverters.h"

#include "data/DataSet.h"
#include "data/Formatter.h"

#include <QHash>

namespace jxc::data {

namespace {

QString pick(const Field &field, std::initializer_list<const char *> texts)
{
    if (field.isNull())
        return QString();
    const qint64 v = field.asInteger();
    // Values run from 1, so with five labels the value 2 shows the second label, while 0, 6 or
    // null show empty text.
    return v >= 1 && v <= qint64(texts.size()) ? QString::fromUtf8(texts.begin()[v - 1]) : QString();
}

QString yesNo(const Field &field, const char *yes, const char *no)
{
    return QString::fromUtf8(field.asBoolean() ? yes : no);
}

} // namespace

QString ZeroToEmpty(const Field &field, bool displayText)
{
    // A null value also reads as 0 here and therefore shows empty.
    if (field.asFloat() == 0)
        return QString();
    return field.formatValue(field.value(), displayText);
}

QString ConverHphsff(const Field &field, bool)
{
    return pick(field, {"库存商品", "服务/劳务", "其它收入", "其它支出", "折扣"});
}

QString NSLGetText(const Field &field, bool displayText)
{
    if (field.isNull())
        return QString();
    const QString number = Formatter::generalText(field.asFloat());
    // Edit text is the bare number, without the percent sign.
    return displayText ? number + u'%' : number;
}

QString ZhYHLGetText(const Field &field, bool)
{
    return yesNo(field, "银行存款类", "现金类");
}

QString SrzclbSRLGetText(const Field &field, bool)
{
    return yesNo(field, "收入类", "支出类");
}

QString QtkcbdlxRKLGetText(const Field &field, bool)
{
    return yesNo(field, "入库类", "出库类");
}

QString QtkcbdlxTHBZGetText(const Field &field, bool)
{
    return yesNo(field, "需要", "不需要");
}

QString YgJSFFGetText(const Field &field, bool)
{
    return pick(field, {"月薪", "计件"});
}

QString AppMenumCaptionGetText(const Field &field, bool)
{
    const Field *level = field.dataSet().findField(QStringLiteral("mLevel"));
    // A missing or negative level counts as 0. Each level adds four spaces, and the cut to 50
    // characters includes the indent; level 2 with "Sales" gives eight spaces followed by "Sales".
    const int depth = level ? int(std::max<qint64>(level->asInteger(), 0)) : 0;
    const QString indented = QString(4 * depth, u' ') + field.asString();
    return indented.left(50);
}

Field::GetTextHandler converterByName(const QString &name)
{
    using Converter = QString (*)(const Field &, bool);
    static const QHash<QString, Converter> converters = {
        {QStringLiteral("ZeroToEmpty"), &ZeroToEmpty},
        {QStringLiteral("ConverHphsff"), &ConverHphsff},
        {QStringLiteral("NSLGetText"), &NSLGetText},
        {QStringLiteral("ZhYHLGetText"), &ZhYHLGetText},
        {QStringLiteral("SrzclbSRLGetText"), &SrzclbSRLGetText},
        {QStringLiteral("QtkcbdlxRKLGetText"), &QtkcbdlxRKLGetText},
        {QStringLiteral("QtkcbdlxTHBZGetText"), &QtkcbdlxTHBZGetText},
        {QStringLiteral("YgJSFFGetText"), &YgJSFFGetText},
        {QStringLiteral("AppMenumCaptionGetText"), &AppMenumCaptionGetText},
    };
    const Converter c = converters.value(name);
    // An unknown name yields an empty handler, so the field keeps its own formatting.
    return c ? Field::GetTextHandler(c) : Field::GetTextHandler();
}

} // namespace jxc::data
