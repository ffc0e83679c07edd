/*
 * Stands in for the server behind a DataSet. open serves a canned Result: it hands out the first
 * packet and keeps the remaining rows under a numbered cursor, which fetch drains and erases at
 * eof. execute and applyUpdates only record what they receive, and applyUpdates reports refused
 * rows. Tests read the public fields back to see what the dataset sent and how often it read.
 */
#pragma once
// A Service for the dataset tests that need no database: each provider serves
// a fixed result in packets, statements and change logs are recorded, and rows
// can be made to fail on apply.

#include "server/api/Service.h"

#include <QHash>
#include <functional>
#include <map>

namespace jxc::test {

class FakeService : public Service {
public:
    struct Result {
        QList<ColumnMeta> columns;
        QList<Row> rows;
    };
    QHash<QString, Result> results; // by provider; the command text is not interpreted
    std::function<Result(const QString &sql)> onSql; // for scratch providers, when set
    QStringList executed;
    // One entry per applyUpdates call, holding every log of that call, so a test can tell which
    // logs went together.
    QList<QList<ChangeLog>> applied;
    std::function<bool(const RowChange &)> failRow; // refused rows
    int fetchCalls = 0;
    int openCalls = 0;

    LoginResult login(const QString &, const QString &, const QString &) override { LoginResult r; r.status = LoginResult::Ok; return r; }
    void setPassword(int, const QString &) override {}
    void changePassword(const QString &, const QString &) override {}

    OpenResult open(ServerObject, const QString &provider, const QString &commandText, int packetSize) override
    {
        ++openCalls;
        // An unknown provider yields an empty Result, which opens with no rows and eof set.
        Result r = onSql && !commandText.isEmpty() ? onSql(commandText) : results.value(provider);
        OpenResult out;
        out.columns = r.columns;
        // Example: 120 rows and packetSize 50 send rows 0-49 and keep a cursor at position 50;
        // fetch with 50 then returns rows 50-99 and rows 100-119, the last with eof.
        const int n = std::min<int>(packetSize, r.rows.size());
        out.first.rows = r.rows.mid(0, n);
        out.first.eof = n == r.rows.size();
        if (!out.first.eof) {
            // A cursor is registered only when rows remain; numbers start at 1 and are never
            // reused.
            out.cursor = m_next++;
            m_cursors[out.cursor] = {r.rows, n};
        }
        return out;
    }
    Packet fetch(int cursor, int count) override
    {
        ++fetchCalls;
        // at throws std::out_of_range for a cursor that was closed or already drained.
        auto &c = m_cursors.at(cursor);
        Packet p;
        p.rows = c.rows.mid(c.position, count);
        c.position += p.rows.size();
        p.eof = c.position >= c.rows.size();
        if (p.eof)
            m_cursors.erase(cursor);
        return p;
    }
    void closeCursor(int cursor) override { m_cursors.erase(cursor); }
    int execute(ServerObject, const QString &, const QString &sql) override
    {
        executed << sql;
        return 1;
    }
    ApplyResult applyUpdates(ServerObject, const QList<ChangeLog> &logs, int maxErrors) override
    {
        applied << logs;
        ApplyResult result;
        // Each refused row is reported by the index of its log and of the row inside it. Nothing
        // is stored, so later opens still serve the canned rows.
        for (int l = 0; l < logs.size(); ++l)
            for (int r = 0; r < logs[l].rows.size(); ++r)
                if (failRow && failRow(logs[l].rows[r])) {
                    ++result.errorCount;
                    result.errors << RowError{l, r, QStringLiteral("Key violation")};
                }
        Q_UNUSED(maxErrors);
        return result;
    }
    void setFilter(ServerObject, const QString &, const QString &) override {}
    QList<CheckDifference> checkPostings(bool) override { return {}; }
    QByteArray backupSnapshot() override { return {}; }

private:
    struct Cursor {
        QList<Row> rows;
        int position = 0;
    };
    std::map<int, Cursor> m_cursors;
    int m_next = 1;
};

} // namespace jxc::test
