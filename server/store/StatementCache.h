#pragma once
// Prepared statements of one connection, kept by their text for reuse. The
// server runs the same few writes over and over, and preparing a write also
// compiles every trigger of its table, which costs more than running it.

#include <QByteArray>
#include <QHash>
#include <QList>

struct sqlite3;
struct sqlite3_stmt;

namespace jxc::store {

class StatementCache {
public:
    explicit StatementCache(sqlite3 *db) : m_db(db) {}
    ~StatementCache() { clear(); }
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // A statement for this text, ready to bind: a kept one not in use, or a new
    // one. Nullptr when the text does not prepare (the connection has the error).
    sqlite3_stmt *take(const QByteArray &sql);
    // Hands a statement from take() back: reset, its bindings cleared, and kept
    // while there is room (the least recently used is dropped first).
    void give(sqlite3_stmt *stmt);
    // Finalizes every kept statement (before the connection closes).
    void clear();

    static constexpr int kCapacity = 200;

private:
    struct Kept {
        sqlite3_stmt *stmt;
        quint64 used;
    };
    void dropOldest();

    sqlite3 *m_db;
    QHash<QByteArray, QList<Kept>> m_idle;
    int m_count = 0;
    quint64 m_clock = 0;
};

} // namespace jxc::store
