/*
 * Replaces the triggers whose names start with a prefix by a given set of DDL, running it at most
 * once per distinct DDL. A marker function named after the prefix returns a hash of that DDL, and
 * when the hash already matches, nothing is run.
 */
#include "server/store/PgTriggers.h"

#include <QCryptographicHash>

namespace jxc::store {

namespace {

QVariant scalar(Database &db, const QString &sql)
{
    StatementPtr st = db.statement(sql);
    return st->next() ? st->value(0) : QVariant();
}

} // namespace

void installPgTriggers(Database &db, const QString &prefix, const QStringList &ddl)
{
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(ddl.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256).toHex());
    const QString marker = prefix + QStringLiteral("digest");
    Transaction transaction(db);
    // Concurrent installers of the same prefix wait here until the first one's transaction ends.
    scalar(db, QStringLiteral("SELECT pg_advisory_xact_lock(74681, hashtext('%1'))").arg(prefix));
    if (scalar(db, QStringLiteral("SELECT to_regprocedure('%1()') IS NOT NULL").arg(marker)).toInt()
        && scalar(db, QStringLiteral("SELECT %1()").arg(marker)).toString() == digest) {
        transaction.commit();
        return;
    }
    QStringList all;
    {
        StatementPtr st = db.statement(QStringLiteral("SELECT tgname, tgrelid::regclass::text FROM pg_trigger "
                                                      "WHERE NOT tgisinternal AND starts_with(tgname, '%1')")
                                           .arg(prefix.toLower()));
        while (st->next())
            all << QStringLiteral("DROP TRIGGER %1 ON %2").arg(st->text(0), st->text(1));
    }
    all << ddl
        << QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT '%2'::text $$")
               .arg(marker, digest);
    // The drops, the new DDL and the new marker all run inside the transaction begun above, which
    // commits only after every one of them.
    for (const QString &sql : std::as_const(all))
        db.exec(sql.toUtf8().constData());
    transaction.commit();
}

} // namespace jxc::store
