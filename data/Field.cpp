/*
 * Field keeps a column's type rules while its value lives in the owning DataSet's active record.
 * Reads and writes go through the dataset. The as* readers convert whatever is stored and treat
 * null as 0, empty text, an invalid date or false. formatValue and formatStored turn values into
 * text by type and format, and coerce and setText parse input, throwing DataError on numbers or
 * dates that are neither blank nor valid.
 */
#include "data/Field.h"

#include "data/DataError.h"
#include "data/DataSet.h"
#include "data/Formatter.h"
#include "data/Gbk.h"
#include "data/RowStore.h"

#include <cmath>
#include <optional>

namespace jxc::data {

namespace {

QDateTime dateFromSerial(double days)
{
    // Serial values count days from 1899-12-30, with the fraction giving the time of day, rounded
    // to the millisecond. For example, 1.5 becomes 1899-12-31 12:00 UTC.
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return base.addMSecs(qint64(std::llround(days * 86400000.0)));
}

std::optional<bool> parseBoolean(const QString &text)
{
    const QString t = text.trimmed().toLower();
    // Matching ignores case and surrounding spaces, and both "1" and "-1" count as true.
    if (t == u"是" || t == u"true" || t == u"yes" || t == u"1" || t == u"-1" || t == u"y" || t == u"t")
        return true;
    if (t == u"否" || t == u"false" || t == u"no" || t == u"0" || t == u"n" || t == u"f")
        return false;
    return std::nullopt;
}

// What a user typed into a number field: blank is Null (nullopt), anything that is
// not a number is refused with the message the error table knows.
std::optional<double> numberFromText(const QString &text)
{
    if (const auto parsed = Formatter::parseFloat(text))
        return parsed;
    // Blank text is checked only after parseFloat has had a chance at it.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    throw DataError(messages::notAFloat(text));
}

} // namespace

Field::Field(DataSet &owner, const QString &name, schema::Type type, FieldKind kind)
    : m_owner(&owner), m_name(name), m_type(type), m_kind(kind)
{
}

bool Field::isNumeric() const
{
    return m_type == schema::Type::Integer || m_type == schema::Type::SmallInt || m_type == schema::Type::Double;
}

int Field::index() const
{
    const auto &fields = m_owner->fields();
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].get() == this)
            return int(i);
    // The search is linear, and the result is -1 when the owner's list does not hold this field.
    return -1;
}

int Field::displayWidth() const
{
    switch (m_type) {
    case schema::Type::Text: return m_size > 0 ? m_size : 20;
    case schema::Type::Memo: return 20;
    case schema::Type::Integer: return 11;
    case schema::Type::SmallInt: return 6;
    case schema::Type::Double: return 10;
    case schema::Type::Date: return 10;
    case schema::Type::YesNo: return 5;
    }
    return 10;
}

void Field::describe(const schema::Column &column)
{
    m_label = QString::fromUtf8(column.label);
    m_tag = column.tag;
    m_displayFormat = QString::fromUtf8(column.displayFormat);
    m_editFormat = QString::fromUtf8(column.editFormat);
    m_required = column.required;
    // The schema width applies only when no size has been set explicitly.
    if (m_type == schema::Type::Text && m_size == 0)
        m_size = column.width;
    if (isNumeric() && m_editFormat.isEmpty() && !m_displayFormat.isEmpty())
        m_editFormat = QString(m_displayFormat).remove(u',');
}

QVariant Field::value() const
{
    return m_owner->fieldValue(*this);
}

void Field::setValue(const QVariant &value)
{
    m_owner->setFieldValue(*this, value);
}

QVariant Field::oldValue() const
{
    return m_owner->fieldOldValue(*this);
}

QVariant Field::coerce(const QVariant &v) const
{
    const int id = v.metaType().id();
    // Text into a text field is handled before the null check, so a null QString is stored as
    // empty text rather than null.
    if (id == QMetaType::QString && isText()) {
        // A typed empty text stays an empty text, not null.
        QString s = v.toString();
        if (s.isNull())
            s = QStringLiteral("");
        return m_type == schema::Type::Text && m_size > 0 ? Gbk::cut(s, m_size) : s;
    }
    // Every other null or invalid value becomes null.
    if (!v.isValid() || v.isNull())
        return QVariant();
    const bool isString = id == QMetaType::QString;
    switch (m_type) {
    case schema::Type::Text:
    case schema::Type::Memo: {
        QString s;
        if (id == QMetaType::Double)
            s = Formatter::generalText(v.toDouble());
        else if (id == QMetaType::QDateTime || id == QMetaType::QDate)
            s = Formatter::formatDateTime(Formatter::dateFormat(), v.toDateTime());
        else
            s = v.toString();
        return m_type == schema::Type::Text && m_size > 0 ? Gbk::cut(s, m_size) : s;
    }
    case schema::Type::Integer:
    case schema::Type::SmallInt: {
        if (id == QMetaType::Bool)
            return qint64(v.toBool() ? 1 : 0);
        // A bool becomes 1 or 0. Text that is blank becomes null, text that is not a number
        // throws, and every number is rounded to a whole number.
        double d = v.toDouble();
        if (isString) {
            const auto typed = numberFromText(v.toString());
            if (!typed)
                return QVariant();
            d = *typed;
        }
        return qint64(std::llround(Formatter::roundToDecimals(d, 0)));
    }
    case schema::Type::Double: {
        if (isString) {
            const auto typed = numberFromText(v.toString());
            return typed ? QVariant(*typed) : QVariant();
        }
        return v.toDouble();
    }
    case schema::Type::Date: {
        if (id == QMetaType::QDateTime) {
            // The date and time are kept as they read and only relabelled UTC, with no conversion
            // between zones.
            QDateTime dt = v.toDateTime();
            return QDateTime(dt.date(), dt.time(), Qt::UTC);
        }
        if (id == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0), Qt::UTC);
        if (isString) {
            if (v.toString().trimmed().isEmpty())
                return QVariant();
            const auto parsed = Formatter::parseDateTime(v.toString());
            if (!parsed)
                throw DataError(messages::notADate(v.toString()));
            return *parsed;
        }
        // Any other value, such as a number, is read as a serial day number.
        return dateFromSerial(v.toDouble());
    }
    case schema::Type::YesNo: {
        if (isString) {
            const auto parsed = parseBoolean(v.toString());
            // Unlike numbers and dates, unreadable yes/no text becomes null instead of throwing.
            if (!parsed)
                return QVariant();
            return *parsed;
        }
        if (id == QMetaType::Bool)
            return v.toBool();
        // Any nonzero number counts as true.
        return v.toDouble() != 0;
    }
    }
    return v;
}

QString Field::asString() const
{
    const QVariant v = value();
    if (!v.isValid())
        return QString();
    switch (m_type) {
    case schema::Type::Text:
    case schema::Type::Memo: return v.toString();
    case schema::Type::Integer:
    case schema::Type::SmallInt: return QString::number(v.toLongLong());
    case schema::Type::Double: return Formatter::generalText(v.toDouble());
    case schema::Type::Date: return formatValue(v, true);
    // This gives "True" or "False", while formatValue shows the Chinese yes/no labels.
    case schema::Type::YesNo: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    }
    return v.toString();
}

void Field::setAsString(const QString &text)
{
    if (isText())
        setValue(text);
    else
        setText(text);
}

qint64 Field::asInteger() const
{
    const QVariant v = value();
    if (!v.isValid())
        return 0;
    // Text that does not parse reads as 0.
    if (v.metaType().id() == QMetaType::QString)
        return qint64(std::llround(Formatter::parseFloat(v.toString()).value_or(0)));
    if (v.metaType().id() == QMetaType::Double)
        return qint64(std::llround(Formatter::roundToDecimals(v.toDouble(), 0)));
    return v.toLongLong();
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (!v.isValid())
        return 0;
    if (v.metaType().id() == QMetaType::QString)
        return Formatter::parseFloat(v.toString()).value_or(0);
    return v.toDouble();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (!v.isValid())
        return QDateTime();
    if (v.metaType().id() == QMetaType::QString)
        return Formatter::parseDateTime(v.toString()).value_or(QDateTime());
    return v.toDateTime();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (!v.isValid())
        return false;
    if (v.metaType().id() == QMetaType::QString)
        return parseBoolean(v.toString()).value_or(false);
    return v.metaType().id() == QMetaType::Bool ? v.toBool() : v.toDouble() != 0;
}

QString Field::formatValue(const QVariant &v, bool forDisplay) const
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (m_type) {
    case schema::Type::Text:
    case schema::Type::Memo: return v.toString();
    case schema::Type::Integer:
    case schema::Type::SmallInt:
    case schema::Type::Double: {
        // Edit text falls back to the display format when the field has no edit format of its own.
        const QString format = forDisplay ? m_displayFormat : editFormat();
        if (format.isEmpty())
            return m_type == schema::Type::Double ? Formatter::generalText(v.toDouble())
                                                  : QString::number(v.toLongLong());
        return Formatter::formatFloat(format, v.toDouble());
    }
    case schema::Type::Date: {
        const QDateTime dt = v.toDateTime();
        return Formatter::formatDateTime(dateFormatFor(dt.time(), forDisplay), dt);
    }
    case schema::Type::YesNo: return v.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    }
    return v.toString();
}

std::optional<QString> Field::formatStored(const RowStore &store, int row, int column, bool forDisplay) const
{
    using Kind = RowStore::Kind;
    const Kind kind = store.kind(column);
    switch (m_type) {
    case schema::Type::Text:
    case schema::Type::Memo:
        if (kind == Kind::Text)
            return QString::fromUtf8(store.text(row, column));
        break;
    case schema::Type::Integer:
    case schema::Type::SmallInt:
    case schema::Type::Double: {
        // Integer columns suit every numeric field, but Double columns suit only Double fields. An
        // integer field without a format prints the stored integer directly; every other case goes
        // through a double.
        if (kind != Kind::Integer && !(kind == Kind::Double && m_type == schema::Type::Double))
            break;
        const QString &format = forDisplay ? m_displayFormat : editFormat();
        if (kind == Kind::Integer && format.isEmpty() && m_type != schema::Type::Double)
            return QString::number(store.integer(row, column));
        const double v = kind == Kind::Integer ? double(store.integer(row, column)) : store.number(row, column);
        return format.isEmpty() ? Formatter::generalText(v) : Formatter::formatFloat(format, v);
    }
    case schema::Type::Date:
        if (kind == Kind::Date) {
            const qint64 msecs = store.dateTime(row, column);
            // This is floor division, so a time before 1970 lands on the previous day with a time
            // of day that is not negative. For example, -1 ms gives day -1 and 23:59:59.999.
            const qint64 days = msecs >= 0 ? msecs / 86400000 : -((-msecs + 86399999) / 86400000);
            const QDate date = QDate::fromJulianDay(days + 2440588); // 1970-01-01
            const QTime time = QTime::fromMSecsSinceStartOfDay(int(msecs - days * 86400000));
            return Formatter::formatDateTime(dateFormatFor(time, forDisplay), date, time);
        }
        break;
    case schema::Type::YesNo:
        if (kind == Kind::YesNo)
            return store.boolean(row, column) ? QStringLiteral("是") : QStringLiteral("否");
        break;
    }
    return std::nullopt;
}

QString Field::dateFormatFor(QTime time, bool forDisplay) const
{
    const QString &format = forDisplay ? m_displayFormat : editFormat();
    if (!format.isEmpty())
        return format;
    // Midnight shows the date alone; any other time appends the time pattern to the date format.
    return time == QTime(0, 0) ? Formatter::dateFormat() : Formatter::dateFormat() + QStringLiteral(" hh:nn:ss");
}

QString Field::displayText() const
{
    // A set OnGetText handler takes the place of the formats entirely.
    if (m_onGetText)
        return m_onGetText(*this, true);
    return m_owner->fieldText(*this, true);
}

QString Field::editText() const
{
    if (m_onGetText)
        return m_onGetText(*this, false);
    return m_owner->fieldText(*this, false);
}

void Field::setText(const QString &text)
{
    if (isText()) {
        setValue(text);
        return;
    }
    // For any field that is not text, blank input sets null.
    if (text.trimmed().isEmpty()) {
        setValue(QVariant());
        return;
    }
    if (isNumeric()) {
        const auto parsed = Formatter::parseFloat(text);
        if (!parsed)
            throw DataError(messages::notAFloat(text));
        // Integer fields refuse fractions: "2.5" throws, while "3" and "3.0" are accepted.
        if (m_type != schema::Type::Double && *parsed != std::trunc(*parsed))
            throw DataError(messages::notAFloat(text));
        setValue(*parsed);
        return;
    }
    if (isDate()) {
        const auto parsed = Formatter::parseDateTime(text);
        if (!parsed)
            throw DataError(messages::notADate(text));
        setValue(*parsed);
        return;
    }
    const auto parsed = parseBoolean(text);
    if (!parsed)
        throw DataError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
    setValue(*parsed);
}

} // namespace jxc::data
