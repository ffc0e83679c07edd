#include "server/net/Session.h"

#include "server/jet/Engine.h"
#include "server/net/Accounts.h"
#include "server/net/ChangeLogWriter.h"
#include "server/net/Credentials.h"
#include "server/net/Providers.h"
#include "server/net/Server.h"
#include "server/store/Database.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <thread>

#include "server/posting/Posting.h"

Q_LOGGING_CATEGORY(lcSession, "jxc.server")

namespace jxc::net {

namespace {

constexpr int kMaxOpenCursors = 1000;
constexpr int kMaxPacket = 10'000;

QString filterKey(ServerObject object, const QString &table)
{
    return QString::number(int(object)) + u'/' + table.toLower();
}

} // namespace

Session::Session(Server &server, QString peer)
    : m_server(server), m_peer(std::move(peer)), m_db(server.openDatabase()),
      m_engine(std::make_unique<jet::Engine>(*m_db, Server::engineOptions()))
{
    protectAdministrator(*m_db);
}

Session::~Session()
{
    m_cursors.clear(); // before the engine and the connection they read from
    m_engine.reset();
}

void Session::requireLogin() const
{
    if (!m_user)
        throw ServiceError(QStringLiteral("尚未登录，请先登录系统"), ServiceError::NotLoggedIn);
}

void Session::requireAdministrator() const
{
    requireLogin();
    if (!isAdministrator(m_user->code))
        throw ServiceError(QStringLiteral("只有系统管理员才能执行此操作"), ServiceError::Refused);
}

LoginResult Session::login(const QString &code, const QString &password, const QString &computerName)
{
    LoginThrottle &throttle = m_server.throttle();
    // The delay comes before the answer whatever it is, so that speed tells nothing.
    if (const auto delay = throttle.delayFor(m_peer); delay.count() > 0)
        std::this_thread::sleep_for(delay);
    ensureAdministrator(*m_db, m_server.settings().initialAdminPassword);
    LoginResult result = verifyLogin(*m_db, code, password, computerName);
    if (result.status == LoginResult::Ok) {
        throttle.succeeded(m_peer);
        m_user = User{result.id, result.code};
        qCInfo(lcSession).noquote() << m_peer << "logged in as" << result.code << "from" << computerName;
    } else {
        throttle.failed(m_peer);
        qCInfo(lcSession).noquote() << m_peer << "login refused for" << code
                                    << (result.status == LoginResult::UnknownUser ? "(unknown user)"
                                                                                  : "(wrong password)");
    }
    return result;
}

LoginResult Session::loginAsAdministrator()
{
    ensureAdministrator(*m_db, m_server.settings().initialAdminPassword);
    const std::optional<UserAccount> sys = findUser(*m_db, QStringLiteral("SYS"));
    if (!sys)
        throw ServiceError(QStringLiteral("数据库中没有系统管理员 SYS"), ServiceError::Refused);
    m_user = User{sys->id, sys->code};
    LoginResult result;
    result.status = LoginResult::Ok;
    result.id = sys->id;
    result.code = sys->code;
    result.name = sys->name;
    result.group = sys->group;
    return result;
}

void Session::setPassword(int userId, const QString &password)
{
    requireAdministrator();
    store::Transaction transaction(*m_db);
    storePassword(*m_db, userId, password);
    transaction.commit();
    qCInfo(lcSession).noquote() << m_peer << m_user->code << "set the password of user" << userId;
}

void Session::changePassword(const QString &oldPassword, const QString &newPassword)
{
    requireLogin();
    const std::optional<UserAccount> me = findUser(*m_db, m_user->id);
    if (!me)
        throw ServiceError(QStringLiteral("Record not found or changed by another user"));
    if (!credentials::verify(me->credential, oldPassword).matches)
        throw ServiceError(QStringLiteral("原口令输入错误，不能成功修改！"), ServiceError::Refused);
    store::Transaction transaction(*m_db);
    storePassword(*m_db, me->id, newPassword);
    transaction.commit();
}

QString Session::filterOf(ServerObject object, const ProviderInfo &provider) const
{
    return m_filters.value(filterKey(object, provider.filterKey));
}

OpenResult Session::open(ServerObject object, const QString &providerName, const QString &commandText,
                         int packetSize)
{
    requireLogin();
    const ProviderInfo p = provider(object, providerName);
    // The table's filter narrows whatever the provider runs: its own query, or the
    // command text a lookup or report form set in its place.
    QString sql = commandText;
    if (sql.trimmed().isEmpty())
        sql = p.ownQuery;
    if (sql.trimmed().isEmpty())
        throw ServiceError(QStringLiteral("No SQL statement available"));
    const QString filter = filterOf(object, p);
    if (m_cursors.size() >= size_t(kMaxOpenCursors))
        throw ServiceError(QStringLiteral("打开的数据集过多，请关闭一些窗口后重试"));
    std::unique_ptr<jet::Cursor> cursor = m_engine->query(sql, filter);
    OpenResult result;
    result.columns = cursor->columns();
    const int size = packetSize > 0 ? std::min(packetSize, kMaxPacket) : p.packetSize;
    result.first.eof = !cursor->fetch(size, result.first.rows);
    if (!result.first.eof) {
        result.cursor = m_nextCursor++;
        m_cursors.emplace(result.cursor, std::move(cursor));
    }
    return result;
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
    const bool eof = !read(*it->second, count > 0 ? std::min(count, kMaxPacket) : kMaxPacket);
    if (eof)
        m_cursors.erase(it);
    return eof;
}

Packet Session::fetch(int cursorId, int count)
{
    Packet packet;
    packet.eof = readCursor(cursorId, count, [&](jet::Cursor &c, int n) { return c.fetch(n, packet.rows); });
    return packet;
}

bool Session::fetchInto(int cursorId, int count, RowSink &sink)
{
    return readCursor(cursorId, count, [&](jet::Cursor &c, int n) { return c.fetchInto(n, sink); });
}

void Session::closeCursor(int cursorId)
{
    requireLogin();
    m_cursors.erase(cursorId);
}

int Session::execute(ServerObject object, const QString &providerName, const QString &commandText)
{
    requireLogin();
    provider(object, providerName);
    // In a transaction of its own so that the postings see it before it commits.
    store::Transaction transaction(*m_db);
    const int rows = m_engine->execute(commandText);
    transaction.commit();
    return rows;
}

ApplyResult Session::applyUpdates(ServerObject object, const QList<ChangeLog> &logs, int maxErrors)
{
    requireLogin();
    return applyChangeLogs(*m_db, object, logs, maxErrors, Server::engineOptions().protectedColumns);
}

void Session::setFilter(ServerObject object, const QString &table, const QString &condition)
{
    requireLogin();
    const ProviderInfo p = providerForFilter(object, table);
    const QString key = filterKey(object, p.filterKey);
    if (condition.trimmed().isEmpty()) {
        m_filters.remove(key);
        return;
    }
    // Providers that run only the client's SQL have the condition checked when they open.
    if (!p.ownQuery.isEmpty())
        m_engine->checkFilter(p.ownQuery, condition);
    m_filters.insert(key, condition);
}

QList<CheckDifference> Session::checkPostings(bool repair)
{
    requireLogin();
    if (repair)
        requireAdministrator();
    return posting::checkDatabase(*m_db, repair);
}

QByteArray Session::backupSnapshot()
{
    requireLogin();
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

} // namespace jxc::net
