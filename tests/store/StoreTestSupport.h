/*
 * Helpers that let store tests run plain SQLite against a store Database by reaching its raw
 * handle through sqliteHandle. bindValue and columnValue convert between QVariant and SQLite's
 * storage classes. run prepares, binds, steps and finalizes one statement, raising the store's own
 * error on failure, and value keeps only the first cell of its result. sampleValue and insertRow
 * use the schema catalogue to fill every required or key column that a test leaves unset, so one
 * insert meets the table's constraints.
 */
#pragma once
// Direct SQLite access for the store tests: the store is the subject here, not
// the Jet engine, so statements are plain SQLite with bound values.

#include "schema/Schema.h"
#include "server/store/Database.h"
#include "server/store/SqliteDatabase.h"

#include <QVariant>
#include <QVariantList>

#include <sqlite3.h>

namespace storetest {

// Null or invalid becomes SQL NULL. Double stays a double. Int, LongLong and Bool go in as a
// 64-bit integer, so true is stored as 1. Any other type goes in as its toString text in UTF-8.
// SQLITE_TRANSIENT makes SQLite copy the bytes, because the local QByteArray is freed when the
// function returns.
inline void bindValue(sqlite3_stmt *st, int index, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(st, index);
    } else if (v.typeId() == QMetaType::Double) {
        sqlite3_bind_double(st, index, v.toDouble());
    } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Bool) {
        sqlite3_bind_int64(st, index, v.toLongLong());
    } else {
        const QByteArray text = v.toString().toUtf8();
        sqlite3_bind_text(st, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
}

// Every integer comes back as qint64, whatever type was bound. Any storage class not named here,
// such as a blob, falls to the default and is read as UTF-8 text.
inline QVariant columnValue(sqlite3_stmt *st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                 sqlite3_column_bytes(st, i));
    }
}

// Runs one statement with bound values; returns the rows; failures throw the
// store's ServiceError.
inline QList<QVariantList> run(jxc::store::Database &db, const QString &sql, const QVariantList &values = {})
{
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    // A prepare failure reports the statement text; a failure while stepping reports the error
    // without it.
    if (sqlite3_prepare_v2(jxc::store::sqliteHandle(db), text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
        jxc::store::sqlite(db).throwLastError(sql);
    // SQLite parameter indexes start at 1, so values[0] binds to the first ?.
    for (int i = 0; i < values.size(); ++i)
        bindValue(st, i + 1, values[i]);
    QList<QVariantList> rows;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QVariantList row;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            row.append(columnValue(st, i));
        rows.append(row);
    }
    // Any result other than SQLITE_DONE ends the loop as a failure, and the statement is finalized
    // before the error is raised.
    if (rc != SQLITE_DONE) {
        sqlite3_finalize(st);
        jxc::store::sqlite(db).throwLastError();
    }
    sqlite3_finalize(st);
    return rows;
}

inline QVariant value(jxc::store::Database &db, const QString &sql, const QVariantList &values = {})
{
    const auto rows = run(db, sql, values);
    // No rows, or a row with no columns, gives a null QVariant rather than throwing.
    return rows.isEmpty() || rows[0].isEmpty() ? QVariant() : rows[0][0];
}

// A value of the column's type for filling required columns.
inline QVariant sampleValue(jxc::schema::Type type, int seed)
{
    using jxc::schema::Type;
    // The seed keeps sample values apart between calls: seed 7 gives text "v7", integer 7 and
    // double 7.5. YesNo is 0 whatever the seed.
    switch (type) {
    case Type::Text:
    case Type::Memo: return QStringLiteral("v%1").arg(seed);
    case Type::Integer:
    case Type::SmallInt: return QVariant(qint64(seed));
    case Type::Double: return QVariant(double(seed) + 0.5);
    case Type::Date: return QVariant(45366.0 + seed);
    case Type::YesNo: return QVariant(qint64(0));
    }
    // Reached only for a type that no case above handles, which yields a null value.
    return {};
}

// Inserts one row into a catalogue table: the given columns, and every other
// required or key column filled with a sample value. Returns the row's rowid.
inline qint64 insertRow(jxc::store::Database &db, const jxc::schema::Table &table, QVariantMap given, int seed = 1)
{
    // Columns the caller already gave, and columns that are not stored, are never overwritten. A
    // column is a key column if its name matches one of table.key by qstrcmp.
    for (const auto &c : table.columns) {
        if (!c.isStored() || given.contains(QLatin1String(c.name)))
            continue;
        bool isKey = false;
        for (const char *k : table.key)
            isKey = isKey || qstrcmp(k, c.name) == 0;
        if (c.required || isKey)
            given.insert(QLatin1String(c.name), sampleValue(c.type, seed));
    }
    // Names are double-quoted and matched to ? placeholders. Because given is a QVariantMap,
    // columns appear in sorted key order, and values stay aligned with them.
    QStringList names, marks;
    QVariantList values;
    for (auto it = given.cbegin(); it != given.cend(); ++it) {
        names << QLatin1Char('"') + it.key() + QLatin1Char('"');
        marks << QStringLiteral("?");
        values << it.value();
    }
    // With nothing to insert, DEFAULT VALUES keeps the statement valid.
    if (names.isEmpty())
        run(db, QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(QLatin1String(table.name)));
    else
        run(db, QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                .arg(QLatin1String(table.name), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
        values);
    // The rowid is read from the same connection that ran the insert.
    return sqlite3_last_insert_rowid(jxc::store::sqliteHandle(db));
}

} // namespace storetest
