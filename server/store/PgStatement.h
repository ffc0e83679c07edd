#pragma once
// Statement over a statement prepared on a PostgreSQL connection. Parameters are
// converted by the types the server expects for them; the whole result is read at
// the first step.

#include "server/store/PgConnection.h"
#include "server/store/Statement.h"

#include <vector>

namespace jxc::store {

class PgDatabase;

class PgStatement final : public Statement {
public:
    // Prepares at once, so that a text that does not prepare fails here.
    PgStatement(PgDatabase &db, QByteArray sql);

    void bind(int index, const QVariant &value) override;
    bool next() override;
    int run() override;
    void reset() override;

    bool isNull(int column) const override;
    qint64 integer(int column) const override;
    double real(int column) const override;
    QString text(int column) const override;
    QVariant value(int column) const override;
    int columnCount() const override;

private:
    void execute();

    PgDatabase &m_db;
    QByteArray m_sql; // with $N parameters
    std::vector<QVariant> m_values;
    PgResult m_result;
    int m_row = -1;
    int m_rows = 0;
};

} // namespace jxc::store
