/*
 * Encodes the service types as CBOR and decodes them again. Records are maps with named keys, and
 * their entries are arrays whose positions must match between each pair of from and to functions.
 * Decoding is lenient: a missing key or a wrong type gives an empty or zero value, and an
 * out-of-range enum value falls back to a default. The one exception is a change log row kind,
 * which throws.
 */
#include "server/net/Wire.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace jxc::wire {

namespace {

// A missing key or a value that is not a string gives an empty string.
QString str(const QCborMap &m, const char *key)
{
    return m.value(QLatin1String(key)).toString();
}

// A missing key gives 0, because integerOf turns any value that is neither an integer nor a double
// into 0.
int num(const QCborMap &m, const char *key)
{
    return intOf(m.value(QLatin1String(key)));
}

template<typename T, typename F>
QCborArray arrayOf(const QList<T> &items, F convert)
{
    QCborArray out;
    for (const T &item : items)
        out.append(convert(item));
    return out;
}

template<typename T, typename F>
QList<T> listOf(const QCborValue &value, F convert)
{
    QList<T> out;
    // A value that is not an array gives an empty array, so the result is an empty list.
    const QCborArray array = value.toArray();
    out.reserve(array.size());
    for (const QCborValue &item : array)
        out.append(convert(item));
    return out;
}

QStringList toStrings(const QCborValue &value)
{
    return listOf<QString>(value, [](const QCborValue &v) { return v.toString(); });
}

} // namespace

qint64 integerOf(const QCborValue &value)
{
    if (value.isInteger())
        return value.toInteger();
    const double d = value.toDouble();
    // 9.0e18 stays below the qint64 maximum, so the cast is always defined. Fractions truncate
    // toward zero: 3.7 gives 3 and -2.9 gives -2. NaN, infinities and larger numbers give 0.
    return value.isDouble() && std::isfinite(d) && std::abs(d) < 9.0e18 ? qint64(d) : 0;
}

int intOf(const QCborValue &value)
{
    // Values are clamped instead of wrapped. For example, 5e9 gives INT_MAX.
    return int(std::clamp<qint64>(integerOf(value), INT_MIN, INT_MAX));
}

QCborValue fromValue(const QVariant &v)
{
    switch (v.typeId()) {
    // An invalid QVariant is sent as CBOR null, and toValue turns that back into an invalid
    // QVariant.
    case QMetaType::UnknownType: return QCborValue(QCborValue::Null);
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    // Every integer width travels as a CBOR integer of qint64.
    case QMetaType::ULongLong: return qint64(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return v.toDouble();
    case QMetaType::QDateTime: {
        QDateTime dt = v.toDateTime();
        if (!dt.isValid()) // travels as the unreadable date it is, to be refused where it is stored
            return QCborValue(QCborKnownTags::DateTimeString, QString());
        // Only the label changes, so 10:00 local time is sent as 10:00Z. The receiver's toUTC
        // keeps those same clock fields.
        dt.setTimeSpec(Qt::UTC); // calendar time as it reads, never shifted by a zone
        return QCborValue(dt);
    }
    // A date travels as midnight UTC of that day.
    case QMetaType::QDate: return QCborValue(QDateTime(v.toDate(), QTime(0, 0), Qt::UTC));
    case QMetaType::QByteArray: return v.toByteArray();
    // Any other type, such as a string, is sent as its text form.
    default: return v.toString();
    }
}

QVariant toValue(const QCborValue &v)
{
    switch (v.type()) {
    case QCborValue::Integer: return qint64(v.toInteger());
    case QCborValue::Double: return v.toDouble();
    case QCborValue::True: return true;
    case QCborValue::False: return false;
    case QCborValue::String: return v.toString();
    case QCborValue::ByteArray: return v.toByteArray();
    // The conversion to UTC keeps the clock fields exactly as they were sent, matching the UTC
    // relabelling in fromValue.
    case QCborValue::DateTime: return v.toDateTime().toUTC();
    case QCborValue::Tag:
        // A date the decoder could not read (2024-02-30) stays an invalid date, to be
        // refused where it is stored, never a Null.
        if (v.tag() == QCborKnownTags::DateTimeString || v.tag() == QCborKnownTags::UnixTime_t)
            return QDateTime();
        // Any other tag decodes as Null.
        return {};
    default: return {};
    }
}

QCborValue fromRow(const Row &row)
{
    return arrayOf(row, fromValue);
}

Row toRow(const QCborValue &value)
{
    return listOf<QVariant>(value, toValue);
}

QCborValue fromPacket(const Packet &packet)
{
    // Encoded as a map with "rows" (an array of row arrays) and "eof".
    return QCborMap{{QLatin1String("rows"), arrayOf(packet.rows, fromRow)}, {QLatin1String("eof"), packet.eof}};
}

Packet toPacket(const QCborValue &value)
{
    const QCborMap m = value.toMap();
    return {listOf<Row>(m.value(QLatin1String("rows")), toRow), m.value(QLatin1String("eof")).toBool()};
}

// Streams each value straight into the sink, without building Rows first. Integers, doubles and
// strings use the sink's typed methods, and every other value goes through toValue.
bool sendPacket(const QCborValue &value, RowSink &sink)
{
    const QCborMap m = value.toMap();
    const QCborArray rows = m.value(QLatin1String("rows")).toArray();
    for (const QCborValue &row : rows) {
        const QCborArray values = row.toArray();
        for (const QCborValue &v : values) {
            switch (v.type()) {
            case QCborValue::Integer: sink.addInteger(v.toInteger()); break;
            case QCborValue::Double: sink.addDouble(v.toDouble()); break;
            case QCborValue::String: sink.addText(v.toString()); break;
            default: sink.add(toValue(v));
            }
        }
        // endRow is called after every row, including an empty one.
        sink.endRow();
    }
    return m.value(QLatin1String("eof")).toBool();
}

QCborValue fromOpenResult(const OpenResult &r)
{
    const QCborArray columns = arrayOf(r.columns, [](const ColumnMeta &c) {
        // Each column is sent as the positional array [name, type, width, table], and toOpenResult
        // reads it back in the same order.
        return QCborValue(QCborArray{c.name, int(c.type), c.width, c.table});
    });
    return QCborMap{{QLatin1String("cursor"), r.cursor},
                    {QLatin1String("columns"), columns},
                    {QLatin1String("first"), fromPacket(r.first)}};
}

OpenResult toOpenResult(const QCborValue &value)
{
    const QCborMap m = value.toMap();
    OpenResult r;
    r.cursor = num(m, "cursor");
    r.columns = listOf<ColumnMeta>(m.value(QLatin1String("columns")), [](const QCborValue &v) {
        const QCborArray a = v.toArray();
        const qint64 type = integerOf(a.at(1));
        ColumnMeta c;
        c.name = a.at(0).toString();
        // A type outside the range from 0 to YesNo, such as 99, becomes Text.
        c.type = type >= 0 && type <= int(schema::Type::YesNo) ? schema::Type(type) : schema::Type::Text;
        c.width = intOf(a.at(2));
        c.table = a.at(3).toString();
        return c;
    });
    r.first = toPacket(m.value(QLatin1String("first")));
    return r;
}

QCborValue fromChangeLogs(const QList<ChangeLog> &logs)
{
    return arrayOf(logs, [](const ChangeLog &log) {
        const QCborArray rows = arrayOf(log.rows, [](const RowChange &r) {
            // Each row change is sent as the positional array [kind, values, original].
            return QCborValue(QCborArray{int(r.kind), fromRow(r.values), fromRow(r.original)});
        });
        return QCborValue(QCborMap{{QLatin1String("provider"), log.provider},
                                   {QLatin1String("fields"), QCborArray::fromStringList(log.fields)},
                                   {QLatin1String("rows"), rows}});
    });
}

QList<ChangeLog> toChangeLogs(const QCborValue &value)
{
    return listOf<ChangeLog>(value, [](const QCborValue &v) {
        const QCborMap m = v.toMap();
        ChangeLog log;
        log.provider = str(m, "provider");
        log.fields = toStrings(m.value(QLatin1String("fields")));
        log.rows = listOf<RowChange>(m.value(QLatin1String("rows")), [](const QCborValue &rv) {
            const QCborArray a = rv.toArray();
            const qint64 kind = integerOf(a.at(0));
            // Unlike the other decoders here, a bad kind rejects the whole list by throwing.
            if (kind < RowChange::Insert || kind > RowChange::Delete)
                throw ServiceError(QStringLiteral("Malformed change log"));
            return RowChange{RowChange::Kind(kind), toRow(a.at(1)), toRow(a.at(2))};
        });
        return log;
    });
}

QCborValue fromApplyResult(const ApplyResult &r)
{
    const QCborArray errors = arrayOf(r.errors, [](const RowError &e) {
        // Each error is sent as the positional array [log index, row index, message].
        return QCborValue(QCborArray{e.log, e.row, e.message});
    });
    return QCborMap{{QLatin1String("errorCount"), r.errorCount}, {QLatin1String("errors"), errors}};
}

ApplyResult toApplyResult(const QCborValue &value)
{
    const QCborMap m = value.toMap();
    ApplyResult r;
    r.errorCount = num(m, "errorCount");
    r.errors = listOf<RowError>(m.value(QLatin1String("errors")), [](const QCborValue &v) {
        const QCborArray a = v.toArray();
        return RowError{intOf(a.at(0)), intOf(a.at(1)), a.at(2).toString()};
    });
    return r;
}

QCborValue fromLoginResult(const LoginResult &r)
{
    return QCborMap{{QLatin1String("status"), int(r.status)}, {QLatin1String("id"), r.id},
                    {QLatin1String("code"), r.code},          {QLatin1String("name"), r.name},
                    {QLatin1String("group"), r.group}};
}

LoginResult toLoginResult(const QCborValue &value)
{
    const QCborMap m = value.toMap();
    LoginResult r;
    const int status = num(m, "status");
    // Any status other than Ok or WrongPassword, including a missing one, reads as UnknownUser.
    r.status = status == LoginResult::Ok ? LoginResult::Ok
        : status == LoginResult::WrongPassword ? LoginResult::WrongPassword
                                               : LoginResult::UnknownUser;
    r.id = num(m, "id");
    r.code = str(m, "code");
    r.name = str(m, "name");
    r.group = str(m, "group");
    return r;
}

QCborValue fromDifferences(const QList<CheckDifference> &differences)
{
    return arrayOf(differences, [](const CheckDifference &d) {
        // Each difference is sent as the positional array [table, key, column, stored, expected].
        // The stored and expected values are encoded like row values.
        return QCborValue(QCborArray{d.table, d.key, d.column, fromValue(d.stored), fromValue(d.expected)});
    });
}

QList<CheckDifference> toDifferences(const QCborValue &value)
{
    return listOf<CheckDifference>(value, [](const QCborValue &v) {
        const QCborArray a = v.toArray();
        return CheckDifference{a.at(0).toString(), a.at(1).toString(), a.at(2).toString(), toValue(a.at(3)),
                               toValue(a.at(4))};
    });
}

QCborValue fromError(const ServiceError &error)
{
    return QCborMap{{QLatin1String("message"), error.message()}, {QLatin1String("kind"), int(error.kind())}};
}

ServiceError toError(const QCborValue &value)
{
    const QCborMap m = value.toMap();
    const int kind = num(m, "kind");
    return ServiceError(str(m, "message"),
                        kind >= ServiceError::General && kind <= ServiceError::Sql ? ServiceError::Kind(kind)
                                                                                   : ServiceError::General);
}

} // namespace jxc::wire
