#pragma once
// Parameterised SQLite statements for the server's own writes (login, log rows,
// change logs), and the conversion of wire values to stored values by column type.

#include "server/api/Service.h"

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace jxc::store { class Database; }

namespace jxc::net {

// Days since 1899-12-30, the stored form of dates.
double dateToSerial(const QDateTime &value);
double dateToSerial(const QDate &value);

// Converts a wire value to what a column of type t stores; throws ServiceError with a
// readable message when the value does not fit the type. Null stays Null; an empty
// text stays '' for text columns and is Null for the others.
QVariant toStored(const QVariant &value, schema::Type t, const QString &column);

class Statement {
public:
    Statement(store::Database &db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Binds an already converted value (see toStored), 1-based.
    void bind(int index, const QVariant &stored);
    // Steps once; true when a row is available.
    bool step();
    // Runs to completion; returns the rows changed.
    int run();
    void reset();

    QVariant column(int index) const;
    QString text(int index) const;

private:
    store::Database &m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace jxc::net
