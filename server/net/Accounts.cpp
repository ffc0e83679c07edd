/*
 * Reads and writes AppUser rows for the server: looking users up, creating SYS, checking logins
 * and storing password hashes. Every statement runs with bound parameters, and readAccount decodes
 * the fixed column order of kSelectUsers. protectAccounts installs row guards so that the database
 * itself refuses duplicate codes and changes to SYS. verifyLogin builds on findUser and, on
 * success, writes any upgraded hash and the AppLog row together.
 */
#include "server/net/Accounts.h"

#include "server/net/Credentials.h"
#include "server/net/RowGuards.h"
#include "server/net/SqlValues.h"
#include "server/store/Database.h"

#include <QDateTime>

namespace jxc::net {

namespace {

// The column order here is the positional order readAccount reads: ID, code, name, group,
// credential.
const QString kSelectUsers =
    QStringLiteral("SELECT ID, uCode, uName, gName, uPassword FROM AppUser");

UserAccount readAccount(const Statement &st)
{
    return {int(st.column(0).toLongLong()), st.text(1), st.text(2), st.text(3), st.text(4)};
}

} // namespace

int administratorId(store::Database &db)
{
    // Without ORDER BY, if more than one row's code folds to SYS, whichever row the database
    // returns first is taken.
    Statement st(db, QStringLiteral("SELECT ID FROM AppUser WHERE upper(uCode) = 'SYS'"));
    return st.step() ? int(st.column(0).toLongLong()) : 0;
}

std::optional<UserAccount> findUser(store::Database &db, const QString &code)
{
    // AppUser is small: compare here so that letter case is folded for every script.
    Statement st(db, kSelectUsers);
    std::optional<UserAccount> found;
    // Every row is scanned: an exact match returns at once, otherwise the first case-blind match
    // is kept. For code 'abc' with rows 'ABC' then 'abc' the result is 'abc'; with only 'ABC' it
    // is 'ABC'.
    while (st.step()) {
        const QString stored = st.text(1);
        if (stored == code)
            return readAccount(st);
        if (!found && stored.compare(code, Qt::CaseInsensitive) == 0)
            found = readAccount(st);
    }
    return found;
}

std::optional<UserAccount> findUser(store::Database &db, int id)
{
    Statement st(db, kSelectUsers + QStringLiteral(" WHERE ID = ?1"));
    st.bind(1, qint64(id));
    if (st.step())
        return readAccount(st);
    return std::nullopt;
}

void protectAccounts(store::Database &db)
{
    // A code is unique after trimming blanks and folding letter case, so that 'SYS ' or
    // ' sys' cannot stand beside SYS (the unique index folds case, not blanks).
    const bool pg = db.backend() == store::Backend::Postgres;
    // Both forms skip the row being checked (by ID on PostgreSQL, by rowid on SQLite) and trim the
    // listed blank characters from both codes before comparing under the backend's JET collation.
    const QString sameCode =
        pg ? QStringLiteral("EXISTS (SELECT 1 FROM AppUser u WHERE u.ID IS DISTINCT FROM new.ID AND "
                            "btrim(u.uCode, ' ' || chr(9) || chr(12288)) = btrim(new.uCode, ' ' || chr(9) || chr(12288)) "
                            "COLLATE jet_text)")
           : QStringLiteral("EXISTS (SELECT 1 FROM main.AppUser u WHERE u.rowid IS NOT new.rowid AND "
                            "trim(u.uCode, ' ' || char(9) || char(12288)) = trim(new.uCode, ' ' || char(9) || char(12288)) "
                            "COLLATE JET)");
    // Guards test old.uCode, so renaming 'sys' to 'SYS' passes the code guard; only a SYS code
    // becoming something other than SYS in any case is refused.
    const QString sys = QStringLiteral("upper(old.uCode) = 'SYS'");
    const QString user = QStringLiteral("AppUser");
    installRowGuards(db, QStringLiteral("jxc_accounts_"),
                     {{QStringLiteral("jxc_accounts_code_insert"), user, QStringLiteral("INSERT"), sameCode,
                       QStringLiteral("Key violation")},
                      {QStringLiteral("jxc_accounts_code_update"), user, QStringLiteral("UPDATE OF uCode"), sameCode,
                       QStringLiteral("Key violation")},
                      {QStringLiteral("jxc_accounts_keep_sys_row"), user, QStringLiteral("DELETE"), sys,
                       QStringLiteral("不能删除 'SYS - 管理员' 的资料!")},
                      {QStringLiteral("jxc_accounts_keep_sys_code"), user, QStringLiteral("UPDATE OF uCode"),
                       sys + QStringLiteral(" AND upper(new.uCode) <> 'SYS'"),
                       QStringLiteral("不能修改 'SYS - 管理员' 的资料!")}});
}

void ensureAdministrator(store::Database &db, const QString &initialPassword, credentials::HashCost cost)
{
    const auto hasAdministrator = [&db] {
        Statement count(db, QStringLiteral("SELECT count(*) FROM AppUser WHERE upper(uCode) = 'SYS'"));
        count.step();
        return count.column(0).toLongLong() > 0;
    };
    if (hasAdministrator())
        return;
    // The first check spares the transaction in the usual case; this one decides.
    store::Transaction transaction(db);
    if (hasAdministrator()) // another session was quicker
        return;
    // The new ID is one above the current maximum, or 1 in an empty table; the group is left
    // empty.
    Statement insert(db, QStringLiteral("INSERT INTO AppUser (ID, uCode, uName, gName, uPassword) "
                                        "VALUES ((SELECT coalesce(max(ID), 0) + 1 FROM AppUser), "
                                        "'SYS', ?1, '', ?2)"));
    insert.bind(1, QStringLiteral("管理员"));
    insert.bind(2, credentials::make(initialPassword, cost));
    insert.run();
    transaction.commit();
}

LoginResult verifyLogin(store::Database &db, const QString &code, const QString &password,
                        const QString &computerName, credentials::HashCost cost)
{
    LoginResult result;
    const std::optional<UserAccount> user = findUser(db, code);
    if (!user) {
        credentials::verifyNothing(password, cost);
        result.status = LoginResult::UnknownUser;
        return result;
    }
    const credentials::Check check = credentials::verify(user->credential, password, cost);
    if (!check.matches) {
        result.status = LoginResult::WrongPassword;
        return result;
    }

    // Only a matching password reaches here; without commit, neither the upgraded hash nor the log
    // row stays written.
    store::Transaction transaction(db);
    if (check.needsUpgrade)
        storePassword(db, user->id, password, cost);
    const QDateTime now = QDateTime::currentDateTime();
    Statement log(db, QStringLiteral("INSERT INTO AppLog (uName, cName, CZ, RQ, SJ) VALUES (?1, ?2, ?3, ?4, ?5)"));
    log.bind(1, user->name);
    log.bind(2, computerName);
    log.bind(3, QStringLiteral("进入系统"));
    // RQ takes the date as dateToSerial's number, SJ the time as zero-padded hours and minutes.
    log.bind(4, dateToSerial(now.date()));
    log.bind(5, now.toString(QStringLiteral("hh:mm")));
    log.run();
    transaction.commit();

    result.status = LoginResult::Ok;
    result.id = user->id;
    result.code = user->code;
    result.name = user->name;
    result.group = user->group;
    return result;
}

void storePassword(store::Database &db, int userId, const QString &password, credentials::HashCost cost)
{
    Statement st(db, QStringLiteral("UPDATE AppUser SET uPassword = ?1 WHERE ID = ?2"));
    st.bind(1, credentials::make(password, cost));
    st.bind(2, qint64(userId));
    // A zero row count means no row has this ID.
    if (st.run() == 0)
        throw ServiceError(QStringLiteral("Record not found or changed by another user"));
}

} // namespace jxc::net
