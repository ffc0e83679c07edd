#pragma once
// Values a column cannot hold are refused as they are written, whatever path the
// write took (change logs, Jet statements, the postings): a text longer than its
// column's width in GBK bytes, a number that is not finite or too large to be kept
// exactly (beyond 1e15), an integer outside its column's range, a date outside
// 100-01-01 to 9999-12-31. The refusal names the table, the column and the value;
// the statement fails and the caller's transaction rolls back.
//
// The check is one SQL function called by temporary triggers on each connection:
// inserted rows are checked whole, updated rows in the columns that change, so a
// value stored before these rules does not block changes to the rest of its row.

#include "schema/Schema.h"

#include <QString>
#include <QVariant>
#include <vector>

struct sqlite3;

namespace jxc::store {

// The largest magnitude a number column keeps: money then stays exact to the cent.
inline constexpr double kLargestNumber = 1e15;

// What is wrong with a value for a column of a table, as the refusal says it; empty
// when it fits. Values of the wrong type are left to the type constraint of the column.
QString valueProblem(const schema::Table &table, const schema::Column &column, const QVariant &value);
// The refusal of a value: "<table>的<column>不能保存“<value>”：<reason>。"
QString refusalText(const schema::Table &table, const schema::Column &column, const QString &value,
                    const QString &reason);

// Registers the check and creates the triggers on a connection.
void installValueGuards(sqlite3 *db);

// Every stored value that breaks the rules above, for the check.
struct BadValue {
    const schema::Table *table;
    const schema::Column *column;
    qint64 rowid;
    QVariant value;
    QString problem;
};
std::vector<BadValue> storedBadValues(sqlite3 *db);

} // namespace jxc::store
