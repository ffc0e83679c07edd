/*
 * Keeps the idle prepared statements of one connection, keyed by their SQL text, with several per
 * text when callers overlap. take pops the most recently returned one or prepares a new persistent
 * one. give resets a statement and files it with a stamp from a rising clock. When the idle total
 * reaches kCapacity, the statement with the smallest stamp is finalized first. m_count counts idle
 * statements across all lists.
 */
#include "server/store/StatementCache.h"

#include <sqlite3.h>

namespace jxc::store {

sqlite3_stmt *StatementCache::take(const QByteArray &sql)
{
    auto it = m_idle.find(sql);
    if (it != m_idle.end() && !it->isEmpty()) {
        // Appends carry rising stamps, so each list runs oldest to newest; takeLast reuses the
        // newest.
        sqlite3_stmt *stmt = it->takeLast().stmt;
        --m_count;
        return stmt;
    }
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return stmt;
}

void StatementCache::give(sqlite3_stmt *stmt)
{
    if (!stmt)
        return;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // With 200 statements idle, returning another first finalizes the oldest, so the count stays
    // at 200.
    if (m_count >= kCapacity)
        dropOldest();
    m_idle[QByteArray(sqlite3_sql(stmt))].append({stmt, ++m_clock});
    ++m_count;
}

void StatementCache::dropOldest()
{
    auto oldest = m_idle.end();
    // Each list's first entry is its oldest, so only the heads are compared.
    for (auto it = m_idle.begin(); it != m_idle.end(); ++it)
        if (!it->isEmpty() && (oldest == m_idle.end() || it->first().used < oldest->first().used))
            oldest = it;
    if (oldest == m_idle.end())
        return;
    sqlite3_finalize(oldest->takeFirst().stmt);
    --m_count;
    if (oldest->isEmpty())
        m_idle.erase(oldest);
}

void StatementCache::clear()
{
    for (const QList<Kept> &list : std::as_const(m_idle))
        for (const Kept &k : list)
            sqlite3_finalize(k.stmt);
    m_idle.clear();
    m_count = 0;
}

} // namespace jxc::store
