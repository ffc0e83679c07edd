#pragma once
// Users and their credentials in AppUser, read and written only by the server:
// no session's SQL can read or write AppUser.uPassword.

#include "server/api/Service.h"
#include "server/net/Credentials.h"

#include <optional>

namespace jxc::store { class Database; }

namespace jxc::net {

struct UserAccount {
    int id = 0;
    QString code, name, group, credential;
};

// The user whose code matches without regard to letter case (the exact spelling wins).
std::optional<UserAccount> findUser(store::Database &db, const QString &code);
std::optional<UserAccount> findUser(store::Database &db, int id);

// Refuses, on this connection, every statement that deletes the SYS row or changes its
// code (otherwise any user could remove SYS and log in as the SYS created afresh), and
// every user code equal to another one after trimming blanks and folding letter case.
void protectAccounts(store::Database &db);

// Creates SYS ("管理员") with the given initial password when AppUser has no SYS row.
void ensureAdministrator(store::Database &db, const QString &initialPassword, credentials::HashCost cost);

// Verifies a login; on success writes the log-in row of AppLog and, for a clear-text
// credential or one weaker than the cost, its hash at the cost, in one transaction.
LoginResult verifyLogin(store::Database &db, const QString &code, const QString &password,
                        const QString &computerName, credentials::HashCost cost);

void storePassword(store::Database &db, int userId, const QString &password, credentials::HashCost cost);

// The ID of the administrator: the row whose code is SYS in any letter case, blanks
// included (never a trimmed look-alike); 0 when there is none.
int administratorId(store::Database &db);

} // namespace jxc::net
