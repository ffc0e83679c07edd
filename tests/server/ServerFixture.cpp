/*
 * Builds a test server around a fresh database and hands out clients for it. Both constructors
 * fill ServerSettings with the cheapest password hashing, the second lets a test adjust them, and
 * both then call start. start prepares the database (a copy of one shared template on SQLite, a
 * new database when the run is on PostgreSQL), creates the core server, adds a loopback TCP
 * listener for the "tcp" transport, and opens a direct handle for setting up and checking rows.
 * connect and its login variants give a remote client on the listener's port, or an in-process
 * client built from the core's settings.
 */
#include "ServerFixture.h"

#include "server/net/LocalService.h"
#include "server/net/RemoteService.h"
#include "server/net/Server.h"
#include "server/net/SqlValues.h"
#include "server/net/TcpServer.h"
#include "server/store/Database.h"
#include "TestDatabases.h"

#include <QFile>
#include <QTest>

using namespace jxc;

namespace {

// An empty database made once per test program; each fixture starts from a copy, which
// costs a small part of making every table, index and trigger again.
QString templateDatabase()
{
    // A function-local static, so the folder and its template file last until the program ends and
    // outlive every fixture that copies it.
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("template.db"));
        store::Database::open(file); // closed at once: the log is folded into the file
        // The copy below takes only the main file, so anything left in the write-ahead log would
        // be missing from every fixture's database.
        if (QFile::exists(file + QStringLiteral("-wal")))
            qFatal("the template database kept its write-ahead log");
        return file;
    }();
    return path;
}

} // namespace

ServerFixture::ServerFixture(const QString &transport, const QString &initialAdminPassword)
    : m_transport(transport), m_initialPassword(initialAdminPassword)
{
    // The admin password is kept in m_initialPassword so that connectAsAdministrator can log in as
    // SYS with it.
    start(net::ServerSettings{.databasePath = databasePath(),
                              .initialAdminPassword = initialAdminPassword,
                              .passwordHashCost = credentials::HashCost::Least});
}

ServerFixture::ServerFixture(const QString &transport, const std::function<void(net::ServerSettings &)> &configure)
    : m_transport(transport)
{
    net::ServerSettings settings{.databasePath = databasePath(), .passwordHashCost = credentials::HashCost::Least};
    // configure runs after the defaults, so a test may override the hash cost too; the password is
    // read back afterwards because the test may have set it.
    configure(settings);
    m_initialPassword = settings.initialAdminPassword;
    start(settings);
}

void ServerFixture::start(net::ServerSettings settings)
{
    // A test that chose its own certificate path keeps it; otherwise on PostgreSQL both files go
    // in the fixture's temporary folder.
    if (testdb::onPostgres() && settings.certificatePath.isEmpty()) {
        settings.certificatePath = m_dir.filePath(QStringLiteral("server-cert.pem"));
        settings.keyPath = m_dir.filePath(QStringLiteral("server-key.pem"));
    }
    // QFile::copy refuses an existing target, so start must run only once per fixture.
    if (!testdb::onPostgres() && !QFile::copy(templateDatabase(), databasePath()))
        qFatal("cannot copy the template database");
    m_core = std::make_unique<net::Server>(settings);
    if (m_transport == u"tcp") {
        m_tcp = std::make_unique<net::TcpServer>(*m_core);
        // Port 0 lets the system pick a free port; port() and connect read the chosen one back
        // from the listener.
        if (!m_tcp->listen(QHostAddress::LocalHost, 0))
            qFatal("cannot listen: %s", qPrintable(m_tcp->errorString()));
    }
    m_db = store::Database::open(databasePath());
}

ServerFixture::~ServerFixture()
{
    // Runs before the members are destroyed, so the listener stops while the core it serves still
    // exists.
    if (m_tcp)
        m_tcp->stop();
}

// Cached on the first call, which happens while the constructor builds the settings, so the
// server, the template copy and m_db all use one location; on PostgreSQL each uncached call would
// make another new database.
QString ServerFixture::databasePath() const
{
    // A file copied from the template, or a new database on the run's PostgreSQL cluster.
    if (m_location.isEmpty())
        m_location = testdb::onPostgres() ? testdb::newDatabaseLocation({}) : m_dir.filePath(QStringLiteral("data.db"));
    return m_location;
}

quint16 ServerFixture::port() const
{
    return m_tcp ? m_tcp->port() : 0;
}

std::unique_ptr<Service> ServerFixture::connect()
{
    if (m_tcp)
        return std::make_unique<RemoteService>(QStringLiteral("127.0.0.1"), m_tcp->port());
    // A local client is built from a copy of the core's settings, including its database location.
    net::ServerSettings settings = m_core->settings();
    return std::make_unique<LocalService>(settings);
}

std::unique_ptr<Service> ServerFixture::connectAs(const QString &code, const QString &password)
{
    auto client = connect();
    // qFatal ends the whole test program, not just the current test function.
    if (client->login(code, password, QStringLiteral("TEST-PC")).status != LoginResult::Ok)
        qFatal("%s cannot log in", qPrintable(code));
    return client;
}

std::unique_ptr<Service> ServerFixture::connectAsAdministrator()
{
    auto client = connect();
    const LoginResult r = client->login(QStringLiteral("SYS"), m_initialPassword, QStringLiteral("TEST-PC"));
    if (r.status != LoginResult::Ok)
        qFatal("SYS cannot log in");
    return client;
}

store::Database &ServerFixture::db()
{
    return *m_db;
}

void ServerFixture::exec(const QString &sql)
{
    m_db->exec(sql.toUtf8().constData());
}

QVariant ServerFixture::value(const QString &sql)
{
    net::Statement st(*m_db, sql);
    return st.step() ? st.column(0) : QVariant();
}

// Starts with the rows of the first packet and fetches 50 more per call until a packet says eof;
// when the first packet is already eof, fetch is never called.
QList<Row> allRows(Service &service, OpenResult opened)
{
    QList<Row> rows = opened.first.rows;
    bool eof = opened.first.eof;
    while (!eof) {
        Packet p = service.fetch(opened.cursor, 50);
        rows += p.rows;
        eof = p.eof;
    }
    return rows;
}

QList<Row> openAll(Service &service, const QString &provider, const QString &commandText, ServerObject object)
{
    return allRows(service, service.open(object, provider, commandText, 0));
}

// Matches names without regard to case and returns the first match, or -1 when no column has that
// name.
int columnIndex(const OpenResult &opened, const QString &name)
{
    for (int i = 0; i < opened.columns.size(); ++i)
        if (opened.columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void addTransportRows()
{
    QTest::addColumn<QString>("transport");
    // Each row is named after its transport, so test output reads "local" or "tcp".
    for (const char *t : {"local", "tcp"})
        QTest::newRow(t) << QString::fromLatin1(t);
}
