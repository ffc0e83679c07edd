#include "TestDatabases.h"

#include "server/store/PgConnection.h"
#include "server/store/PgSchema.h"

#include <QCryptographicHash>

#include <QCoreApplication>
#include <QMutex>
#include <QStringList>

#include <libpq-fe.h>

namespace jxc::testdb {

namespace {

// The database new ones copy, named after the schema it holds: a cluster kept between
// runs never serves an older layout.
QByteArray templateName()
{
    static const QByteArray name = [] {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (const QByteArray &sql : store::pgHelperObjects())
            hash.addData(sql);
        for (const schema::Table &t : schema::Catalogue::instance().tables())
            for (const QByteArray &sql : store::pgTableObjects(t))
                hash.addData(sql);
        return "jxc_test_template_" + hash.result().toHex().left(12);
    }();
    return name;
}

// The databases this process made, dropped at its end.
struct Made {
    QMutex lock;
    QStringList names;
    int next = 0;
    bool templateChecked = false;

    ~Made()
    {
        if (names.isEmpty())
            return;
        try {
            store::PgConnection conn(postgresCluster());
            for (const QString &name : std::as_const(names))
                PQclear(PQexec(conn.handle(), QByteArray("DROP DATABASE IF EXISTS " + name.toUtf8() + " WITH (FORCE)").constData()));
        } catch (...) {
        }
    }
};

Made &made()
{
    static Made m;
    return m;
}

// A database of the cluster, reached through its socket folder as the cluster's owner.
QString uriOf(const QString &database)
{
    return QStringLiteral("postgresql://jxc@/%1?host=%2").arg(database, qEnvironmentVariable("JXC_TEST_PG"));
}

bool exists(store::PgConnection &conn, const QString &database)
{
    store::PgResult r = conn.exec("SELECT 1 FROM pg_database WHERE datname = $1", {database.toUtf8()});
    return PQntuples(r.get()) > 0;
}

// A database with the schema that new ones copy: laying out the schema once per
// cluster keeps a new database at a file copy.
void ensureTemplate(store::PgConnection &conn)
{
    if (made().templateChecked)
        return;
    conn.exec("SELECT pg_advisory_lock(1)"); // one test program builds it, the others wait
    if (!exists(conn, QString::fromLatin1(templateName()))) {
        const QString building = QStringLiteral("jxc_test_build_%1").arg(QCoreApplication::applicationPid());
        conn.exec("DROP DATABASE IF EXISTS " + building.toUtf8());
        conn.exec("CREATE DATABASE " + building.toUtf8() + " TEMPLATE template0");
        store::Database::open(uriOf(building)); // lays out the schema, then closes
        conn.exec("ALTER DATABASE " + building.toUtf8() + " RENAME TO " + templateName());
    }
    conn.exec("SELECT pg_advisory_unlock(1)");
    made().templateChecked = true;
}

QString newDatabase(bool withSchema)
{
    QMutexLocker locker(&made().lock);
    store::PgConnection conn(postgresCluster());
    if (withSchema)
        ensureTemplate(conn);
    const QString name = QStringLiteral("jxc_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made().next);
    // A copy of the files: faster here than writing the template through the log.
    conn.exec("CREATE DATABASE " + name.toUtf8() + " TEMPLATE " + (withSchema ? templateName() : "template0")
              + " STRATEGY FILE_COPY");
    made().names << name;
    return uriOf(name);
}

} // namespace

QString postgresCluster()
{
    return onPostgres() ? uriOf(QStringLiteral("postgres")) : QString();
}

bool onPostgres()
{
    return !qEnvironmentVariableIsEmpty("JXC_TEST_PG");
}

QString backendName()
{
    return onPostgres() ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
}

QString newDatabaseLocation(const QString &sqliteFile)
{
    return onPostgres() ? newDatabase(true) : sqliteFile;
}

QString emptyDatabaseLocation(const QString &sqliteFile)
{
    return onPostgres() ? newDatabase(false) : sqliteFile;
}

std::unique_ptr<store::Database> openNewDatabase()
{
    return onPostgres() ? store::Database::open(newDatabase(true)) : store::Database::openInMemory();
}

} // namespace jxc::testdb
