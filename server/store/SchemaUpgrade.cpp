/*
 * Before an upgrade adds unique indexes to tables that already hold rows, checks whether those
 * rows would stop any of them from being built. If so, it throws a user-facing error naming the
 * file, table, columns and one repeated value. refuseUnbuildableUniqueIndexes walks the
 * catalogue's unique indexes and skips tables and indexes the file already has. For each remaining
 * index it asks repeatedValues for one duplicated key. Both only read the database.
 */
#include "server/store/SchemaUpgrade.h"

#include "schema/Schema.h"
#include "server/api/Service.h"
#include "server/store/SchemaDdl.h"
#include "server/store/SqliteErrors.h"

#include <QStringList>

#include <sqlite3.h>

namespace jxc::store {

namespace {

// One set of values that two rows in the index's scope share, under the columns'
// collation as the index would compare them; empty when there is none.
QStringList repeatedValues(sqlite3 *db, const schema::Table &table, const schema::Index &index)
{
    // Nulls are excluded because a unique index lets any number of rows hold Null. The index's own
    // condition is added so that a partial index is tested only over the rows it would cover.
    QStringList columns, conditions;
    for (const char *c : index.columns) {
        columns << QStringLiteral("\"%1\"").arg(QString::fromLatin1(c));
        conditions << columns.back() + QStringLiteral(" IS NOT NULL"); // Nulls never collide
    }
    if (*index.condition)
        conditions << QStringLiteral("(%1)").arg(QString::fromLatin1(index.condition));
    // GROUP BY compares under each column's declared collation, the one the index would use, so
    // values the collation treats as equal count as repeated. LIMIT 1 stops at the first group of
    // more than one row.
    const QByteArray sql =
        QStringLiteral("SELECT %1 FROM \"%2\" WHERE %3 GROUP BY %1 HAVING count(*) > 1 LIMIT 1")
            .arg(columns.join(QStringLiteral(", ")), QString::fromLatin1(table.name),
                 conditions.join(QStringLiteral(" AND ")))
            .toUtf8();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        throw lastError(db);
    QStringList values;
    // One step is enough. A row is a duplicated set, SQLITE_DONE means there is none, and any
    // other code is thrown after the statement is finalized.
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw lastError(db);
    return values;
}

} // namespace

void refuseUnbuildableUniqueIndexes(sqlite3 *db, const QSet<QByteArray> &existingObjects, const QString &path)
{
    for (const schema::Table &table : schema::Catalogue::instance().tables()) {
        // Only a newly created index over rows already stored can fail, hence both skips.
        if (!existingObjects.contains(QByteArray(table.name)))
            continue; // a new table is empty
        for (const schema::Index &index : table.indexes) {
            if (!index.unique || existingObjects.contains(QByteArray::fromStdString(indexName(table, index))))
                continue;
            const QStringList values = repeatedValues(db, table, index);
            if (values.isEmpty())
                continue;
            QStringList labels, names;
            for (const char *c : index.columns) {
                const schema::Column *column = table.column(QString::fromLatin1(c));
                // Each column is shown by its label where it has one, otherwise by its name.
                labels << (column && *column->label ? QString::fromUtf8(column->label) : QString::fromLatin1(c));
                names << QString::fromLatin1(c);
            }
            // One pass over the placeholders: the stored value may itself contain "%".
            throw ServiceError(
                QStringLiteral("数据库“%1”中%2（%3）的%4“%5”重复，无法升级到数据结构版本 %6，文件未做任何改动。"
                               "请先用原来的程序修改重复的%4。"
                               "(%1: %3.%7 \"%5\" is used more than once, so the file cannot be upgraded "
                               "to schema version %6; it was left unchanged.)")
                    .arg(path, QString::fromUtf8(table.caption), QString::fromLatin1(table.name),
                         labels.join(QStringLiteral("、")), values.join(QStringLiteral(", ")),
                         QString::number(schema::kSchemaVersion), names.join(QLatin1Char('+'))),
                ServiceError::Refused);
        }
    }
}

} // namespace jxc::store
