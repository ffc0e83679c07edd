/*
 * Builds an SQL condition from filter rows filled in by the user. offeredItems lists the fields
 * that may be filtered. initialLines proposes one row per field, or two for a date. buildFilter
 * converts each filled row's value, turns the row into a parenthesised condition and joins the
 * conditions with and/or. The first row that is refused stops the build and is reported with its
 * row and a column: 2 for the value, 1 for the comparison.
 */
#include "tools/FilterCondition.h"

#include "data/DataSet.h"
#include "data/Gbk.h"
#include "data/SqlLiterals.h"
#include "widgets/DBGrid.h"

#include <QDate>
#include <QRegularExpression>

namespace jxc::tools {

namespace {

const QString kEqual = QStringLiteral("等于"), kContains = QStringLiteral("包含"), kExact = QStringLiteral("全等于"),
              kNotEqual = QStringLiteral("不等于"), kIsNull = QStringLiteral("为空值"),
              kNotNull = QStringLiteral("不为空值"), kAtLeast = QStringLiteral("大于等于"),
              kAtMost = QStringLiteral("小于等于");

// The SQL operator of the plain comparisons.
QString operatorOf(const QString &comparison)
{
    static const QHash<QString, QString> ops = {
        {kEqual, QStringLiteral("=")},      {kExact, QStringLiteral("=")},   {kNotEqual, QStringLiteral("<>")},
        {QStringLiteral("大于"), QStringLiteral(">")}, {QStringLiteral("小于"), QStringLiteral("<")},
        {kAtLeast, QStringLiteral(">=")},   {kAtMost, QStringLiteral("<=")},
    };
    // An unknown comparison gives an empty operator. 包含, 为空值 and 不为空值 have no entry here and are
    // handled before this is reached.
    return ops.value(comparison);
}

QString refusedComparison(const QString &label, const QString &comparison)
{
    return QStringLiteral("'%1'不能用'%2'进行比较, 请重新选择.").arg(label, comparison);
}

// The row's condition, or the refusal of its comparison.
FilterValue conditionOf(const FilterItem &item, const QString &comparison, const QString &value)
{
    const QString &f = item.fieldName;
    const auto wrap = [](const QString &inner) -> QString { return u'(' + inner + u')'; };
    switch (item.kind) {
    case FilterKind::Number:
    case FilterKind::Date:
        if (comparison == kIsNull)
            return {wrap(f + (item.kind == FilterKind::Date ? QStringLiteral(" is null") : QStringLiteral(" = 0"))), {}};
        if (comparison == kNotNull)
            return {wrap(f + (item.kind == FilterKind::Date ? QStringLiteral(" is not null") : QStringLiteral(" <> 0"))),
                    {}};
        if (comparison == kContains)
            return {{}, refusedComparison(item.label, comparison)};
        // Number and date values both go through data::QuotedStr. 包含 has already been refused
        // above.
        return {wrap(f + u' ' + operatorOf(comparison) + u' ' + data::QuotedStr(value)), {}};
    case FilterKind::YesNo:
        // The engine refuses LIKE and orderings on yes/no columns.
        if (comparison == kIsNull || comparison == kNotNull)
            return {wrap(f + (comparison == kIsNull ? QStringLiteral(" = False") : QStringLiteral(" = True"))), {}};
        if (comparison != kEqual && comparison != kExact && comparison != kNotEqual)
            return {{}, refusedComparison(item.label, comparison)};
        // The value is inserted unquoted; after conversion it is True or False.
        return {wrap(f + u' ' + operatorOf(comparison) + u' ' + value), {}};
    case FilterKind::Text:
        break;
    }
    if (comparison == kIsNull)
        return {wrap(f + QStringLiteral(" is null")), {}};
    if (comparison == kNotNull)
        return {wrap(f + QStringLiteral(" is not null")), {}};
    // 等于 on text is a prefix match, so the value 王 becomes like 王%. 包含 puts % on both sides, and
    // 全等于 falls through to an exact =.
    if (comparison == kEqual)
        return {wrap(f + QStringLiteral(" like ") + data::QuotedStr(value + u'%')), {}};
    if (comparison == kContains)
        return {wrap(f + QStringLiteral(" like ") + data::QuotedStr(u'%' + value + u'%')), {}};
    return {wrap(f + u' ' + operatorOf(comparison) + u' ' + data::QuotedStr(value)), {}};
}

} // namespace

const QStringList &filterComparisons()
{
    static const QStringList list = {kEqual,  kContains, kAtLeast, kAtMost, QStringLiteral("大于"), QStringLiteral("小于"),
                                     kExact,  kNotEqual, kIsNull,  kNotNull};
    return list;
}

QString andConnector() { return QStringLiteral("并且"); }
QString orConnector() { return QStringLiteral("或者"); }

bool isNullTest(const QString &comparison)
{
    return comparison == kIsNull || comparison == kNotNull;
}

FilterKind filterKindOf(const data::Field &field)
{
    if (field.isNumeric())
        return FilterKind::Number;
    if (field.isDate())
        return FilterKind::Date;
    if (field.dataType() == schema::Type::YesNo)
        return FilterKind::YesNo;
    return FilterKind::Text;
}

QList<FilterItem> offeredItems(const DBGrid &grid, const data::DataSet *dataSet)
{
    // When an explicit data set is given, all of its eligible fields are offered. Otherwise the
    // grid's data set is used, and only fields with a shown column are offered.
    const data::DataSet *ds = dataSet ? dataSet : grid.dataSet();
    QList<FilterItem> items;
    if (!ds)
        return items;
    for (int i = 0; i < ds->fieldCount(); ++i) {
        const data::Field *f = ds->field(i);
        // Hidden fields, tagged fields and calculated fields are never offered.
        if (!f->isVisible() || f->tag() != 0 || f->isCalculated())
            continue;
        if (!dataSet) {
            const int c = grid.indexOfField(f->fieldName());
            if (c < 0 || !grid.column(c).isShown())
                continue;
        }
        // The size is kept only for text fields, where convertFilterValue checks the value's
        // length against it. The last value is the field's index in the data set.
        items << FilterItem{f->displayLabel(), f->fieldName(), filterKindOf(*f), f->isText() ? f->size() : 0, i};
    }
    return items;
}

QList<FilterLine> initialLines(const QList<FilterItem> &items, const QHash<QString, QString> &remembered)
{
    QList<FilterLine> lines;
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].kind == FilterKind::Date) {
            // A date field gets a from/to pair, 大于等于 and 小于等于, and does not use a remembered
            // comparison.
            lines << FilterLine{i, kAtLeast, {}, andConnector()} << FilterLine{i, kAtMost, {}, andConnector()};
            continue;
        }
        const QString comparison = remembered.value(items[i].label);
        // The remembered comparison is looked up by label. A missing or unknown comparison falls
        // back to 等于.
        lines << FilterLine{i, filterComparisons().contains(comparison) ? comparison : kEqual, {}, andConnector()};
    }
    return lines;
}

FilterValue convertFilterValue(const FilterItem &item, const QString &value)
{
    switch (item.kind) {
    case FilterKind::Number: {
        // Plain decimals only: a sign, digits, one point; thousands separators dropped.
        static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
        const QString text = QString(value).remove(u',');
        if (!plain.match(text).hasMatch())
            return {{}, QStringLiteral("在'%1'中输入的'%2'不是有效数值, 请重新输入.").arg(item.label, value)};
        return {text, {}};
    }
    case FilterKind::Date: {
        static const QRegularExpression ymd(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
        QString text = value;
        // Points and slashes are turned into dashes first, so year.month.day and year/month/day
        // are accepted as well. QDate rejects an impossible month or day, and the output is always
        // padded to yyyy-MM-dd.
        text.replace(u'.', u'-').replace(u'/', u'-');
        const auto m = ymd.match(text);
        const QDate d = m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())
                                     : QDate();
        if (!d.isValid())
            return {{}, QStringLiteral("在'%1'中输入的'%2'不是有效日期, 请重新输入.").arg(item.label, value)};
        return {d.toString(QStringLiteral("yyyy-MM-dd")), {}};
    }
    case FilterKind::YesNo:
        if (value == QStringLiteral("是") || value == QLatin1String("1"))
            return {QStringLiteral("True"), {}};
        if (value == QStringLiteral("否") || value == QLatin1String("0"))
            return {QStringLiteral("False"), {}};
        return {{}, QStringLiteral("在'%1'中输入的'%2'不是'是'或'否', 请重新输入.").arg(item.label, value)};
    case FilterKind::Text:
        // The length is measured with data::Gbk::byteLength, not by counting characters, and is
        // compared with the field's size.
        if (item.size > 0 && data::Gbk::byteLength(value) > item.size)
            return {{}, QStringLiteral("在'%1'中输入的查询内容太长, 请重新输入.").arg(item.label)};
        return {value, {}};
    }
    return {value, {}};
}

FilterBuild buildFilter(const QList<FilterItem> &items, const QList<FilterLine> &lines)
{
    FilterBuild out;
    QString condition;
    for (int row = 0; row < lines.size(); ++row) {
        const FilterLine &line = lines[row];
        // A row whose item index is out of range is skipped silently.
        if (line.item < 0 || line.item >= items.size())
            continue;
        const FilterItem &item = items[line.item];
        const QString value = line.value.trimmed();
        const bool nullTest = isNullTest(line.comparison);
        // A row with an empty value and no null test is ignored, not refused.
        if (value.isEmpty() && !nullTest)
            continue;
        // The label is recorded before the value is checked, so a refused row also appears in
        // searched and, for a value row, in valueRows.
        out.searched << item.label;
        QString converted;
        if (!nullTest) {
            out.valueRows << row;
            const FilterValue v = convertFilterValue(item, value);
            if (!v.refusal.isEmpty()) {
                out.refusal = FilterRefusal{row, 2, v.refusal};
                return out;
            }
            converted = v.text;
        }
        const FilterValue c = conditionOf(item, line.comparison, converted);
        if (!c.refusal.isEmpty()) {
            out.refusal = FilterRefusal{row, 1, c.refusal};
            return out;
        }
        // Every condition is followed by its row's connector, which leaves a dangling connector
        // after the last one.
        condition += u' ' + c.text + (line.connector == andConnector() ? QStringLiteral(" and") : QStringLiteral(" or"));
    }
    condition = condition.trimmed();
    // The trailing connector is cut off, so "(A = 1) and (B = 2) and" becomes "(A = 1) and (B =
    // 2)". When no row is filled in, the condition is empty.
    for (const QString &connector : {QStringLiteral("and"), QStringLiteral("or")})
        if (condition.endsWith(connector)) {
            condition.chop(connector.size());
            break;
        }
    out.condition = condition.trimmed();
    return out;
}

} // namespace jxc::tools
