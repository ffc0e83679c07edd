#pragma once
// Parameterised statements for the server's own writes (login, log rows, change
// logs), and the conversion of wire values to stored values by column type.

#include "schema/Schema.h"
#include "server/api/Service.h"
#include "server/store/Statement.h"

#include <QString>
#include <QVariant>

namespace jxc::store { class Database; }

namespace jxc::net {

// Days since 1899-12-30, the stored form of dates.
double dateToSerial(const QDateTime &value);
double dateToSerial(const QDate &value);

// Converts a wire value to what the column stores; a value that is not of the
// column's type (an impossible date among them) is refused with ServiceError::Refused
// naming the table, column and value. Null stays Null; an empty text stays '' for
// text columns and is Null for the others.
QVariant toStored(const QVariant &value, const schema::Table &table, const schema::Column &column);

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
    store::StatementPtr m_stmt;
};

} // namespace jxc::net
