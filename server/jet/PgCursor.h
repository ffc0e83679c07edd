#pragma once
// A query's rows read from a PostgreSQL server-side cursor packet by packet, its
// values converted to the service's conventions by the Jet type of each column.

#include "server/jet/Engine.h"

#include <optional>

namespace jxc::store { class PgServerCursor; }

namespace jxc::jet {

class PgCursor : public Cursor {
public:
    PgCursor(std::unique_ptr<store::PgServerCursor> cursor, QList<ColumnMeta> columns);
    ~PgCursor() override;

    const QList<ColumnMeta> &columns() const override { return m_columns; }
    bool fetch(int count, QList<Row> &out) override;

    // A value of PostgreSQL's text form (of type oid) as a value of the Jet type.
    static QVariant value(const char *text, int length, unsigned oid, schema::Type type);

private:
    std::unique_ptr<store::PgServerCursor> m_cursor;
    QList<ColumnMeta> m_columns;
    std::optional<Row> m_pending; // read ahead, so that the end comes with the last rows
    bool m_done = false;
};

} // namespace jxc::jet
