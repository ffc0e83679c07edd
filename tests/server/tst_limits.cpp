// Bounded work and resources per input and per peer, and encrypted connections: what a
// hostile program that reaches the server's port tries, done by hand-made clients.

#include "ServerFixture.h"

#include "server/net/Dispatch.h"
#include "server/net/Frames.h"
#include "server/net/RemoteService.h"
#include "server/net/Server.h"
#include "server/net/ServerTrust.h"
#include "server/net/TcpServer.h"
#include "server/net/Wire.h"
#include "server/store/Database.h"

#include <QCborMap>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <future>

using namespace jxc;

namespace {

// 200 regions: four of them joined with themselves make 1.6 billion rows to count.
void manyRegions(ServerFixture &server)
{
    // Inserts IDs 1 to 200 with MC 'r1' to 'r200'; cancelledWhenClientLeaves relies on row 1 still
    // holding 'r1'.
    server.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                "INSERT INTO DQ (ID, MC) SELECT i, 'r' || i FROM n");
}

// A cross join with no condition, so with the 200 rows of manyRegions it runs far longer than any
// time limit the tests set.
const char *const kEndless = "select count(*) from DQ A, DQ B, DQ C, DQ D";

// The opening text is repeated depth times before the inner text and the closing text as often
// after it; for example nested("x(", "1", ")", 3) gives "x(x(x(1)))".
QString nested(const QString &open, const QString &inner, const QString &close, int depth)
{
    return open.repeated(depth) + inner + close.repeated(depth);
}

// A client that speaks the wire protocol by hand, from a chosen loopback address.
class RawClient {
public:
    // Binding to a chosen 127.0.0.x address makes the server see a separate peer; the results of
    // bind and of the 5 s connect wait are not checked, and a refused connection shows up as an
    // unconnected socket.
    explicit RawClient(quint16 port, const QString &from = QStringLiteral("127.0.0.1"))
    {
        m_socket.bind(QHostAddress(from));
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_socket.waitForConnected(5000);
    }
    QTcpSocket &socket() { return m_socket; }
    void send(const QCborMap &request)
    {
        m_socket.write(wire::frame(request.toCborValue().toCbor()));
        m_socket.waitForBytesWritten(5000);
    }
    QCborMap receive()
    {
        QCborValue reply;
        // A read error, a reply over the size bound or 30 s without a full frame all give an empty
        // map, so a caller sees default values rather than an exception.
        if (wire::readFrame(m_socket, wire::kMaxReplyBytes, &reply, nullptr, 30'000) != wire::ReadStatus::Ok)
            return {};
        return reply.toMap();
    }
    void login(const QString &code, const QString &password = {})
    {
        // The reply is read and dropped, so the next receive returns the answer to the next
        // request.
        send(wire::request(wire::op::login, {{"code", code}, {"password", password}, {"computer", "RAW"}}));
        receive();
    }
    // Waits until the server has closed the connection; false when it is still open.
    bool closedWithin(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (m_socket.state() == QAbstractSocket::UnconnectedState)
                return true;
            // Waits in 50 ms steps and drains whatever arrives, so the socket notices the server's
            // close without the buffer filling up.
            m_socket.waitForReadyRead(50);
            m_socket.readAll();
        }
        return m_socket.state() == QAbstractSocket::UnconnectedState;
    }

private:
    QTcpSocket m_socket;
};

// Returns the ServiceError message, or an empty string when the call succeeded; any other
// exception still propagates.
QString messageOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ServiceError &e) {
        return e.message();
    }
    return {};
}

} // namespace

class TestLimits : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nesting_data();
    void nesting();
    void statementTimeLimit_data() { addTransportRows(); }
    void statementTimeLimit();
    void cancelledWhenClientLeaves();
    void idleConnectionClosed();
    void connectionsCapped();
    void loginFrameBounded_data();
    void loginFrameBounded();
    void throttled_data();
    void throttled();
    void attemptsForOneCodeInTurn();
    void unknownUserAndWrongPasswordAlike();
    void tlsTrustOnFirstUse();
    void changedCertificateRefused();
    void sigtermStopsQuickly();
};

void TestLimits::nesting_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("filter"); // set for pDq before the statement opens
    QTest::addColumn<bool>("refused");
    const QString one = QStringLiteral("1");
    // Each case is a name, a statement or a filter, and whether a refusal is expected; for example
    // 12 nested iif calls are accepted while 60 are refused, so the depth limit for calls lies
    // between these.
    const std::tuple<const char *, QString, QString, bool> cases[] = {
        {"calls, 8000 deep", "select " + nested("x(", one, ")", 8000) + " from DQ", "", true},
        {"calls, 12 deep", "select " + nested("iif(1 = 1, ", one, ", 0)", 12) + " from DQ", "", false},
        {"calls, 60 deep", "select " + nested("iif(1 = 1, ", one, ", 0)", 60) + " from DQ", "", true},
        {"parentheses, 3000 deep", "select " + nested("(", one, ")", 3000) + " from DQ", "", true},
        {"minus signs, 5000", "select " + QString("-").repeated(5000) + "1 from DQ", "", true},
        {"not, 5000", "select MC from DQ where " + QString("not ").repeated(5000) + "ZT", "", true},
        {"sums, 10000 terms", "select 1" + QString(" + 1").repeated(10000) + " from DQ", "", true},
        {"subqueries, 40 deep", "select " + nested("(select ", one, " from DQ)", 40) + " from DQ", "", true},
        {"in subqueries, 40 deep", "select MC from DQ where " + nested("ID in (select ", "ID from DQ", ")", 40), "", true},
        {"derived tables, 40 deep", "select * from " + nested("(select * from ", "DQ", ")", 40), "", true},
        {"deep sums in every subquery",
         "select " + nested("(select 1" + QString(" + 1").repeated(150) + " + ", one, " from DQ)", 15) + " from DQ",
         "", true},
        {"filter, 8000 calls deep", "", "ID = " + nested("x(", one, ")", 8000), true},
        {"filter, 3000 parentheses", "", nested("(", "ID = 1", ")", 3000), true},
        {"statement text, 300000 tokens", "select 1" + QString(",1").repeated(150'000) + " from DQ", "", true},
    };
    // Every case runs on both transports, giving 28 rows named like "tcp: calls, 12 deep".
    for (const char *t : {"local", "tcp"})
        for (const auto &[name, statement, filter, refused] : cases)
            QTest::addRow("%s: %s", t, name) << QString::fromLatin1(t) << statement << filter << refused;
}

// Refused before the stack is at risk; the server, and the session, stay alive.
void TestLimits::nesting()
{
    QFETCH(QString, transport);
    QFETCH(QString, statement);
    QFETCH(QString, filter);
    QFETCH(bool, refused);
    ServerFixture server(transport);
    // A single row, so the checks at the end expect exactly one row back from pDq.
    server.exec("INSERT INTO DQ (ID, MC) VALUES (1, '华东')");
    auto client = server.connectAsAdministrator();
    // A filter case goes through setFilter on Dq, every other case runs its statement through
    // pTmp.
    const QString message = messageOf([&] {
        if (!filter.isEmpty())
            client->setFilter(ServerObject::Datas, "Dq", filter);
        else
            openAll(*client, "pTmp", statement);
    });
    if (refused)
        QVERIFY2(message.contains(QStringLiteral("表达式太复杂")) || message.contains(QStringLiteral("语句太长")),
                 qPrintable(message));
    else
        QVERIFY2(message.isEmpty(), qPrintable(message));
    // The same session must still open pDq, and so must a fresh administrator session, which shows
    // that neither the server nor the session was lost.
    QCOMPARE(openAll(*client, "pDq").size(), 1);
    QCOMPARE(openAll(*server.connectAsAdministrator(), "pDq").size(), 1);
}

// A call over its time limit is cancelled, and a cancelled write leaves nothing behind.
void TestLimits::statementTimeLimit()
{
    QFETCH(QString, transport);
    // The limit is 1 second, so the expected message names 1 second.
    ServerFixture server(transport, [](net::ServerSettings &s) { s.statementTimeoutSeconds = 1; });
    manyRegions(server);
    server.exec("INSERT INTO KH (ID, BH, MC, DQID, BZ) VALUES (1, 'k1', '甲', 1, 'before')");
    auto client = server.connectAsAdministrator();
    QElapsedTimer t;
    t.start();
    const QString message = messageOf([&] { openAll(*client, "pTmp", kEndless); });
    QVERIFY2(message.contains(QStringLiteral("超过 1 秒")), qPrintable(message));
    // Finishing well under 5 s shows the statement was cancelled, not left to run its 1.6 billion
    // rows.
    QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));

    // The subquery makes this update run past the limit too, after it has set BZ in the same
    // statement.
    const QString write = messageOf([&] {
        client->execute(ServerObject::Datas, "pTmp",
                        "update KH set BZ = 'after', MC = (select count(*) from DQ A, DQ B, DQ C, DQ D) where ID = 1");
    });
    QVERIFY2(write.contains(QStringLiteral("超过 1 秒")), qPrintable(write));
    // BZ still reads 'before', so the cancelled update changed nothing at all.
    QCOMPARE(server.value("SELECT BZ FROM KH WHERE ID = 1").toString(), "before");
    // The session and the write lock are free again.
    client->execute(ServerObject::Datas, "pTmp", "update KH set BZ = 'later' where ID = 1");
    QCOMPARE(server.value("SELECT BZ FROM KH WHERE ID = 1").toString(), "later");
}

// A client that leaves while its statement runs takes the statement with it: the write
// lock it held is free at once, not after the statement would have ended.
void TestLimits::cancelledWhenClientLeaves()
{
    ServerFixture server("tcp", [](net::ServerSettings &s) { s.statementTimeoutSeconds = 0; });
    manyRegions(server);
    {
        RawClient raw(server.port());
        raw.login("SYS");
        // The request is sent without waiting for the reply; the update needs the write lock until
        // it ends.
        raw.send(wire::request(wire::op::execute,
                               {{"object", 0}, {"provider", "pTmp"},
                                {"command", "update DQ set MC = (select count(*) from DQ A, DQ B, DQ C, DQ D) where ID = 1"}}));
        // Gives the server time to start running the update before the client disappears.
        QTest::qWait(500);
        // abort drops the connection at once instead of closing it gracefully.
        raw.socket().abort();
    }
    auto other = server.connectAsAdministrator();
    QElapsedTimer t;
    t.start();
    // This insert needs the write lock the aborted update held, so finishing within 5 s shows the
    // lock was released.
    other->execute(ServerObject::Datas, "pTmp", "insert into DQ (ID, MC) values (999, 'x')");
    QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
    // Row 1 still has 'r1', so the aborted update left nothing behind.
    QCOMPARE(server.value("SELECT MC FROM DQ WHERE ID = 1").toString(), "r1");
}

void TestLimits::idleConnectionClosed()
{
    ServerFixture server("tcp");
    RawClient idle(server.port());
    QElapsedTimer t;
    t.start();
    // The client sends nothing at all; the server must close it on its own.
    QVERIFY(idle.closedWithin(15'000));
    // The close must come between 9 and 12 s after connecting, neither early nor much later.
    QVERIFY2(t.elapsed() >= 9'000 && t.elapsed() < 12'000, qPrintable(QString::number(t.elapsed())));
}

// At most 200 connections, and one address holds at most 50 of them.
void TestLimits::connectionsCapped()
{
    ServerFixture server("tcp");
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int a = 2; a <= 5; ++a)
        for (int i = 0; i < 50; ++i)
            idle.push_back(std::make_unique<RawClient>(server.port(), QStringLiteral("127.0.0.%1").arg(a)));
    RawClient fiftyFirst(server.port(), QStringLiteral("127.0.0.2"));
    QVERIFY(fiftyFirst.closedWithin(3000));
    RawClient twoHundredFirst(server.port(), QStringLiteral("127.0.0.6"));
    QVERIFY(twoHundredFirst.closedWithin(3000));
    int open = 0;
    for (auto &c : idle)
        open += c->socket().state() == QAbstractSocket::ConnectedState;
    // The refusals closed only the new connections; all 200 earlier ones stay open.
    QCOMPARE(open, 200);
    idle.pop_back();
    // The check macro evaluates its expression more than once, and each login is a new
    // connection whose close the server may not have seen yet: remember the first success.
    bool loggedIn = false;
    const auto logsIn = [&server, &loggedIn] {
        if (loggedIn)
            return true;
        try {
            loggedIn = server.connect()->login("SYS", "", "PC").status == LoginResult::Ok;
        } catch (const ServiceError &) {
            // the server has not yet seen the closed connection go
        }
        return loggedIn;
    };
    // Retries the login for up to 20 s while the server notices the closed connection.
    QTRY_VERIFY_WITH_TIMEOUT(logsIn(), 20000);
}

void TestLimits::loginFrameBounded_data()
{
    QTest::addColumn<int>("passwordBytes");
    QTest::addColumn<bool>("answered");
    // A 60 000 character password of 'x' is 60 000 bytes in UTF-8: big enough to be costly, yet
    // still answered with WrongPassword; 1 000 000 bytes is over the frame bound and the
    // connection is closed instead.
    QTest::newRow("60 KB") << 60'000 << true;
    QTest::newRow("1 MB") << 1'000'000 << false;
}

void TestLimits::loginFrameBounded()
{
    QFETCH(int, passwordBytes);
    QFETCH(bool, answered);
    ServerFixture server("tcp");
    RawClient raw(server.port());
    raw.send(wire::request(wire::op::login,
                           {{"code", "SYS"}, {"password", QString(passwordBytes, u'x')}, {"computer", "RAW"}}));
    if (answered) {
        QCOMPARE(raw.receive().value(QLatin1String("result")).toMap().value(QLatin1String("status")).toInteger(),
                 qint64(LoginResult::WrongPassword));
    } else {
        QVERIFY(raw.closedWithin(3000));
    }
    // Whether the frame was answered or refused, the server still accepts a normal login
    // afterwards.
    QCOMPARE(server.connect()->login("SYS", "", "PC").status, LoginResult::Ok);
}

void TestLimits::throttled_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<QString>("code");
    for (const char *t : {"local", "tcp"}) {
        QTest::addRow("%s: wrong passwords of SYS", t) << QString::fromLatin1(t) << "SYS";
        QTest::addRow("%s: an unknown user", t) << QString::fromLatin1(t) << "ghost";
    }
}

// Failures slow the next attempt for that code down, and successful logins of another
// user in between do not undo it.
void TestLimits::throttled()
{
    QFETCH(QString, transport);
    QFETCH(QString, code);
    ServerFixture server(transport, [](net::ServerSettings &s) {
        s.initialAdminPassword = QStringLiteral("right");
        // Only the first failure is free, so from the second failure on every attempt for the code
        // is delayed.
        s.freeLoginFailures = 1;
    });
    // A second user with an empty password, whose successful logins in between must not reset the
    // throttle for the code under test.
    server.exec("INSERT INTO AppUser (ID, uCode, uName, gName, uPassword) VALUES (2, 'clerk', '张三', '', '')");
    auto client = server.connect();
    QElapsedTimer t; // since the end of the last failure, from which the throttle counts
    for (int i = 0; i < 3; ++i) {
        QVERIFY(client->login(code, "guess", "PC").status != LoginResult::Ok);
        // Restarted after each failure, so the final check measures only the wait before the
        // fourth attempt is answered.
        t.start();
        QCOMPARE(server.connect()->login("clerk", "", "PC").status, LoginResult::Ok);
    }
    QVERIFY(client->login(code, "guess", "PC").status != LoginResult::Ok);
    // 900 ms leaves 100 ms of slack below the 1000 ms the comment derives.
    QVERIFY2(t.elapsed() >= 900, qPrintable(QString::number(t.elapsed()))); // 250 ms doubled twice
}

// Parallel connections guessing one code wait for each other.
void TestLimits::attemptsForOneCodeInTurn()
{
    ServerFixture server("tcp", [](net::ServerSettings &s) {
        s.initialAdminPassword = QStringLiteral("right");
        // No free failures, so each of the four guesses is delayed.
        s.freeLoginFailures = 0;
    });
    QElapsedTimer t;
    t.start();
    std::vector<std::future<LoginResult::Status>> attempts;
    for (int i = 0; i < 4; ++i)
        attempts.push_back(std::async(std::launch::async, [&server] {
            RemoteService client(QStringLiteral("127.0.0.1"), server.port());
            return client.login("sys", "guess", "PC").status;
        }));
    for (auto &a : attempts)
        QCOMPARE(a.get(), LoginResult::WrongPassword);
    // The four attempts are answered one after another, so the whole batch cannot finish before
    // the summed delays.
    QVERIFY2(t.elapsed() >= 1'700, qPrintable(QString::number(t.elapsed()))); // 250 + 500 + 1000 ms at least
}

// An unknown user costs the server as much as a wrong password: one Argon2id check.
void TestLimits::unknownUserAndWrongPasswordAlike()
{
    ServerFixture server("local", [](net::ServerSettings &s) {
        s.passwordHashCost = credentials::HashCost::Standard; // the costs compared are the real ones
        s.initialAdminPassword = QStringLiteral("right");
        // Both free-failure counts are high so that no throttle delay distorts the measured times.
        s.freeLoginFailures = 100;
        s.freeAddressFailures = 100;
    });
    auto client = server.connect();
    // A first call, not measured, so one-time startup work does not count against either code.
    client->login("ghost", "warm-up", "PC");
    // The fastest of three tries is kept so that a single slow run does not decide the comparison.
    const auto fastest = [&](const QString &code) {
        qint64 best = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            client->login(code, "guess", "PC");
            best = std::min(best, t.nsecsElapsed());
        }
        return double(best);
    };
    const double unknown = fastest("ghost");
    const double wrong = fastest("SYS");
    // Each time must lie within a factor of 3 of the other; for example with a wrong password at
    // 100 ms an unknown user must take between 33 and 300 ms.
    QVERIFY2(unknown > wrong / 3 && unknown < wrong * 3, qPrintable(QStringLiteral("%1 / %2 ns").arg(unknown).arg(wrong)));
}

void TestLimits::tlsTrustOnFirstUse()
{
    ServerFixture server("tcp");
    const QString expected = server.tcp()->certificateFingerprint();
    QVERIFY(!expected.isEmpty());
    QTemporaryDir folder;
    // The trust store's file lives in a temporary folder, so every run starts knowing no server.
    auto trust = std::make_shared<ServerTrust>(ServerTrust::fileIn(folder.path()));
    QStringList asked;
    // Records each fingerprint it is asked about and accepts it.
    trust->askNew = [&asked](const QString &, const QString &fingerprint) {
        asked << fingerprint;
        return true;
    };
    const ConnectOptions tls{ConnectOptions::Always, trust};
    {
        RemoteService client(QStringLiteral("127.0.0.1"), server.port(), tls);
        QVERIFY(client.encrypted());
        QCOMPARE(client.login("SYS", "", "PC").status, LoginResult::Ok);
        QCOMPARE(openAll(client, "pTmp", "select count(*) from DQ").size(), 1);
    }
    // Exactly one question, and it carried the listener's own fingerprint.
    QCOMPARE(asked, QStringList{expected});
    RemoteService again(QStringLiteral("127.0.0.1"), server.port(), tls);
    QCOMPARE(again.login("SYS", "", "PC").status, LoginResult::Ok);
    QCOMPARE(asked.size(), 1); // known now

    // The same identity after a restart of the listener: it was kept beside the database.
    server.tcp()->stop();
    // A second listener on the same core, started after the first one has stopped.
    net::TcpServer restarted(server.core());
    QVERIFY(restarted.listen(QHostAddress::LocalHost, 0));
    QCOMPARE(restarted.certificateFingerprint(), expected);
}

void TestLimits::changedCertificateRefused()
{
    ServerFixture server("tcp");
    const QString address = QStringLiteral("127.0.0.1:%1").arg(server.port());
    auto trust = std::make_shared<ServerTrust>();
    // Stores a fingerprint for this exact host and port that differs from the server's.
    trust->remember(address, QStringLiteral("00:11:22"));
    bool asked = false;
    // The prompt would set asked and accept, so asked staying false shows a changed certificate is
    // refused without being offered.
    trust->askNew = [&asked](const QString &, const QString &) { return asked = true; };
    try {
        RemoteService client(QStringLiteral("127.0.0.1"), server.port(), {ConnectOptions::Always, trust});
        QFAIL("a changed certificate was accepted");
    } catch (const ServiceError &e) {
        QCOMPARE(e.kind(), ServiceError::Connection);
        QVERIFY2(e.message().contains(QStringLiteral("证书已改变")), qPrintable(e.message()));
    }
    QVERIFY(!asked);

    auto wary = std::make_shared<ServerTrust>();
    // A store that knows no server and declines the prompt; a connection under it must throw as
    // well.
    wary->askNew = [](const QString &, const QString &) { return false; };
    QVERIFY_THROWS_EXCEPTION(ServiceError,
                             RemoteService(QStringLiteral("127.0.0.1"), server.port(), {ConnectOptions::Always, wary}));
}

// SIGTERM ends jxc-server within 5 s, also while a statement that would run for hours runs.
void TestLimits::sigtermStopsQuickly()
{
    QTemporaryDir dir;
    const QString db = dir.filePath("data.db");
    {
        // The handle closes at the end of the block, before the server process opens the file.
        auto store = store::Database::open(db);
        store->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                    "INSERT INTO DQ (ID, MC) SELECT i, 'r' || i FROM n");
    }
    quint16 port = 0;
    {
        // The probe releases its port when the block ends, so the server process can listen on it.
        QTcpServer probe; // a port nobody uses
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    QProcess server;
    server.start(JXC_SERVER_PATH, {"--db", db, "--listen", QStringLiteral("127.0.0.1:%1").arg(port)});
    QVERIFY(server.waitForStarted());
    QString text;
    // Standard error is accumulated until it contains "serving", for up to 10 s, so no request is
    // sent before the server is listening.
    QTRY_VERIFY_WITH_TIMEOUT((text += QString::fromUtf8(server.readAllStandardError())).contains("serving"), 10'000);
    RawClient raw(port);
    raw.login("SYS");
    // Packet 0 here and the endless statement keep the server busy while it is asked to stop.
    raw.send(wire::request(wire::op::open, {{"object", 0}, {"provider", "pTmp"}, {"command", kEndless}, {"packet", 0}}));
    QTest::qWait(500);
    QElapsedTimer t;
    t.start();
    // On Unix, terminate sends SIGTERM.
    server.terminate();
    QVERIFY(server.waitForFinished(5000));
    QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
    // A normal exit with code 0 shows the server shut down by itself rather than being killed.
    QCOMPARE(server.exitStatus(), QProcess::NormalExit);
    QCOMPARE(server.exitCode(), 0);
}

// Runs the test object without creating a GUI application.
QTEST_GUILESS_MAIN(TestLimits)
#include "tst_limits.moc"
