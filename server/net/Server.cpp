/*
 * Builds the server's database connections and keeps session calls out of the way of restores. The
 * constructor opens one connection to make sure SYS exists, then gives the login desk a factory
 * for more; each connection from openDatabase carries the posting and account rules. CallPass and
 * restoreDatabase share m_turnstile and m_gate: calls hold the gate shared, while a restore takes
 * the turnstile and then the gate alone.
 */
#include "server/net/Server.h"

#include "server/api/AdminCalls.h"
#include "server/net/Accounts.h"
#include "server/net/Restore.h"
#include "server/net/Session.h"
#include "server/store/Database.h"

#include "server/posting/Posting.h"

namespace jxc::net {

Server::Server(ServerSettings settings) : m_settings(std::move(settings))
{
    auto db = openDatabase();
    ensureAdministrator(*db, m_settings.initialAdminPassword, m_settings.passwordHashCost);
    m_desk = std::make_unique<LoginDesk>([this] { return openDatabase(); }, m_settings.initialAdminPassword,
                                         m_settings.passwordHashCost,
                                         m_settings.freeLoginFailures, m_settings.freeAddressFailures);
}

Server::~Server() = default;

std::unique_ptr<store::Database> Server::openDatabase() const
{
    auto db = store::Database::open(m_settings.databasePath);
    posting::install(*db);
    protectAccounts(*db);
    return db;
}

std::unique_ptr<Session> Server::openSession(const QString &peer)
{
    return std::make_unique<Session>(*this, peer);
}

namespace {
// Lets a call nested in another on the same thread skip the locks. Otherwise, while a restore
// holds the turnstile and waits for the gate, the inner call would wait on the turnstile behind a
// restore its own outer call is blocking.
thread_local int t_callDepth = 0; // calls of this thread inside the gate
}

Server::CallPass::CallPass(Server &server, int generation)
{
    if (t_callDepth == 0) {
        { const std::lock_guard turn(server.m_turnstile); }
        m_lock = std::shared_lock(server.m_gate);
    }
    // Checked while holding the gate, so no restore can complete between the check and the call;
    // on a throw the depth stays unchanged.
    if (generation != server.restores())
        throw ServiceError(endedByRestoreMessage(), ServiceError::NotLoggedIn);
    ++t_callDepth;
}

Server::CallPass::~CallPass()
{
    --t_callDepth;
}

void Server::restoreDatabase(store::Database &through, const QString &checkedFile)
{
    // Turnstile first, then the gate: new calls stop at the turnstile, while running ones finish
    // and release their shared hold.
    const std::lock_guard turn(m_turnstile);
    const std::unique_lock gate(m_gate);
    restore::replaceContents(through, checkedFile);
    // Counted only after the copy succeeded, since replaceContents throws before this. Sessions of
    // an older generation then fail their next CallPass.
    ++m_restores;
    // The restored contents may lack SYS, so it is made again as at start-up.
    ensureAdministrator(through, m_settings.initialAdminPassword, m_settings.passwordHashCost);
}

jet::EngineOptions Server::engineOptions()
{
    jet::EngineOptions options;
    const QString password = QStringLiteral("AppUser.uPassword");
    // Both hidden and protected, so session SQL can neither read nor write the password column.
    options.hiddenColumns.insert(password);
    options.protectedColumns.insert(password);
    return options;
}

} // namespace jxc::net
