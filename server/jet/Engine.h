#pragma once
// Runs Jet-dialect SQL text on the store: parse, bind against the schema
// catalogue, lower, emit for SQLite, execute. Nothing that does not parse and
// bind reaches the database.

#include "server/api/Service.h"

#include <QSet>
#include <QString>
#include <memory>

namespace jxc::store { class Database; }

namespace jxc::jet {

// A live result: rows are stepped from SQLite on demand, never read whole.
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual const QList<ColumnMeta> &columns() const = 0;
    // Appends up to count rows to out; returns false once the last row was read.
    virtual bool fetch(int count, QList<Row> &out) = 0;
    // The same, handing the values to sink without building Rows.
    virtual bool fetchInto(int count, RowSink &sink)
    {
        QList<Row> rows;
        const bool more = fetch(count, rows);
        for (const Row &row : rows)
            sink.addRow(row);
        return more;
    }
};

// What a statement is, for the server's rules (postings, protected columns).
struct StatementInfo {
    enum Kind { Select, Transform, Insert, Update, Delete };
    Kind kind = Select;
    QString targetTable;         // Insert/Update/Delete: canonical table name
    QStringList writtenColumns;  // Insert/Update: canonical column names
};

struct EngineOptions {
    // table.column (canonical) read as '' by every query, e.g. "AppUser.uPassword".
    QSet<QString> hiddenColumns;
    // table.column (canonical) that no statement may write.
    QSet<QString> protectedColumns;
};

class Engine {
public:
    explicit Engine(store::Database &db, EngineOptions options = {});
    ~Engine();

    // SELECT (with UNION ALL) or TRANSFORM ... PIVOT. A non-empty filter is one Jet
    // boolean expression over the query's output columns, applied around it, keeping its order.
    std::unique_ptr<Cursor> query(const QString &jetSql, const QString &filter = {});
    // INSERT, UPDATE or DELETE; returns the rows affected.
    int execute(const QString &jetSql);
    // Parses and binds without running (throws ServiceError like query/execute would).
    StatementInfo analyse(const QString &jetSql);
    // Checks that a filter condition parses and binds over the query's output columns.
    void checkFilter(const QString &jetSql, const QString &filter);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace jxc::jet
