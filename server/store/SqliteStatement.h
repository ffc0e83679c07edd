#pragma once
// Statement over a prepared SQLite statement from the connection's cache.

#include "server/store/Statement.h"

#include <QByteArray>

struct sqlite3_stmt;

namespace jxc::store {

class SqliteDatabase;

class SqliteStatement final : public Statement {
public:
    // Throws ServiceError when the text does not prepare.
    SqliteStatement(SqliteDatabase &db, const QByteArray &sql);
    ~SqliteStatement() override;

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
    [[noreturn]] void fail() const;
    SqliteDatabase &m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace jxc::store
