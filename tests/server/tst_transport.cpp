// The wire: values on the wire, frames that close only their own connection, the
// workstation's choice of server, and lost connections.

#include "ServerFixture.h"

#include "server/net/ConnectService.h"
#include "server/net/DataFolder.h"
#include "server/net/RemoteService.h"
#include "server/net/Wire.h"

#include <QCborValue>
#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

using namespace jxc;

// Checks CBOR value encoding, how the TCP server handles malformed frames, server address parsing,
// the data folder, and how the workstation connects to a server.
class TestTransport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void badFrameClosesOnlyItsConnection_data();
    void badFrameClosesOnlyItsConnection();
    void serverAddress_data();
    void serverAddress();
    void dataFolderFollowsXdg();
    void workstationChoosesServer();
    void unreachableServer();
    void lostConnectionReported();
};

// Rows cover null, text, 64-bit integers, doubles, booleans and UTC date-times, including dates
// before 1900.
void TestTransport::valuesRoundTrip_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("null") << QVariant();
    QTest::newRow("empty text") << QVariant(QString(""));
    QTest::newRow("text") << QVariant(QString("销售 'A'"));
    QTest::newRow("integer") << QVariant(qint64(-1234567890123));
    // 0.1 + 0.2 is not exactly 0.3 as a double, so the row passes only if every bit of the double
    // survives.
    QTest::newRow("double") << QVariant(0.1 + 0.2);
    // A whole-number double must come back as a double; the typeId check in valuesRoundTrip
    // rejects an integer.
    QTest::newRow("whole double") << QVariant(3.0);
    QTest::newRow("yes") << QVariant(true);
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 7), Qt::UTC));
    QTest::newRow("date before 1900") << QVariant(QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC));
}

void TestTransport::valuesRoundTrip()
{
    QFETCH(QVariant, value);
    // Makes a complete trip through bytes: fromRow builds the value, toCbor serializes it,
    // fromCbor parses it, and toRow rebuilds the Row.
    const QByteArray bytes = QCborValue(wire::fromRow({value})).toCbor();
    const Row back = wire::toRow(QCborValue::fromCbor(bytes));
    QCOMPARE(back.size(), 1);
    // The type is compared first because equal-looking values of different types, such as a double
    // and an integer, must still fail.
    QCOMPARE(back.at(0).typeId(), value.typeId());
    QCOMPARE(back.at(0), value);
}

void TestTransport::badFrameClosesOnlyItsConnection_data()
{
    QTest::addColumn<QByteArray>("frame");
    // Prefixes a body with its length as a 4-byte big-endian count; a 12-byte body gets the header
    // 00 00 00 0C.
    const auto framed = [](const QByteArray &body) -> QByteArray {
        char header[4];
        qToBigEndian<quint32>(quint32(body.size()), header);
        return QByteArray(header, 4) + body;
    };
    // The body bytes do not parse as CBOR.
    QTest::newRow("not CBOR") << framed(QByteArray("\xff\xfe\xfd garbage", 12));
    QTest::newRow("not a request") << framed(QCborValue(42).toCbor());
    // A valid request map followed by one extra byte, so the body is more than a single CBOR
    // value.
    QTest::newRow("trailing bytes") << framed(QCborMap{{QLatin1String("op"), "login"}}.toCborValue().toCbor() + QByteArray("x"));
    // A header claiming 0x7fffffff body bytes, with no body sent after it.
    QTest::newRow("oversized") << QByteArray("\x7f\xff\xff\xff", 4);
    // A header declaring a body of zero bytes.
    QTest::newRow("empty") << QByteArray("\0\0\0\0", 4);
}

void TestTransport::badFrameClosesOnlyItsConnection()
{
    QFETCH(QByteArray, frame);
    // The row and the administrator connection exist before the bad frame is sent, so the test can
    // tell whether the bad frame harmed other sessions.
    ServerFixture server("tcp");
    server.exec("INSERT INTO DQ (ID, MC) VALUES (1, '华东')");
    auto good = server.connectAsAdministrator();

    QTcpSocket bad;
    bad.connectToHost(QHostAddress::LocalHost, server.port());
    QVERIFY(bad.waitForConnected(5000));
    bad.write(frame);
    QVERIFY(bad.waitForBytesWritten(5000));
    // The socket reaches UnconnectedState only when the server closes it, which shows the frame
    // was rejected.
    QTRY_COMPARE_WITH_TIMEOUT(bad.state(), QAbstractSocket::UnconnectedState, 10000);

    // The connection opened earlier still answers and sees the single DQ row, and a new connection
    // is still accepted.
    QCOMPARE(openAll(*good, "pDq").size(), 1);
    QCOMPARE(server.connectAsAdministrator()->open(ServerObject::Datas, "pDq", {}, 0).first.rows.size(), 1);
}

void TestTransport::serverAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::newRow("address and port") << "192.168.1.10:7801" << true << "192.168.1.10" << 7801;
    // Without a port, the address takes kDefaultServerPort.
    QTest::newRow("address alone") << "server" << true << "server" << int(kDefaultServerPort);
    // IPv6 addresses are bracketed so their colons are not read as the port separator; the
    // brackets are stripped from the host.
    QTest::newRow("IPv6") << "[::1]:9000" << true << "::1" << 9000;
    QTest::newRow("bad port") << "host:http" << false << "" << 0;
    QTest::newRow("port out of range") << "host:70000" << false << "" << 0;
    // Text that is only whitespace counts as empty.
    QTest::newRow("empty") << " " << false << "" << 0;
}

void TestTransport::serverAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, host);
    QFETCH(int, port);
    QString parsedHost;
    quint16 parsedPort = 0;
    QCOMPARE(parseServerAddress(text, &parsedHost, &parsedPort), valid);
    // Host and port are checked only on success; after a rejection their contents are not tested.
    if (valid) {
        QCOMPARE(parsedHost, host);
        QCOMPARE(int(parsedPort), port);
    }
}

void TestTransport::dataFolderFollowsXdg()
{
    // qgetenv gives a null array when the variable is unset, so the restore below can tell unset
    // apart from set-but-empty.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/tmp/jxc-xdg-test");
    const QString folder = dataFolder();
    // The environment is restored before the comparison, because a failing QCOMPARE returns at
    // once and would leave the test value set.
    saved.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", saved);
    QCOMPARE(folder, QString("/tmp/jxc-xdg-test/jxc"));
}

void TestTransport::workstationChoosesServer()
{
    // The temporary directory serves as the workstation's data folder.
    QTemporaryDir folder;
    // No Server.ini: the embedded database in the data folder.
    {
        // The block ends the embedded service's lifetime before the file check and before the
        // folder is reused.
        auto local = connectService(folder.path());
        QCOMPARE(local->login("SYS", "", "PC").status, LoginResult::Ok);
        local->execute(ServerObject::Datas, "pTmp", "insert into DQ (ID, MC) values (7, '本机')");
    }
    // With no Server.ini present, the embedded database file is created inside the data folder.
    QVERIFY(QFile::exists(folder.filePath("data.db")));

    // An address: that server, not the embedded database.
    ServerFixture server("tcp");
    QDir(folder.path()).mkpath("System");
    QFile ini(folder.filePath("System/Server.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[Server]\nAddress=127.0.0.1:%1\n").arg(server.port()).toUtf8());
    ini.close();
    auto remote = connectService(folder.path());
    // The concrete service type shows the Address entry was honoured.
    QVERIFY(dynamic_cast<RemoteService *>(remote.get()));
    QCOMPARE(remote->login("SYS", "", "PC").status, LoginResult::Ok);
    // Zero rows proves the queries went to the server, since the embedded database holds the row
    // inserted above.
    QCOMPARE(openAll(*remote, "pDq").size(), 0);
}

void TestTransport::unreachableServer()
{
    QTemporaryDir folder;
    QDir(folder.path()).mkpath("System");
    QFile ini(folder.filePath("System/Server.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The address points at local port 1, where this test expects no server to be listening.
    ini.write("[Server]\nAddress=127.0.0.1:1\n");
    ini.close();
    try {
        // The attempt to connect already fails inside connectService and must raise a Connection
        // error.
        connectService(folder.path());
        QFAIL("connected to nothing");
    } catch (const ServiceError &e) {
        QCOMPARE(e.kind(), ServiceError::Connection);
    }
}

void TestTransport::lostConnectionReported()
{
    // The fixture is held by pointer so it can be destroyed while the client connection is still
    // alive.
    auto server = std::make_unique<ServerFixture>("tcp");
    auto client = server->connectAsAdministrator();
    server.reset();
    try {
        // The first call after the server is gone must surface as a Connection error and not hang.
        client->open(ServerObject::Datas, "pDq", {}, 0);
        QFAIL("a call on a closed connection succeeded");
    } catch (const ServiceError &e) {
        QCOMPARE(e.kind(), ServiceError::Connection);
    }
}

QTEST_GUILESS_MAIN(TestTransport)
#include "tst_transport.moc"
