// The server's speed targets: the first packet of a million-row table, in-process
// and over loopback TCP (measured in the same run), and saving a 20-line document,
// as SYS and as a clerk whose rights the server checks on every write. Besides: a
// login with a password (one Argon2id check at the standard cost, right or wrong),
// and a connection with its login over loopback, plain and with TLS.

#include "server/net/LocalService.h"
#include "server/net/RemoteService.h"
#include "server/net/Server.h"
#include "server/net/ServerTrust.h"
#include "server/net/TcpServer.h"
#include "server/store/Database.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace jxc;

namespace {

struct World {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("bench.db"));
    std::unique_ptr<net::Server> core;
    std::unique_ptr<net::TcpServer> tcp;

    World()
    {
        core = std::make_unique<net::Server>(net::ServerSettings{.databasePath = path});
        auto db = store::Database::open(path);
        db->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
                 "INSERT INTO DQ (ID, MC) SELECT i, 'dq' || i FROM n");
        db->exec("INSERT INTO KH (ID, BH, MC, DQID) VALUES (1, 'K1', 'customer', 1)");
        db->exec("INSERT INTO CK (ID, XH, MC) VALUES (1, 1, 'main')");
        db->exec("INSERT INTO HP (ID, BH, PM, HPLBID, HPSXID, JQJ, JJ, JJJ) VALUES (1, 'H1', 'goods', 1, 1, 0, 0, 0)");
        // A clerk of a group with the usual dozen commands, one action withheld.
        db->exec("INSERT INTO AppUser (ID, uCode, uName, gName, uPassword) VALUES (2, 'clerk', 'clerk', 'sales', '')");
        db->exec("INSERT INTO AppGroupMenu (gName, mName) VALUES ('sales', 'mnuXsdd'), ('sales', 'mnuXskd'), "
                 "('sales', 'mnuXssk'), ('sales', 'mnuXsth'), ('sales', 'mnuKh'), ('sales', 'mnuHp'), "
                 "('sales', 'mnuDq'), ('sales', 'mnuBbKhXsHz'), ('sales', 'mnuBbHpXsHz'), ('sales', 'mnuBbKhLsz'), "
                 "('sales', 'mnuCqYsk'), ('sales', 'mnuBbYskZb')");
        db->exec("INSERT INTO AppGroupAction (gName, mName, aName, fName) VALUES ('sales', 'mnuKh', 'aDel', 'frmKh')");
        db->exec("INSERT INTO AppUser (ID, uCode, uName, gName, uPassword) VALUES (3, 'keeper', 'keeper', 'sales', '')");
        LocalService admin(path);
        admin.loginAsAdministrator();
        admin.setPassword(3, QStringLiteral("secret"));
        tcp = std::make_unique<net::TcpServer>(*core);
        tcp->listen(QHostAddress::LocalHost, 0);
    }
    static World &instance()
    {
        static World world;
        return world;
    }
};

std::unique_ptr<Service> client(bool overTcp, const QString &user = QStringLiteral("SYS"))
{
    World &w = World::instance();
    std::unique_ptr<Service> s;
    if (overTcp)
        s = std::make_unique<RemoteService>(QStringLiteral("127.0.0.1"), w.tcp->port());
    else
        s = std::make_unique<LocalService>(w.path);
    s->login(user, {}, QStringLiteral("BENCH"));
    return s;
}

void firstPacket(benchmark::State &state)
{
    auto s = client(state.range(0) != 0);
    for (auto _ : state) {
        OpenResult r = s->open(ServerObject::Datas, QStringLiteral("pDq"), {}, 0);
        benchmark::DoNotOptimize(r.first.rows.size());
        if (r.cursor)
            s->closeCursor(r.cursor);
    }
}
BENCHMARK(firstPacket)->ArgName("tcp")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Arg 0: SYS, whom the rights never stop; 1: the clerk, whose every write is checked.
void applyDocument(benchmark::State &state)
{
    auto s = client(false, state.range(0) ? QStringLiteral("clerk") : QStringLiteral("SYS"));
    const QDateTime day(QDate(2024, 12, 15), QTime(0, 0), Qt::UTC);
    static qint64 id = 0; // the benchmark runs this function more than once
    for (auto _ : state) {
        ++id;
        ChangeLog header{QStringLiteral("pXskdzb"),
                         {"ID", "DJBH", "RQ", "KHID", "CKID", "XSLX", "JE"},
                         {{RowChange::Insert, {id, QStringLiteral("XS%1").arg(id), day, qint64(1), qint64(1), qint64(2), 200.0}, {}}}};
        ChangeLog lines{QStringLiteral("pXskd"), {"ZBID", "HH", "RQ", "CKID", "HPID", "SL", "DJ", "NSL"}, {}};
        for (qint64 hh = 1; hh <= 20; ++hh)
            lines.rows.append({RowChange::Insert, {id, hh, day, qint64(1), qint64(1), 1.0, 10.0, 100.0}, {}});
        const ApplyResult r = s->applyUpdates(ServerObject::Datas, {header, lines}, 0);
        if (r.errorCount)
            state.SkipWithError(r.errors.at(0).message.toUtf8().constData());
    }
}
BENCHMARK(applyDocument)->ArgName("clerk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A read: one row of a small table (no rights are checked on reads).
void openOneRow(benchmark::State &state)
{
    auto s = client(false, state.range(0) ? QStringLiteral("clerk") : QStringLiteral("SYS"));
    for (auto _ : state) {
        OpenResult r = s->open(ServerObject::Datas, QStringLiteral("pTmp"), QStringLiteral("select MC from CK"), 0);
        benchmark::DoNotOptimize(r.first.rows.size());
    }
}
BENCHMARK(openOneRow)->ArgName("clerk")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Arg 0: the right password; 1: a wrong one (the throttle is set aside for the run).
void loginWithPassword(benchmark::State &state)
{
    World &w = World::instance();
    LocalService s(net::ServerSettings{.databasePath = w.path, .freeLoginFailures = 1 << 30, .freeAddressFailures = 1 << 30});
    const QString password = state.range(0) ? QStringLiteral("guess") : QStringLiteral("secret");
    for (auto _ : state)
        benchmark::DoNotOptimize(s.login(QStringLiteral("keeper"), password, QStringLiteral("BENCH")).status);
}
BENCHMARK(loginWithPassword)->ArgName("wrong")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A workstation's start: connect and log in (no password). Arg 1: TLS, the handshake included.
void connectAndLogin(benchmark::State &state)
{
    World &w = World::instance();
    auto trust = std::make_shared<ServerTrust>();
    trust->askNew = [](const QString &, const QString &) { return true; };
    const ConnectOptions options{state.range(0) ? ConnectOptions::Always : ConnectOptions::Never, trust};
    for (auto _ : state) {
        RemoteService s(QStringLiteral("127.0.0.1"), w.tcp->port(), options);
        benchmark::DoNotOptimize(s.login(QStringLiteral("SYS"), {}, QStringLiteral("BENCH")).status);
    }
}
BENCHMARK(connectAndLogin)->ArgName("tls")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    World::instance().tcp->stop();
    return 0;
}
