#pragma once
// Copies every table of the catalogue from one database to another (an SQLite file
// and a PostgreSQL database, either way, or two of a kind) in one transaction on
// the target, then reads both sides back and compares them table by table: the
// row count and a digest of the rows that does not depend on their order.

#include "server/store/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace jxc::store {

struct TableComparison {
    QString table;
    qint64 sourceRows = 0;
    qint64 targetRows = 0;
    bool sameRows = false; // the same rows, value for value, in any order
};

// A table the server keeps beside the catalogue's that holds what no other row does
// (the postings' starting values of goods): copied too when the source has it.
struct KeptTable {
    QString name;
    QStringList columns;  // all numeric
    QString definition;   // CREATE TABLE IF NOT EXISTS ..., valid on both back ends
};

// A column the server adds to a catalogue table (the postings' line sequence): copied
// with the table's rows when the source has it, added to the target when it lacks it.
struct KeptColumn {
    QString table;
    QString column; // an integer
};

struct MigrationOptions {
    // Replace what the target holds; without it a target with any row is refused.
    bool replace = false;
    // Called as the copy goes: the table, its rows copied so far and its row count.
    std::function<void(const QString &table, qint64 copied, qint64 total)> progress;
    QList<KeptTable> keptTables;
    QList<KeptColumn> keptColumns;
};

// Copies source into target. Throws ServiceError (Refused) when the target holds
// rows and options.replace is not set, and ServiceError when the copy fails; the
// target is then as it was.
void copyDatabase(Database &source, Database &target, const MigrationOptions &options);

// The tables of the catalogue and the kept ones, compared between the two databases.
QList<TableComparison> compareDatabases(Database &source, Database &target, const MigrationOptions &kept = {});

// Whether db has the table, or the column in the table (names as the catalogue spells them).
bool tableExists(Database &db, const QString &name);
bool columnExists(Database &db, const QString &table, const QString &column);

// Rows in all the catalogue's tables of db.
qint64 businessRows(Database &db);

} // namespace jxc::store
