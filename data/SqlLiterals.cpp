/*
 * Turns field values into SQL literals. QuotedStr wraps text in single quotes, SqlLiteral picks a
 * form by the field's type, and SubstituteFields uses SqlLiteral to replace bracketed field names
 * in statement text.
 */
#include "data/SqlLiterals.h"

#include "data/DataSet.h"
#include "data/Formatter.h"
#include "data/NumberHelpers.h"

namespace jxc::data {

QString QuotedStr(const QString &text)
{
    QString out = text;
    // Each single quote is doubled, so it's becomes 'it''s'.
    out.replace(u'\'', QStringLiteral("''"));
    return u'\'' + out + u'\'';
}

QString SqlLiteral(const Field &field)
{
    const QVariant v = field.value();
    // A text field with an invalid value still becomes a quoted empty string, never Null.
    if (field.isText())
        return QuotedStr(v.isValid() ? v.toString() : QString());
    if (field.isNumeric())
        return VarToNumberText(v);
    // Null is reached only by fields that are neither text nor numeric.
    if (!v.isValid())
        return QStringLiteral("Null");
    if (field.isDate())
        return u'#' + Formatter::formatDateTime(Formatter::dateFormat(), v.toDateTime()) + u'#';
    return field.asString();
}

QString SubstituteFields(const DataSet &dataSet, const QString &text)
{
    QString out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(u'[', pos);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u']', open + 1);
        // Scanning stops at the first [ with no ] after it; the rest of the text from pos is
        // copied unchanged.
        if (open < 0 || close < 0)
            break;
        out += text.mid(pos, open - pos);
        // a[X]b becomes a, then the literal of field X, then b.
        out += SqlLiteral(dataSet.fieldByName(text.mid(open + 1, close - open - 1)));
        pos = close + 1;
    }
    return out + text.mid(pos);
}

} // namespace jxc::data
