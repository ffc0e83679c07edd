/*
 * Turns RowGuard descriptions into BEFORE triggers on the connection's back end, and publishes the
 * session user to PostgreSQL. On SQLite each guard is a connection-local TEMP trigger whose WHEN
 * holds the condition. On PostgreSQL each guard becomes a plpgsql function plus a trigger, created
 * along with jxc_user_id and jxc_is_admin, which read the settings setSessionUser writes.
 */
#include "server/net/RowGuards.h"

#include "server/store/PgTriggers.h"

#include <QStringList>

namespace jxc::net {

namespace {

QString quotedText(QString text)
{
    // Makes an SQL string literal by doubling quotes: it's becomes 'it''s'.
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

bool onPostgres(const store::Database &db)
{
    return db.backend() == store::Backend::Postgres;
}

} // namespace

QString mainSchema(const store::Database &db)
{
    return onPostgres(db) ? QString() : QStringLiteral("main.");
}

void installRowGuards(store::Database &db, const QString &prefix, const QList<RowGuard> &guards)
{
    if (!onPostgres(db)) {
        // IF NOT EXISTS leaves a guard of the same name already on the connection as it is;
        // RAISE(ABORT) ends the statement with the guard's message.
        for (const RowGuard &g : guards)
            db.exec(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 BEFORE %2 ON main.%3 WHEN %4 "
                                   "BEGIN SELECT RAISE(ABORT, %5); END")
                        .arg(g.name, g.event, g.table, g.condition, quotedText(g.message))
                        .toUtf8()
                        .constData());
        return;
    }
    // A trigger's WHEN may not hold subqueries there: the condition is the function's.
    QStringList ddl{
        QStringLiteral("CREATE OR REPLACE FUNCTION jxc_user_id() RETURNS integer LANGUAGE sql STABLE AS $$ "
                       "SELECT coalesce(nullif(current_setting('jxc.user_id', true), ''), '0')::integer $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION jxc_is_admin() RETURNS boolean LANGUAGE sql STABLE AS $$ "
                       "SELECT coalesce(current_setting('jxc.admin', true), '') = 'on' $$"),
    };
    // An unset or empty jxc.user_id reads as user 0, and only the exact text on counts as
    // administrator, so a session that never called setSessionUser is nobody.
    for (const RowGuard &g : guards) {
        const bool deleting = g.event.startsWith(QLatin1String("DELETE"));
        // A BEFORE row trigger returning NULL would silently skip the row, so a delete returns OLD
        // and other events NEW, letting an unrefused write proceed.
        ddl << QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                              "IF %2 THEN RAISE EXCEPTION USING MESSAGE = %3; END IF; RETURN %4; END $$")
                   .arg(g.name, g.condition, quotedText(g.message), deleting ? QStringLiteral("OLD") : QStringLiteral("NEW"))
            << QStringLiteral("CREATE OR REPLACE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                   .arg(g.name, g.event, g.table);
    }
    store::installPgTriggers(db, prefix, ddl);
}

void setSessionUser(store::Database &db, int userId, bool administrator)
{
    // SQLite's guards read Rights directly, so there is nothing to set.
    if (!onPostgres(db))
        return;
    // With is_local false, the settings last for the whole session, not just the current
    // transaction.
    store::StatementPtr st = db.statement(QStringLiteral("SELECT set_config('jxc.user_id', ?, false), "
                                                         "set_config('jxc.admin', ?, false)"));
    st->bind(1, QString::number(userId));
    st->bind(2, administrator ? QStringLiteral("on") : QStringLiteral("off"));
    st->run();
}

} // namespace jxc::net
