#pragma once
// A statement of the postings' own SQL, kept by the connection for reuse: bind,
// step, read. The SQL is written once for both back ends; errors are reported
// through the store, with the client's texts.

#include "server/store/Database.h"

#include <QString>
#include <QVariant>

namespace jxc::posting {

class Sql {
public:
    Sql(store::Database &db, const QString &text);

    Sql &bind(int index, qint64 v);
    Sql &bind(int index, double v);
    Sql &bind(int index, const QString &v);
    Sql &bindNull(int index);
    Sql &bindVariant(int index, const QVariant &v);

    bool next();  // steps; true while a row is available
    void run();   // steps to the end (statements without results)
    void reset(); // for running again with new bindings

    bool isNull(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QString text(int column) const;
    QVariant value(int column) const; // Null, qint64, double or QString

private:
    store::StatementPtr m_stmt;
};

// Runs a statement without results.
void run(store::Database &db, const QString &text);
// The first column of the first row, or a Null QVariant.
QVariant scalar(store::Database &db, const QString &text);

// The few spellings the two back ends do not share.
bool onPostgres(const store::Database &db);
// A join in the order written: SQLite's CROSS JOIN keeps its planner from starting
// at the header; PostgreSQL orders joins itself.
QString orderedJoin(const store::Database &db);
// " WITHOUT ROWID" where the back end has such tables (a keyed temporary table).
QString withoutRowid(const store::Database &db);
// Takes a lock held to the end of the transaction on PostgreSQL (SQLite's writer
// already holds the whole file): one at a time sets up the postings' tables and
// triggers, and one at a time posts.
enum class Lock { Install = 1, Posting = 2 };
void lockFor(store::Database &db, Lock which);

} // namespace jxc::posting
