#pragma once
// The one interface through which the client reaches the application server:
// implemented in-process (embedded database) and over TCP (jxc-server).
//
// Values travel as QVariant: Null = invalid QVariant; Text/Memo = QString;
// Integer/SmallInt = qint64; Double = double; YesNo = bool; Date = QDateTime
// (marked Qt::UTC, standing for the local calendar date and time, no zone).
// Every failing call throws jxc::ServiceError with a message the client's
// error table knows (e.g. "Key violation", "Field value required").

#include "schema/Schema.h"
#include "server/api/RowSink.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <stdexcept>

namespace jxc {

class ServiceError : public std::runtime_error {
public:
    enum Kind { General, Connection, NotLoggedIn, Refused, Sql };
    explicit ServiceError(const QString &message, Kind kind = General)
        : std::runtime_error(message.toStdString()), m_message(message), m_kind(kind) {}
    QString message() const { return m_message; }
    Kind kind() const { return m_kind; }

private:
    QString m_message;
    Kind m_kind;
};

// The two server objects of one server process, each with its own provider set.
enum class ServerObject { Datas, DatasBb }; // "VamS.datas", "VamS.DatasBb"

struct ColumnMeta {
    QString name;            // canonical spelling (Expr1000... for unnamed expressions)
    schema::Type type = schema::Type::Text;
    int width = 0;           // Text width in GBK bytes, 0 when not known
    QString table;           // source table when the column is a plain table column, else empty
};

using Row = QList<QVariant>;

struct Packet {
    QList<Row> rows;
    bool eof = false;        // true once the last row has been sent
};

struct OpenResult {
    int cursor = 0;          // 0 when eof came with the first packet (nothing left to fetch)
    QList<ColumnMeta> columns;
    Packet first;
};

struct RowChange {
    enum Kind { Insert, Modify, Delete };
    Kind kind = Insert;
    Row values;              // Insert, Modify: the new values, aligned with ChangeLog::fields
    Row original;            // Modify, Delete: the values as read, aligned with ChangeLog::fields
};

struct ChangeLog {
    QString provider;        // "p" + dataset name; the table is the dataset's name
    QStringList fields;      // columns carried (a... and calculated columns are ignored)
    QList<RowChange> rows;
};

struct RowError {
    int log = 0;             // index into the call's change logs
    int row = 0;             // index into that log's rows
    QString message;
};

struct ApplyResult {
    int errorCount = 0;
    QList<RowError> errors;  // when errorCount > maxErrors nothing of the call was written
};

struct LoginResult {
    enum Status { Ok, UnknownUser, WrongPassword };
    Status status = UnknownUser;
    int id = 0;
    QString code, name, group;
};

struct CheckDifference {
    QString table, key, column;
    QVariant stored, expected;
};

class Service {
public:
    virtual ~Service() = default;

    // Session. Every other call needs a successful login first.
    virtual LoginResult login(const QString &code, const QString &password, const QString &computerName) = 0;
    virtual void setPassword(int userId, const QString &password) = 0;        // administrator
    virtual void changePassword(const QString &oldPassword, const QString &newPassword) = 0;

    // Providers. An empty commandText opens the provider's own query narrowed by its table's filter.
    virtual OpenResult open(ServerObject object, const QString &provider, const QString &commandText,
                            int packetSize) = 0;
    virtual Packet fetch(int cursor, int count) = 0;
    // The same packet handed to sink value by value; true once the last row was
    // sent (Packet::eof). Implementations that can skip building Rows override it.
    virtual bool fetchInto(int cursor, int count, RowSink &sink)
    {
        const Packet packet = fetch(cursor, count);
        for (const Row &row : packet.rows)
            sink.addRow(row);
        return packet.eof;
    }
    virtual void closeCursor(int cursor) = 0;
    virtual int execute(ServerObject object, const QString &provider, const QString &commandText) = 0;
    // All logs of one call are applied in one transaction: all or nothing. A negative
    // maxErrors allows any number of failed rows (the others are then written).
    virtual ApplyResult applyUpdates(ServerObject object, const QList<ChangeLog> &logs, int maxErrors) = 0;
    virtual void setFilter(ServerObject object, const QString &table, const QString &condition) = 0;

    // Maintenance.
    virtual QList<CheckDifference> checkPostings(bool repair) = 0;
    virtual QByteArray backupSnapshot() = 0; // a consistent copy of the live database file
};

} // namespace jxc
