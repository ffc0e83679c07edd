#pragma once
// A prepared SQLite statement read row by row, its values converted to the
// service's conventions by the Jet type of each column.

#include "server/jet/Ast.h"
#include "server/jet/Engine.h"

struct sqlite3_stmt;

namespace jxc::store { class SqliteDatabase; }

namespace jxc::jet {

class SqliteCursor : public Cursor {
public:
    // Takes ownership of stmt.
    SqliteCursor(store::SqliteDatabase &db, sqlite3_stmt *stmt, QList<ColumnMeta> columns);
    ~SqliteCursor() override;

    const QList<ColumnMeta> &columns() const override { return m_columns; }
    bool fetch(int count, QList<Row> &out) override;
    bool fetchInto(int count, RowSink &sink) override;

    static QVariant value(sqlite3_stmt *stmt, int column, schema::Type type);
    static void send(sqlite3_stmt *stmt, int column, schema::Type type, RowSink &sink);

private:
    store::SqliteDatabase &m_db;
    sqlite3_stmt *m_stmt;
    QList<ColumnMeta> m_columns;
    bool m_done = false;
    bool m_pending = false; // the statement stands on a row not yet handed out

    bool step();
    bool more(); // after a packet: reads one row ahead so that the end comes with the last rows
};

// Prepares emitted SQL; a failure is reported like any database error.
sqlite3_stmt *prepare(store::SqliteDatabase &db, const QString &sql);

} // namespace jxc::jet
