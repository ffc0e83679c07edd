/*
 * Picks the back end from the location and builds nested transactions on the subclass's
 * primitives, with m_depth as the one counter tying begin, commit and rollback together. At depth
 * 0 begin opens the outermost transaction; deeper calls open a savepoint named from the depth
 * before the increment. Commit and rollback recover that name from m_depth - 1. Commit hooks run
 * only when the outermost level commits, and rollback hooks run only through finishRollback, once
 * the depth has returned to zero.
 */
#include "server/store/Database.h"

#include "server/store/PgDatabase.h"
#include "server/store/SqliteDatabase.h"

#include <QtGlobal>

namespace jxc::store {

Database::Database(QString location) : m_location(std::move(location)) {}

Database::~Database() = default;

bool Database::isPostgresLocation(const QString &location)
{
    return location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || location.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

std::unique_ptr<Database> Database::open(const QString &location)
{
    if (isPostgresLocation(location))
        return PgDatabase::open(location);
    return SqliteDatabase::open(location);
}

std::unique_ptr<Database> Database::openInMemory()
{
    return SqliteDatabase::openInMemory();
}

void Database::abandonTransactions()
{
    // Each rollback lowers the depth, by one for a savepoint or to zero for the outermost level,
    // so this loop ends.
    while (m_depth > 0)
        rollback();
}

void Database::begin()
{
    if (m_depth == 0)
        beginOutermost();
    else
        savepoint("jxc_" + QByteArray::number(m_depth));
    // The increment follows the call, so a beginOutermost or savepoint that throws leaves the
    // depth unchanged.
    ++m_depth;
}

void Database::commit()
{
    if (m_depth == 0)
        throw ServiceError(QStringLiteral("没有进行中的事务。(No transaction is open.)"), ServiceError::General);
    // Once the database has ended the transaction itself, no level can be saved: the depth is
    // cleared and the rollback hooks run before the error is thrown.
    if (!transactionAlive()) {
        finishRollback();
        throw ServiceError(QStringLiteral("事务已被数据库撤销，数据未保存。(The transaction was rolled back.)"),
                           ServiceError::Sql);
    }
    if (m_depth > 1) {
        releaseSavepoint("jxc_" + QByteArray::number(m_depth - 1));
        --m_depth;
        return;
    }
    try {
        // Indexing stays valid if a hook registers another commit hook; that hook is then run in
        // this same loop.
        for (size_t i = 0; i < m_commitHooks.size(); ++i)
            m_commitHooks[i](*this);
        // Hooks run at depth 1 and may nest their own transactions, but they must leave the depth
        // as they found it.
        if (m_depth != 1)
            throw ServiceError(QStringLiteral("提交时事务层次不符。(Unbalanced transaction in a commit hook.)"));
        commitOutermost();
    } catch (...) {
        while (m_depth > 0) // a hook may have left savepoints open
            rollback();
        throw;
    }
    m_depth = 0;
}

void Database::rollback()
{
    if (m_depth == 0)
        return;
    // A failed savepoint rollback is only logged, and the depth still drops so that callers'
    // guards stay in step.
    if (m_depth > 1 && transactionAlive()) {
        try {
            rollbackToSavepoint("jxc_" + QByteArray::number(m_depth - 1));
        } catch (const std::exception &e) {
            qWarning("jxc store: rollback to savepoint failed: %s", e.what());
        }
        --m_depth;
        return;
    }
    if (transactionAlive()) {
        try {
            rollbackOutermost();
        } catch (const std::exception &e) {
            qWarning("jxc store: rollback failed: %s", e.what());
        }
    }
    finishRollback();
}

void Database::finishRollback()
{
    m_depth = 0;
    // Every hook runs even when an earlier one throws.
    for (auto &hook : m_rollbackHooks) {
        try {
            hook(*this);
        } catch (const std::exception &e) {
            qWarning("jxc store: rollback hook failed: %s", e.what());
        }
    }
}

void Database::addCommitHook(std::function<void(Database &)> hook)
{
    m_commitHooks.push_back(std::move(hook));
}

void Database::addRollbackHook(std::function<void(Database &)> hook)
{
    m_rollbackHooks.push_back(std::move(hook));
}

QString quotedIdentifier(const Database &db, const QString &name)
{
    // For example, Customer becomes "customer" on PostgreSQL and stays "Customer" on SQLite.
    return QLatin1Char('"') + (db.backend() == Backend::Postgres ? name.toLower() : name) + QLatin1Char('"');
}

} // namespace jxc::store
