/*
 * Enforces the catalogue's column rules inside SQLite. installValueGuards registers two SQL
 * functions and creates a temporary BEFORE INSERT trigger and a BEFORE UPDATE trigger per table.
 * Each trigger's WHEN clause calls a function with the table's index and its column values. The
 * functions screen raw values cheaply with outOfBounds, convert only the suspects, and let
 * valueProblem decide; a problem fails the statement with the refusal text. storedBadValues
 * applies the same rules to rows already stored, using SQL conditions as the screen.
 */
#include "server/store/ValueGuards.h"

#include "schema/GbkWidth.h"
#include "server/store/JetValues.h"
#include "server/store/SqliteErrors.h"

#include <QStringList>
#include <cmath>
#include <cstring>
#include <limits>
#include <sqlite3.h>
#include <utility>

namespace jxc::store {

using schema::Type;

namespace {

// 100-01-01 and the first day after 9999-12-31 as date serials.
const double kFirstDate = toDateSerial(QDate(100, 1, 1));
// One day is added so the upper check can be exclusive. A time on the last day, whose serial has a
// fraction, still passes.
const double kDayAfterLastDate = toDateSerial(QDate(9999, 12, 31)) + 1;

QString shownValue(const QVariant &value)
{
    // Doubles are shown with up to 15 significant digits in 'g' form, so 1e16 appears as 1e+16.
    return value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 15) : value.toString();
}

QString integerProblem(const QVariant &value, double low, double high)
{
    // Both qint64 and double are judged as doubles against the type's limits.
    const double v = value.toDouble();
    if (!std::isfinite(v))
        return QStringLiteral("不是有限的数值");
    // Bounds are printed with no decimals, e.g. -2147483648 to 2147483647 for Integer.
    if (v < low || v > high)
        return QStringLiteral("超出整数范围 %1 至 %2").arg(low, 0, 'f', 0).arg(high, 0, 'f', 0);
    return {};
}

QString problemOf(const schema::Column &c, const QVariant &value)
{
    // Numeric and date checks apply only to numbers. A text or null value in such a column yields
    // no problem here.
    const bool number = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong;
    switch (c.type) {
    case Type::Text:
    case Type::Memo:
        // The width is compared with the text's length as counted by gbkByteLength, not its
        // character count.
        if (value.typeId() == QMetaType::QString && c.width > 0) {
            const int bytes = schema::gbkByteLength(value.toString());
            if (bytes > c.width)
                return QStringLiteral("超过 %1 字节的宽度（有 %2 字节）").arg(c.width).arg(bytes);
        }
        return {};
    case Type::Integer:
        return number ? integerProblem(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max())
                      : QString();
    case Type::SmallInt:
        return number ? integerProblem(value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max())
                      : QString();
    case Type::Double:
        if (number) {
            const double v = value.toDouble();
            if (!std::isfinite(v))
                return QStringLiteral("不是有限的数值");
            // The sign is ignored, so the limit applies equally below zero.
            if (std::fabs(v) > kLargestNumber)
                return QStringLiteral("超出 ±1e15 的范围");
        }
        return {};
    case Type::Date:
        if (number) {
            const double v = value.toDouble();
            if (!std::isfinite(v) || v < kFirstDate || v >= kDayAfterLastDate)
                return QStringLiteral("不在 0100-01-01 至 9999-12-31 之间");
        }
        return {};
    case Type::YesNo:
        return {};
    }
    return {};
}

QVariant variantOf(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    // BLOB and NULL both become an invalid QVariant, which problemOf never refuses.
    case SQLITE_INTEGER: return qint64(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    default: return {};
    }
}

// The stored columns of a table, in the order the triggers pass them.
std::vector<const schema::Column *> storedColumns(const schema::Table &t)
{
    // This order fixes the argument order of both triggers and the column order of
    // storedBadValues' SELECT, so all of them are built from this one function.
    std::vector<const schema::Column *> out;
    for (const schema::Column &c : t.columns)
        if (c.isStored())
            out.push_back(&c);
    return out;
}

const schema::Table *tableAt(sqlite3_value *index)
{
    const auto &tables = schema::Catalogue::instance().tables();
    const qint64 i = sqlite3_value_int64(index);
    // An index outside the catalogue yields null, and guard then lets the row through.
    return i >= 0 && i < qint64(tables.size()) ? &tables[size_t(i)] : nullptr;
}

// A value that may break a rule, judged from the raw value without converting it:
// texts by their UTF-8 length, which is never below their GBK length.
bool outOfBounds(const schema::Column &c, sqlite3_value *v)
{
    const int type = sqlite3_value_type(v);
    switch (c.type) {
    case Type::Text:
    // Text within its width in UTF-8 bytes cannot exceed it in GBK bytes, so only longer text
    // needs the full count.
    case Type::Memo: return type == SQLITE_TEXT && c.width > 0 && sqlite3_value_bytes(v) > c.width;
    case Type::YesNo: return false;
    default: break;
    }
    if (type == SQLITE_INTEGER) {
        const qint64 n = sqlite3_value_int64(v);
        // An integer is flagged when it lies outside the SmallInt range for SmallInt columns, and
        // outside the 32-bit range for every other column type reaching this line.
        return c.type == Type::SmallInt ? (n < -32768 || n > 32767) : (n < -2147483648LL || n > 2147483647LL);
    }
    // Every float in a numeric or date column is checked in full.
    return type == SQLITE_FLOAT;
}

bool sameValue(sqlite3_value *a, sqlite3_value *b)
{
    // Values of different storage classes never count as equal. Text and blobs are compared byte
    // for byte.
    const int type = sqlite3_value_type(a);
    if (type != sqlite3_value_type(b))
        return false;
    switch (type) {
    case SQLITE_INTEGER: return sqlite3_value_int64(a) == sqlite3_value_int64(b);
    case SQLITE_FLOAT: return sqlite3_value_double(a) == sqlite3_value_double(b);
    case SQLITE_NULL: return true;
    default: {
        const int n = sqlite3_value_bytes(a);
        return n == sqlite3_value_bytes(b) && memcmp(sqlite3_value_blob(a), sqlite3_value_blob(b), size_t(n)) == 0;
    }
    }
}

// Fails the statement with the problem of the first value that breaks a rule.
// jxc_guard_insert(table, v1, ..., vn): every value of the row.
// jxc_guard_update(table, old1, new1, ..., oldn, newn): the values that change.
void guard(sqlite3_context *ctx, int argc, sqlite3_value **argv, bool update)
{
    // A result of 0 makes the trigger's WHEN clause false, so the trigger body never runs; a
    // refusal instead replaces the result with an error.
    sqlite3_result_int(ctx, 0);
    const schema::Table *t = tableAt(argv[0]);
    if (!t)
        return;
    const int step = update ? 2 : 1;
    int at = 1;
    for (const schema::Column &c : t->columns) {
        if (!c.isStored())
            continue;
        // Stops quietly when the call has fewer arguments than the table has stored columns.
        if (at + step - 1 >= argc)
            return;
        // For an insert, argv[at] is the value. For an update, argv[at] is OLD and argv[at + 1] is
        // NEW; for the third stored column, at is 5, OLD is argv[5] and NEW is argv[6].
        sqlite3_value *now = argv[at + step - 1];
        // An unchanged value is not judged, so a row stored before a rule took effect can still
        // have its other columns updated.
        const bool check = outOfBounds(c, now) && !(update && sameValue(argv[at], now));
        at += step;
        if (!check)
            continue;
        const QString problem = valueProblem(*t, c, variantOf(now));
        if (!problem.isEmpty()) {
            const QByteArray text = problem.toUtf8();
            sqlite3_result_error(ctx, text.constData(), int(text.size()));
            // The extended code marks the failure as a constraint raised by a function, with the
            // refusal text as its message.
            sqlite3_result_error_code(ctx, SQLITE_CONSTRAINT_FUNCTION);
            return;
        }
    }
}

void guardInsert(sqlite3_context *ctx, int argc, sqlite3_value **argv) { guard(ctx, argc, argv, false); }
void guardUpdate(sqlite3_context *ctx, int argc, sqlite3_value **argv) { guard(ctx, argc, argv, true); }

QString quoted(const char *name)
{
    return u'"' + QString::fromLatin1(name) + u'"';
}

void run(sqlite3 *db, const QString &sql)
{
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw lastError(db);
}

} // namespace

QString refusalText(const schema::Table &table, const schema::Column &column, const QString &value,
                    const QString &reason)
{
    // An empty label leaves just the column name. Otherwise the label is followed by the name in
    // full-width parentheses; the table is shown the same way.
    const QString label = *column.label ? QString::fromUtf8(column.label) + QStringLiteral("（%1）").arg(QLatin1String(column.name))
                                        : QString::fromLatin1(column.name);
    const QString where = *table.caption ? QString::fromUtf8(table.caption) + QStringLiteral("（%1）").arg(QLatin1String(table.name))
                                         : QString::fromLatin1(table.name);
    QString shown = value;
    // Values longer than 40 characters are cut to 40 and end in an ellipsis.
    if (shown.size() > 40)
        shown = shown.left(40) + QStringLiteral("…");
    return QStringLiteral("%1的%2不能保存“%3”：%4。").arg(where, label, shown, reason);
}

QString valueProblem(const schema::Table &table, const schema::Column &column, const QVariant &value)
{
    const QString problem = problemOf(column, value);
    return problem.isEmpty() ? QString() : refusalText(table, column, shownValue(value), problem);
}

void installValueGuards(sqlite3 *db)
{
    using Function = void (*)(sqlite3_context *, int, sqlite3_value **);
    // An arity of -1 accepts any argument count, as the triggers pass one or two values per
    // column. The deterministic and innocuous flags let SQLite use the functions inside trigger
    // conditions.
    const std::pair<const char *, Function> functions[] = {{"jxc_guard_insert", guardInsert},
                                                           {"jxc_guard_update", guardUpdate}};
    for (const auto &[name, function] : functions)
        if (sqlite3_create_function_v2(db, name, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                       function, nullptr, nullptr, nullptr)
            != SQLITE_OK)
            throw lastError(db);
    const auto &tables = schema::Catalogue::instance().tables();
    for (size_t i = 0; i < tables.size(); ++i) {
        const schema::Table &t = tables[i];
        QStringList names, inserted, updated;
        for (const schema::Column *c : storedColumns(t)) {
            names << quoted(c->name);
            inserted << QStringLiteral("NEW.") + quoted(c->name);
            updated << QStringLiteral("OLD.") + quoted(c->name) << QStringLiteral("NEW.") + quoted(c->name);
        }
        // A table without stored columns gets no triggers.
        if (inserted.isEmpty())
            continue;
        // The five-argument arg fills %1 to %5. The following arg(i) fills the lowest remaining
        // marker, %6, with the table's catalogue index, and the last fills %7 with the value list.
        // The body does nothing: the WHEN call either returns 0 or raises the error.
        const QString create = QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS jxc_guard_%1_%2 BEFORE %3 ON %4 "
                                              "WHEN %5(%6, %7) BEGIN SELECT 1; END");
        // TEMP triggers belong to this connection, so installation must run on every connection.
        // IF NOT EXISTS makes a repeat on the same connection do nothing.
        run(db, create.arg(QLatin1String(t.name), QStringLiteral("insert"), QStringLiteral("INSERT"), quoted(t.name),
                           QStringLiteral("jxc_guard_insert"))
                    .arg(i)
                    .arg(inserted.join(QLatin1String(", "))));
        // Only the catalogue's columns: the server's own (the line sequence) need no guard.
        run(db, create.arg(QLatin1String(t.name), QStringLiteral("update"),
                           QStringLiteral("UPDATE OF ") + names.join(QLatin1String(", ")), quoted(t.name),
                           QStringLiteral("jxc_guard_update"))
                    .arg(i)
                    .arg(updated.join(QLatin1String(", "))));
    }
}

std::vector<BadValue> storedBadValues(sqlite3 *db)
{
    std::vector<BadValue> out;
    const auto &tables = schema::Catalogue::instance().tables();
    for (size_t i = 0; i < tables.size(); ++i) {
        const schema::Table &t = tables[i];
        const auto columns = storedColumns(t);
        QStringList names;
        for (const schema::Column *c : columns)
            names << quoted(c->name);
        if (names.isEmpty())
            continue;
        // Only rows with a value that may be out of bounds come back: texts longer in
        // UTF-8 than their width in GBK bytes, numbers beyond their range.
        QStringList suspicious;
        for (const schema::Column *c : columns) {
            const QString n = quoted(c->name);
            switch (c->type) {
            case Type::Text:
            case Type::Memo:
                if (c->width > 0)
                    suspicious << QStringLiteral("length(CAST(%1 AS BLOB)) > %2").arg(n).arg(c->width);
                break;
            case Type::Integer: suspicious << QStringLiteral("(%1 < -2147483648 OR %1 > 2147483647)").arg(n); break;
            case Type::SmallInt: suspicious << QStringLiteral("(%1 < -32768 OR %1 > 32767)").arg(n); break;
            // The same ±1e15 limit appears in problemOf's message.
            case Type::Double: suspicious << QStringLiteral("(%1 < -1e15 OR %1 > 1e15)").arg(n); break;
            case Type::Date:
                suspicious << QStringLiteral("(%1 < %2 OR %1 >= %3)")
                                  .arg(n)
                                  .arg(kFirstDate, 0, 'f', 0)
                                  .arg(kDayAfterLastDate, 0, 'f', 0);
                break;
            case Type::YesNo: break;
            }
        }
        if (suspicious.isEmpty())
            continue;
        // rowid comes first, so stored column c is read from result column c + 1.
        const QString sql = QStringLiteral("SELECT rowid, %1 FROM main.%2 WHERE %3")
                                .arg(names.join(QLatin1String(", ")), quoted(t.name),
                                     suspicious.join(QLatin1String(" OR ")));
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            throw lastError(db);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (size_t c = 0; c < columns.size(); ++c) {
                const QVariant value = variantOf(sqlite3_column_value(st, int(c) + 1));
                const QString problem = valueProblem(t, *columns[c], value);
                if (!problem.isEmpty())
                    out.push_back({&t, columns[c], sqlite3_column_int64(st, 0), value, problem});
            }
        }
        sqlite3_finalize(st);
    }
    return out;
}

} // namespace jxc::store
