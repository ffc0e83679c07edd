/*
 * Serves one client's calls against its own database connection. Each public call holds a
 * Server::CallPass made from the restore count captured at construction, checks login and rights,
 * and runs its database work inside m_limit->run, which cancel can interrupt. open keeps a jet
 * cursor by id until a read reaches its end, a read fails or closeCursor drops it. Writes go
 * through executeAll, which checks every statement's right before running them all in one retried
 * transaction, or through applyUpdates, which checks change logs and remembers inserted keys. A
 * restore runs beginRestore, then sendRestorePiece for each piece, then finishRestore.
 */
#include "server/net/Session.h"

#include "schema/Schema.h"
#include "server/jet/Engine.h"
#include "server/net/Accounts.h"
#include "server/net/CallLimit.h"
#include "server/net/ChangeLogWriter.h"
#include "server/net/Credentials.h"
#include "server/net/LoginDesk.h"
#include "server/net/Providers.h"
#include "server/net/Restore.h"
#include "server/net/Rights.h"
#include "server/net/Server.h"
#include "server/store/Database.h"
#include "server/store/PgConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QThread>

#include "server/posting/Posting.h"

Q_LOGGING_CATEGORY(lcSession, "jxc.server")

namespace jxc::net {

using schema::WriteKind;

namespace {

// Per-session caps: cursors held open at once, rows in one packet, and insert keys remembered
// before the set is emptied.
constexpr int kMaxOpenCursors = 1000;
constexpr int kMaxPacket = 10'000;
constexpr int kMaxRememberedInserts = 10'000;

// Object 3 and table "Stock" give "3/stock"; lower case makes filter lookups ignore the table
// name's case.
QString filterKey(ServerObject object, const QString &table)
{
    return QString::number(int(object)) + u'/' + table.toLower();
}

// Resolves the provider a change log names to its catalogue table; a provider with no table, or
// one the catalogue does not know, is refused.
const schema::Table &tableOf(ServerObject object, const ChangeLog &log)
{
    const ProviderInfo p = provider(object, log.provider);
    const schema::Table *t = p.table.isEmpty() ? nullptr : schema::Catalogue::instance().table(p.table);
    if (!t)
        throw ServiceError(QStringLiteral("Provider %1 has no table to write").arg(log.provider),
                           ServiceError::Refused);
    return *t;
}

// "TABLE/key values" of a row, empty when the log does not carry the table's key.
QString rowKey(const schema::Table &table, const QStringList &fields, const Row &values)
{
    // A table without key columns yields an empty key, which rememberInserts never stores.
    if (table.key.empty())
        return {};
    QString key = QString::fromLatin1(table.name);
    for (const char *column : table.key) {
        // Key columns are matched to log fields ignoring case: table ITEMS with key {ID}, fields
        // [Name, id] and values [x, 42] gives "ITEMS/42".
        const auto it = std::find_if(fields.cbegin(), fields.cend(), [&](const QString &f) {
            return f.compare(QLatin1String(column), Qt::CaseInsensitive) == 0;
        });
        const qsizetype i = it - fields.cbegin();
        // A key column missing from the fields, or a row shorter than the fields, gives no key at
        // all.
        if (it == fields.cend() || i >= values.size())
            return {};
        key += u'/' + values.at(i).toString();
    }
    return key;
}

WriteKind writeKind(RowChange::Kind kind)
{
    switch (kind) {
    case RowChange::Insert: return WriteKind::Insert;
    case RowChange::Modify: return WriteKind::Update;
    case RowChange::Delete: return WriteKind::Delete;
    }
    // Reached only for a value outside the three kinds; such a row is checked as an update.
    return WriteKind::Update;
}

// A write that lost to another session's (a deadlock or serialisation failure on
// PostgreSQL) has rolled back whole and runs again: the user never sees the conflict
// unless it keeps happening. Only a call's own outermost transaction is run again.
template<typename Write>
auto retryingConflicts(store::Database &db, Write &&write)
{
    // Up to five runs, waiting 5, 10, 15 and 20 ms between them, 50 ms at most.
    constexpr int kAttempts = 5;
    for (int attempt = 1;; ++attempt) {
        try {
            return write();
        } catch (const store::RetryableConflict &) {
            // Inside an enclosing transaction (depth above zero) the conflict is passed on instead
            // of being run again here.
            if (attempt >= kAttempts || db.transactionDepth() > 0)
                throw;
            QThread::msleep(ulong(5 * attempt)); // let the other session finish first
        }
    }
}

} // namespace

// Members are initialised in declaration order, so m_db is open before the engine, call limit and
// rights are built on it.
Session::Session(Server &server, QString peer)
    : m_server(server), m_peer(std::move(peer)), m_db(server.openDatabase()),
      m_engine(std::make_unique<jet::Engine>(*m_db, Server::engineOptions())),
      m_limit(std::make_unique<CallLimit>(*m_db, std::chrono::seconds(server.settings().statementTimeoutSeconds))),
      m_rights(std::make_unique<Rights>(*m_db)), m_generation(server.restores())
{
}

Session::~Session()
{
    m_cursors.clear(); // before the engine and the connection they read from
    // Engine, rights and limit are released explicitly in this order; m_db, declared first, is
    // destroyed last, after the body.
    m_engine.reset();
    m_rights.reset();
    m_limit.reset();
}

void Session::cancel()
{
    m_limit->cancel();
}

void Session::setCallLimitSeconds(int seconds)
{
    // Negative seconds are clamped to 0, which means no limit.
    m_limit->setLimit(std::chrono::seconds(std::max(0, seconds)));
}

void Session::requireLogin() const
{
    if (!m_user)
        throw ServiceError(QStringLiteral("尚未登录，请先登录系统"), ServiceError::NotLoggedIn);
}

void Session::requireAdministrator() const
{
    requireLogin();
    if (!m_user->administrator)
        throw ServiceError(QStringLiteral("只有系统管理员才能执行此操作"), ServiceError::Refused);
}

LoginResult Session::login(const QString &code, const QString &password, const QString &computerName)
{
    const Server::CallPass pass(m_server, m_generation);
    // The desk gets code, password, computer name and the peer address; a non-empty error is
    // thrown as it stands.
    const LoginOutcome outcome = m_server.loginDesk().check({code, password, computerName, m_peer}, *m_db);
    if (!outcome.error.isEmpty())
        throw ServiceError(outcome.error);
    // Any status other than Ok is returned to the client without touching m_user.
    if (outcome.result.status == LoginResult::Ok)
        adopt(outcome);
    return outcome.result;
}

void Session::adopt(const LoginOutcome &outcome)
{
    const Server::CallPass pass(m_server, m_generation);
    m_user = User{outcome.result.id, outcome.result.code, outcome.administrator};
    // Rights are bound to the user's id and administrator flag, with "peer code" as a label.
    m_rights->setUser(m_user->id, m_user->administrator, m_peer + u' ' + m_user->code);
}

LoginResult Session::loginAsAdministrator()
{
    const Server::CallPass pass(m_server, m_generation);
    // Makes sure the SYS account exists before looking it up by the administrator's id; if it
    // still cannot be found, the call is refused.
    ensureAdministrator(*m_db, m_server.settings().initialAdminPassword, m_server.settings().passwordHashCost);
    const std::optional<UserAccount> sys = findUser(*m_db, administratorId(*m_db));
    if (!sys)
        throw ServiceError(QStringLiteral("数据库中没有系统管理员 SYS"), ServiceError::Refused);
    LoginOutcome outcome;
    outcome.result.status = LoginResult::Ok;
    outcome.result.id = sys->id;
    outcome.result.code = sys->code;
    outcome.result.name = sys->name;
    outcome.result.group = sys->group;
    outcome.administrator = true;
    adopt(outcome);
    return outcome.result;
}

void Session::setPassword(int userId, const QString &password)
{
    const Server::CallPass pass(m_server, m_generation);
    // Administrator only; the new hash is written in its own transaction under the call limit.
    requireAdministrator();
    m_limit->run([&] {
        store::Transaction transaction(*m_db);
        storePassword(*m_db, userId, password, m_server.settings().passwordHashCost);
        transaction.commit();
    });
    qCInfo(lcSession).noquote() << m_peer << m_user->code << "set the password of user" << userId;
}

void Session::changePassword(const QString &oldPassword, const QString &newPassword)
{
    const Server::CallPass pass(m_server, m_generation);
    // The new password serves as its own confirmation, so only the old password is checked.
    changeOwnPassword(oldPassword, newPassword, newPassword);
}

void Session::changeOwnPassword(const QString &oldPassword, const QString &newPassword,
                                const QString &confirmation)
{
    const Server::CallPass pass(m_server, m_generation);
    requireLogin();
    m_limit->run([&] {
        // The account is read again, so the old password is verified against the credential now
        // stored.
        const std::optional<UserAccount> me = findUser(*m_db, m_user->id);
        if (!me)
            throw ServiceError(QStringLiteral("Record not found or changed by another user"));
        if (!credentials::verify(me->credential, oldPassword, m_server.settings().passwordHashCost).matches)
            throw ServiceError(QStringLiteral("原口令输入错误，不能成功修改！"), ServiceError::Refused);
        if (newPassword != confirmation)
            throw ServiceError(QStringLiteral("口令核对错误，不能成功修改！"), ServiceError::Refused);
        // Both checks run before the transaction opens, so a refused change writes nothing.
        store::Transaction transaction(*m_db);
        storePassword(*m_db, me->id, newPassword, m_server.settings().passwordHashCost);
        transaction.commit();
    });
}

QString Session::filterOf(ServerObject object, const ProviderInfo &provider) const
{
    // Keyed by the provider's filterKey, not its name, so providers sharing a filter key share one
    // condition.
    return m_filters.value(filterKey(object, provider.filterKey));
}

OpenResult Session::open(ServerObject object, const QString &providerName, const QString &commandText,
                         int packetSize)
{
    const Server::CallPass pass(m_server, m_generation);
    requireLogin();
    const ProviderInfo p = provider(object, providerName);
    // The table's filter narrows whatever the provider runs: its own query, or the
    // command text a lookup or report form set in its place.
    QString sql = commandText;
    // Blank command text falls back to the provider's own query; if both are blank, the call
    // fails.
    if (sql.trimmed().isEmpty())
        sql = p.ownQuery;
    if (sql.trimmed().isEmpty())
        throw ServiceError(QStringLiteral("No SQL statement available"));
    const QString filter = filterOf(object, p);
    // The cap is checked before the query runs; at 1000 open cursors no more are opened.
    if (m_cursors.size() >= size_t(kMaxOpenCursors))
        throw ServiceError(QStringLiteral("打开的数据集过多，请关闭一些窗口后重试"));
    return m_limit->run([&] {
        std::unique_ptr<jet::Cursor> cursor = m_engine->query(sql, filter);
        OpenResult result;
        result.columns = cursor->columns();
        // A positive packetSize is capped at 10,000 (50,000 gives 10,000); zero or less takes the
        // provider's own packet size.
        const int size = packetSize > 0 ? std::min(packetSize, kMaxPacket) : p.packetSize;
        result.first.eof = !cursor->fetch(size, result.first.rows);
        // A result that ended within the first packet keeps no cursor and takes no id; otherwise
        // ids count up from 1 and are never reused in this session.
        if (!result.first.eof) {
            result.cursor = m_nextCursor++;
            m_cursors.emplace(result.cursor, std::move(cursor));
        }
        return result;
    });
}

// Reads the next packet of an open cursor through read(cursor, rows); a cursor
// that reached its end is closed. True once the last row was read.
template<typename Read>
bool Session::readCursor(int cursorId, int count, Read read)
{
    requireLogin();
    auto it = m_cursors.find(cursorId);
    if (it == m_cursors.end())
        throw ServiceError(QStringLiteral("Cursor not open"));
    try {
        return m_limit->run([&] {
            // A count of zero or less reads a full 10,000-row packet; larger counts are capped
            // there.
            const bool eof = !read(*it->second, count > 0 ? std::min(count, kMaxPacket) : kMaxPacket);
            // At the end the cursor is dropped, so a later fetch with its id reports that the
            // cursor is not open.
            if (eof)
                m_cursors.erase(it);
            return eof;
        });
    } catch (...) {
        m_cursors.erase(cursorId); // a cursor stopped half-way cannot go on
        throw;
    }
}

Packet Session::fetch(int cursorId, int count)
{
    const Server::CallPass pass(m_server, m_generation);
    Packet packet;
    // Rows go straight into packet.rows; eof is true once the cursor is exhausted and closed.
    packet.eof = readCursor(cursorId, count, [&](jet::Cursor &c, int n) { return c.fetch(n, packet.rows); });
    return packet;
}

bool Session::fetchInto(int cursorId, int count, RowSink &sink)
{
    const Server::CallPass pass(m_server, m_generation);
    return readCursor(cursorId, count, [&](jet::Cursor &c, int n) { return c.fetchInto(n, sink); });
}

void Session::closeCursor(int cursorId)
{
    const Server::CallPass pass(m_server, m_generation);
    requireLogin();
    // Closing an id that is not open does nothing.
    m_cursors.erase(cursorId);
}

int Session::execute(ServerObject object, const QString &providerName, const QString &commandText)
{
    const Server::CallPass pass(m_server, m_generation);
    // A single statement goes through executeAll, so it gets the same rights check and
    // transaction.
    return executeAll(object, providerName, {commandText});
}

int Session::executeAll(ServerObject object, const QString &providerName, const QStringList &commands)
{
    const Server::CallPass pass(m_server, m_generation);
    requireLogin();
    // The provider is looked up before anything runs; the result is discarded.
    provider(object, providerName);
    return m_limit->run([&] {
        // Every statement is checked before the first one runs.
        const Rights::Grant grant = m_rights->current();
        for (const QString &commandText : commands) {
            const jet::StatementInfo info = m_engine->analyse(commandText);
            switch (info.kind) {
            case jet::StatementInfo::Insert: grant.require(info.targetTable, WriteKind::Insert); break;
            case jet::StatementInfo::Update: grant.require(info.targetTable, WriteKind::Update); break;
            case jet::StatementInfo::Delete: grant.require(info.targetTable, WriteKind::Delete); break;
            // Statements that are not inserts, updates or deletes need no write right here.
            default: break;
            }
        }
        // In a transaction of their own so that the postings see them before they commit.
        return retryingConflicts(*m_db, [&] {
            store::Transaction transaction(*m_db);
            int rows = 0;
            // Row counts are summed over all statements: 3 rows updated and 2 deleted return 5.
            for (const QString &commandText : commands)
                rows += m_engine->execute(commandText);
            transaction.commit();
            return rows;
        });
    });
}

// Every row of every log must be a write the user may make, else nothing is written. A
// row this session inserted may be completed (the balances an edit dialog writes back
// after adding a record) under the right that inserted it.
void Session::checkWrites(ServerObject object, const QList<ChangeLog> &logs) const
{
    const Rights::Grant grant = m_rights->current();
    for (const ChangeLog &log : logs) {
        const schema::Table &table = tableOf(object, log);
        const QString name = QString::fromLatin1(table.name);
        for (const RowChange &row : log.rows) {
            // An update the user may not make passes under the insert right when the row's
            // original key was inserted by this session, so a user with only the insert right can
            // write back the balances of a record just added.
            WriteKind kind = writeKind(row.kind);
            if (kind == WriteKind::Update && !grant.allows(name, kind)
                && m_inserted.contains(rowKey(table, log.fields, row.original)))
                kind = WriteKind::Insert;
            grant.require(name, kind);
        }
    }
}

void Session::rememberInserts(ServerObject object, const QList<ChangeLog> &logs)
{
    for (const ChangeLog &log : logs) {
        const schema::Table &table = tableOf(object, log);
        for (const RowChange &row : log.rows) {
            if (row.kind != RowChange::Insert)
                continue;
            const QString key = rowKey(table, log.fields, row.values);
            if (key.isEmpty())
                continue;
            // At 10,000 keys the whole set is emptied, so earlier inserts lose that update
            // allowance.
            if (m_inserted.size() >= kMaxRememberedInserts)
                m_inserted.clear();
            m_inserted.insert(key);
        }
    }
}

ApplyResult Session::applyUpdates(ServerObject object, const QList<ChangeLog> &logs, int maxErrors)
{
    const Server::CallPass pass(m_server, m_generation);
    requireLogin();
    return m_limit->run([&] {
        // Every row's right is checked before any log is applied, so a refused row means nothing
        // is written.
        checkWrites(object, logs);
        const ApplyResult result = retryingConflicts(*m_db, [&] {
            return applyChangeLogs(*m_db, object, logs, maxErrors, Server::engineOptions().protectedColumns);
        });
        // Inserts are remembered only when the errors stayed within maxErrors; a negative limit
        // accepts any count.
        if (maxErrors < 0 || result.errorCount <= maxErrors)
            rememberInserts(object, logs);
        return result;
    });
}

void Session::setFilter(ServerObject object, const QString &table, const QString &condition)
{
    const Server::CallPass pass(m_server, m_generation);
    requireLogin();
    const ProviderInfo p = providerForFilter(object, table);
    const QString key = filterKey(object, p.filterKey);
    // A blank condition clears the filter for this object and table.
    if (condition.trimmed().isEmpty()) {
        m_filters.remove(key);
        return;
    }
    // Providers that run only the client's SQL have the condition checked when they open.
    if (!p.ownQuery.isEmpty())
        m_limit->run([&] { m_engine->checkFilter(p.ownQuery, condition); });
    m_filters.insert(key, condition);
}

QList<CheckDifference> Session::checkPostings(bool repair)
{
    const Server::CallPass pass(m_server, m_generation);
    requireLogin();
    // Reading differences needs a login; repairing needs the administrator.
    if (repair)
        requireAdministrator();
    return m_limit->run([&] { return posting::checkDatabase(*m_db, repair); });
}

// The copy holds every password hash, so it goes only to those who may back up and
// restore the books: SYS and the holders of the backup and restore commands.
QByteArray Session::backupSnapshot()
{
    const Server::CallPass pass(m_server, m_generation);
    requireLogin();
    if (!m_user->administrator && !m_rights->holdsCommand({QStringLiteral("mnuBackup"), QStringLiteral("mnuRestore")})) {
        qCWarning(lcSession).noquote() << m_peer << m_user->code << "refused: backup";
        throw ServiceError(QStringLiteral("你没有此项操作的权限！(数据库备份)"), ServiceError::Refused);
    }
    // The temporary folder and its snapshot are removed when dir goes out of scope, after readAll
    // has copied the file into memory.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw ServiceError(QStringLiteral("无法创建临时文件夹: %1").arg(dir.errorString()));
    const QString path = dir.filePath(QStringLiteral("snapshot.db"));
    m_db->backupTo(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ServiceError(QStringLiteral("无法读取备份文件: %1").arg(file.errorString()));
    qCInfo(lcSession).noquote() << m_peer << m_user->code << "took a backup snapshot";
    return file.readAll();
}

// Restoring replaces every password hash and every business row: SYS and the
// holders of mnuRestore only.
void Session::requireRestoreRight() const
{
    requireLogin();
    if (!m_user->administrator && !m_rights->holdsCommand({QStringLiteral("mnuRestore")})) {
        qCWarning(lcSession).noquote() << m_peer << m_user->code << "refused: restore";
        throw ServiceError(QStringLiteral("你没有此项操作的权限！(数据库还原)"), ServiceError::Refused);
    }
}

QString Session::databaseFile()
{
    const Server::CallPass pass(m_server, m_generation);
    requireRestoreRight();
    return m_db->path();
}

void Session::beginRestore()
{
    const Server::CallPass pass(m_server, m_generation);
    requireRestoreRight();
    // Only an SQLite database file can be replaced; other backends are refused.
    if (m_db->backend() != store::Backend::Sqlite)
        throw ServiceError(QStringLiteral("只有数据库文件才能还原"), ServiceError::Refused);
    // Beside the database, so that the checked file is on the same disk as what it replaces.
    auto file = std::make_unique<QTemporaryFile>(
        QFileInfo(m_db->path()).absoluteDir().filePath(QStringLiteral("restore-XXXXXX.tmp")));
    if (!file->open())
        throw ServiceError(QStringLiteral("无法创建临时文件: %1").arg(file->errorString()));
    // A new beginRestore replaces any unfinished one, and its temporary file is deleted with it.
    m_restoreFile = std::move(file);
}

void Session::sendRestorePiece(const QByteArray &piece)
{
    const Server::CallPass pass(m_server, m_generation);
    requireRestoreRight();
    if (!m_restoreFile)
        throw ServiceError(QStringLiteral("还原尚未开始"), ServiceError::Refused);
    // An oversized piece or a short write discards the received file, so the restore must start
    // again with beginRestore.
    if (piece.size() > kRestorePieceBytes) {
        m_restoreFile.reset();
        throw ServiceError(QStringLiteral("还原数据块过大"), ServiceError::Refused);
    }
    if (m_restoreFile->write(piece) != piece.size()) {
        const QString reason = m_restoreFile->errorString();
        m_restoreFile.reset();
        throw ServiceError(QStringLiteral("无法写入临时文件: %1").arg(reason));
    }
}

void Session::finishRestore()
{
    std::unique_ptr<QTemporaryFile> file = std::move(m_restoreFile); // deleted on every way out
    {
        const Server::CallPass pass(m_server, m_generation);
        requireRestoreRight();
        if (!file)
            throw ServiceError(QStringLiteral("还原尚未开始"), ServiceError::Refused);
        // The file is flushed and closed before checkBackupFile reads it by name; a file that
        // fails the check throws before any cursor is cleared.
        if (!file->flush())
            throw ServiceError(QStringLiteral("无法写入临时文件: %1").arg(file->errorString()));
        file->close();
        restore::checkBackupFile(file->fileName());
        m_cursors.clear(); // a read still open on this connection would hold the copy back
    }
    // The user code is copied out before restoreDatabase, which is called after the CallPass block
    // has closed.
    const QString who = m_user->code;
    m_server.restoreDatabase(*m_db, file->fileName());
    qCWarning(lcSession).noquote() << m_peer << who << "restored the database; every session has ended";
}

} // namespace jxc::net
