#pragma once
// A prepared statement of the server's own SQL, the same on both back ends: bind
// by 1-based index, step through the rows, read values as SQLite shows them (dates
// as serial numbers, yes/no as 0/1). Taken from the connection's cache by
// Database::statement() and given back, reset, when the pointer goes.

#include <QString>
#include <QVariant>
#include <memory>

namespace jxc::store {

class Statement {
public:
    virtual ~Statement() = default;

    // Null (invalid QVariant), bool, integers, double, QString, QDate or QDateTime.
    // A number bound where the statement expects a date is a serial number.
    virtual void bind(int index, const QVariant &value) = 0;
    // Runs the statement on its first call after a bind or reset, then steps;
    // true while a row is available.
    virtual bool next() = 0;
    // Steps to the end; returns the rows an INSERT, UPDATE or DELETE changed.
    virtual int run() = 0;
    // Ready to run again; the bindings are cleared.
    virtual void reset() = 0;

    virtual bool isNull(int column) const = 0;
    virtual qint64 integer(int column) const = 0;
    virtual double real(int column) const = 0;
    virtual QString text(int column) const = 0;
    // Null, qint64, double or QString.
    virtual QVariant value(int column) const = 0;
    virtual int columnCount() const = 0;
};

using StatementPtr = std::unique_ptr<Statement>;

} // namespace jxc::store
