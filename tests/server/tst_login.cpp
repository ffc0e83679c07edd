// Login, credentials and the protected password column, through both transports.

#include "ServerFixture.h"
#include "server/api/AdminCalls.h"

#include "server/net/Credentials.h"
#include "server/net/LoginThrottle.h"
#include "server/net/Server.h"

#include <QTest>
#include <functional>

using namespace jxc;

// Registered so that QFETCH can carry these types in the data tables below.
Q_DECLARE_METATYPE(jxc::LoginResult::Status)
Q_DECLARE_METATYPE(jxc::credentials::HashCost)
using ServiceCall = std::function<void(jxc::Service &)>;
Q_DECLARE_METATYPE(ServiceCall)

namespace {

// Abc has the clear-text password 'Secret' and nopw has an empty one.
void seedUsers(ServerFixture &server)
{
    server.exec("INSERT INTO AppUser (ID, uCode, uName, gName, uPassword) VALUES "
                "(2, 'Abc', '张三', '销售', 'Secret'), (3, 'nopw', '李四', '仓库', '')");
}

// Reads the column straight from the database, so the tests see the stored value that service
// calls never return.
QString credential(ServerFixture &server, const QString &code)
{
    return server.value(QStringLiteral("SELECT uPassword FROM AppUser WHERE uCode = '%1'").arg(code)).toString();
}

} // namespace

class TestLogin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void login_data();
    void login();
    void clearTextCredentialUpgraded_data() { addTransportRows(); }
    void clearTextCredentialUpgraded();
    void weakHashUpgraded_data();
    void weakHashUpgraded();
    void administratorCreated_data() { addTransportRows(); }
    void administratorCreated();
    void administratorKept_data();
    void administratorKept();
    void passwordUnreadable_data() { addTransportRows(); }
    void passwordUnreadable();
    void passwordUnwritable_data();
    void passwordUnwritable();
    void setPassword_data() { addTransportRows(); }
    void setPassword();
    void changePassword_data() { addTransportRows(); }
    void changePassword();
    void throttle_data();
    void throttle();
    void refusedBeforeLogin_data();
    void refusedBeforeLogin();
};

void TestLogin::login_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("password");
    QTest::addColumn<LoginResult::Status>("status");
    QTest::addColumn<QString>("storedCode");
    for (const char *t : {"local", "tcp"}) {
        const QString tr = QString::fromLatin1(t);
        // The rows show that codes are matched without regard to case while passwords are compared
        // exactly, and that a quote in a code only makes it an unknown user.
        QTest::addRow("%s: unknown code", t) << tr << "nobody" << "" << LoginResult::UnknownUser << "";
        QTest::addRow("%s: quote in code", t) << tr << "a' or '1'='1" << "" << LoginResult::UnknownUser << "";
        QTest::addRow("%s: password case differs", t) << tr << "Abc" << "secret" << LoginResult::WrongPassword << "";
        QTest::addRow("%s: code case differs", t) << tr << "aBC" << "Secret" << LoginResult::Ok << "Abc";
        QTest::addRow("%s: no password, one typed", t) << tr << "nopw" << "x" << LoginResult::WrongPassword << "";
        QTest::addRow("%s: no password", t) << tr << "NOPW" << "" << LoginResult::Ok << "nopw";
        QTest::addRow("%s: empty password for a user with one", t)
            << tr << "Abc" << "" << LoginResult::WrongPassword << "";
    }
}

void TestLogin::login()
{
    QFETCH(QString, transport);
    QFETCH(QString, code);
    QFETCH(QString, password);
    QFETCH(LoginResult::Status, status);
    QFETCH(QString, storedCode);
    ServerFixture server(transport);
    seedUsers(server);
    auto client = server.connect();
    // Counted before the login, so only the entry this login writes is measured.
    const int logsBefore = server.value("SELECT count(*) FROM AppLog").toInt();

    const LoginResult result = client->login(code, password, "PC-7");
    QCOMPARE(result.status, status);
    const int logged = server.value("SELECT count(*) FROM AppLog").toInt() - logsBefore;
    if (status != LoginResult::Ok) {
        QCOMPARE(logged, 0);
        // A failed login leaves the client unable to open anything.
        QVERIFY_THROWS_EXCEPTION(ServiceError, client->open(ServerObject::Datas, "pDq", {}, 0));
        return;
    }
    QCOMPARE(result.code, storedCode);
    const QString name = server.value(QStringLiteral("SELECT uName FROM AppUser WHERE ID = %1").arg(result.id)).toString();
    QCOMPARE(result.name, name);
    QCOMPARE(logged, 1);
    // The log entry joins user name, computer name and action, and its SJ value has 5 characters.
    QCOMPARE(server.value("SELECT uName || '|' || cName || '|' || CZ || '|' || length(SJ) FROM AppLog").toString(),
             name + "|PC-7|进入系统|5");
    // RQ must equal the integer this expression derives from today's local date.
    QCOMPARE(server.value("SELECT RQ = CAST(julianday('now', 'localtime', 'start of day') - 2415018.5 AS INTEGER) "
                          "FROM AppLog")
                 .toInt(),
             1);
    client->open(ServerObject::Datas, "pDq", {}, 0); // logged in: allowed
}

void TestLogin::clearTextCredentialUpgraded()
{
    QFETCH(QString, transport);
    ServerFixture server(transport);
    seedUsers(server);
    // The first successful login against the clear-text value replaces it with an Argon2id hash.
    QCOMPARE(server.connect()->login("abc", "Secret", "PC").status, LoginResult::Ok);
    const QString stored = credential(server, "Abc");
    QVERIFY2(stored.startsWith("$argon2id$"), qPrintable(stored));
    QCOMPARE(server.connect()->login("ABC", "Secret", "PC").status, LoginResult::Ok);
    QCOMPARE(server.connect()->login("ABC", "secret", "PC").status, LoginResult::WrongPassword);
    // The stored hash itself, given as a password, is refused.
    QCOMPARE(server.connect()->login("ABC", stored, "PC").status, LoginResult::WrongPassword);
}

void TestLogin::weakHashUpgraded_data()
{
    using credentials::HashCost;
    QTest::addColumn<HashCost>("stored");
    QTest::addColumn<HashCost>("serverCost");
    QTest::addColumn<bool>("rewritten");
    // Only a stored hash cheaper than the server's cost is rewritten; equal or stronger ones are
    // kept.
    QTest::newRow("a test's hash on a real server") << HashCost::Least << HashCost::Standard << true;
    QTest::newRow("a real hash on a real server") << HashCost::Standard << HashCost::Standard << false;
    QTest::newRow("a real hash never weakened") << HashCost::Standard << HashCost::Least << false;
}

// A hash cheaper than the server's cost is made anew at the next login; a stronger one stays.
void TestLogin::weakHashUpgraded()
{
    QFETCH(credentials::HashCost, stored);
    QFETCH(credentials::HashCost, serverCost);
    QFETCH(bool, rewritten);
    ServerFixture server("local", [&](net::ServerSettings &s) { s.passwordHashCost = serverCost; });
    // credentials::make builds the stored value at the cost given by the row.
    server.exec(QStringLiteral("INSERT INTO AppUser (ID, uCode, uName, gName, uPassword) VALUES (2, 'Abc', '张三', '', '%1')")
                    .arg(credentials::make("Secret", stored)));
    const QString before = credential(server, "Abc");
    QCOMPARE(server.connect()->login("abc", "Secret", "PC").status, LoginResult::Ok);
    const QString after = credential(server, "Abc");
    QCOMPARE(after != before, rewritten);
    if (rewritten)
        QVERIFY2(after.startsWith("$argon2id$v=19$m=65536,t=2,"), qPrintable(after));
    QCOMPARE(server.connect()->login("abc", "Secret", "PC").status, LoginResult::Ok);
    QCOMPARE(server.connect()->login("abc", "secret", "PC").status, LoginResult::WrongPassword);
}

void TestLogin::administratorCreated()
{
    QFETCH(QString, transport);
    ServerFixture server(transport, "初始密码");
    QCOMPARE(server.value("SELECT uName FROM AppUser WHERE uCode = 'SYS'").toString(), "管理员");
    QVERIFY(credential(server, "SYS").startsWith("$argon2id$"));
    // Once an initial password is set, an empty password no longer works for SYS.
    QCOMPARE(server.connect()->login("sys", "", "PC").status, LoginResult::WrongPassword);
    QCOMPARE(server.connect()->login("sys", "初始密码", "PC").status, LoginResult::Ok);

    // Deleted behind the server's back, it comes back at the next session's login.
    server.exec("DELETE FROM AppUser WHERE uCode = 'SYS'");
    QCOMPARE(server.connect()->login("SYS", "初始密码", "PC").status, LoginResult::Ok);
}

void TestLogin::administratorKept_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<QString>("statement");
    for (const char *t : {"local", "tcp"}) {
        const QString tr = QString::fromLatin1(t);
        // Each row tries to remove SYS a different way: delete, rename, or a change log that
        // deletes the row.
        QTest::addRow("%s: delete", t) << tr << "delete from AppUser where uCode = 'sys'";
        QTest::addRow("%s: rename", t) << tr << "update AppUser set uCode = 'OLD' where uCode = 'SYS'";
        QTest::addRow("%s: change log", t) << tr << "";
    }
}

void TestLogin::administratorKept()
{
    QFETCH(QString, transport);
    QFETCH(QString, statement);
    ServerFixture server(transport, "初始密码");
    seedUsers(server);
    const QString before = credential(server, "SYS");
    auto user = server.connect();
    QCOMPARE(user->login("nopw", "", "PC").status, LoginResult::Ok);
    if (!statement.isEmpty()) {
        // The statement is refused, even for an ordinary logged-in user.
        QVERIFY_THROWS_EXCEPTION(ServiceError, user->execute(ServerObject::Datas, "pTmp", statement));
    } else {
        const int id = server.value("SELECT ID FROM AppUser WHERE uCode = 'SYS'").toInt();
        // A Delete change for the SYS row, carrying its ID and code as the old values.
        const ChangeLog log{"pAppUser", {"ID", "uCode"}, {{RowChange::Delete, {}, {qint64(id), "SYS"}}}};
        QVERIFY_THROWS_EXCEPTION(ServiceError, user->applyUpdates(ServerObject::Datas, {log}, 0));
    }
    // The stored credential of SYS is unchanged, so no attempt removed or altered the row.
    QCOMPARE(credential(server, "SYS"), before);
}

void TestLogin::passwordUnreadable()
{
    QFETCH(QString, transport);
    ServerFixture server(transport);
    seedUsers(server);
    auto client = server.connectAsAdministrator();
    const OpenResult users = client->open(ServerObject::Datas, "pAppUser", {}, 0);
    // The column exists in the result but every value in it is empty.
    const int column = columnIndex(users, "uPassword");
    QVERIFY(column >= 0);
    for (const Row &r : allRows(*client, users))
        QCOMPARE(r.at(column).toString(), QString());
    for (const char *sql : {"select uPassword from AppUser where uCode = 'Abc'",
                            "select * from AppUser where uCode = 'Abc'",
                            "select uCode + uPassword as x from AppUser where uCode = 'Abc'"}) {
        const QList<Row> rows = openAll(*client, "pTmp", QString::fromUtf8(sql));
        QCOMPARE(rows.size(), 1);
        for (const QVariant &v : rows.at(0))
            QVERIFY2(!v.toString().contains("Secret"), sql);
    }
    // Nor can a condition probe it.
    QCOMPARE(openAll(*client, "pTmp", "select uCode from AppUser where uPassword = 'Secret'").size(), 0);
    client->setFilter(ServerObject::Datas, "AppUser", "uPassword = 'Secret'");
    QCOMPARE(openAll(*client, "pAppUser").size(), 0);
}

void TestLogin::passwordUnwritable_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<QString>("statement");
    for (const char *t : {"local", "tcp"}) {
        const QString tr = QString::fromLatin1(t);
        // Each row tries to set the password a different way: update, insert, or a change log.
        QTest::addRow("%s: update", t) << tr << "update AppUser set uPassword = 'x' where uCode = 'Abc'";
        QTest::addRow("%s: insert", t) << tr << "insert into AppUser (ID, uCode, uPassword) values (9, 'z', 'x')";
        QTest::addRow("%s: change log", t) << tr << "";
    }
}

void TestLogin::passwordUnwritable()
{
    QFETCH(QString, transport);
    QFETCH(QString, statement);
    ServerFixture server(transport);
    seedUsers(server);
    auto client = server.connectAsAdministrator();
    if (!statement.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(ServiceError, client->execute(ServerObject::Datas, "pTmp", statement));
    } else {
        // The new values come first and the old ones second; the old password is given as empty
        // because clients only ever see it empty.
        const ChangeLog log{"pAppUser",
                            {"ID", "uCode", "uName", "uPassword"},
                            {{RowChange::Modify, {qint64(2), "Abc", "张三丰", "x"}, {qint64(2), "Abc", "张三", ""}}}};
        // The change is applied without error, but only the name takes effect.
        QCOMPARE(client->applyUpdates(ServerObject::Datas, {log}, 0).errorCount, 0);
        QCOMPARE(server.value("SELECT uName FROM AppUser WHERE ID = 2").toString(), "张三丰");
    }
    QCOMPARE(credential(server, "Abc"), "Secret");
    // The insert of user z was refused as a whole, not stored without its password.
    QCOMPARE(server.value("SELECT count(*) FROM AppUser WHERE uCode = 'z'").toInt(), 0);
}

void TestLogin::setPassword()
{
    QFETCH(QString, transport);
    ServerFixture server(transport);
    seedUsers(server);
    auto admin = server.connectAsAdministrator();
    // The administrator sets the password of nopw, whose ID is 3.
    admin->setPassword(3, "新密码");
    QCOMPARE(server.connect()->login("nopw", "", "PC").status, LoginResult::WrongPassword);
    auto user = server.connect();
    QCOMPARE(user->login("nopw", "新密码", "PC").status, LoginResult::Ok);
    try {
        // A user other than SYS may not set another user's password.
        user->setPassword(2, "x");
        QFAIL("a user other than SYS set a password");
    } catch (const ServiceError &e) {
        QCOMPARE(e.kind(), ServiceError::Refused);
    }
    QCOMPARE(credential(server, "Abc"), "Secret");
}

void TestLogin::changePassword()
{
    QFETCH(QString, transport);
    ServerFixture server(transport);
    seedUsers(server);
    auto user = server.connect();
    QCOMPARE(user->login("abc", "Secret", "PC").status, LoginResult::Ok);
    try {
        // The old password is compared exactly, so "SECRET" is wrong.
        user->changePassword("SECRET", "new");
        QFAIL("a wrong old password was accepted");
    } catch (const ServiceError &e) {
        QCOMPARE(e.kind(), ServiceError::Refused);
        QCOMPARE(e.message(), "原口令输入错误，不能成功修改！");
    }
    // An empty new password is stored as an empty value, not as a hash.
    user->changePassword("Secret", "");
    QCOMPARE(credential(server, "Abc"), QString());
    QCOMPARE(server.connect()->login("abc", "", "PC").status, LoginResult::Ok);
    user->changePassword("", "第二个");
    QCOMPARE(server.connect()->login("abc", "第二个", "PC").status, LoginResult::Ok);
    // The own password with its confirmation: the old one is checked first.
    AdminCalls *calls = adminCalls(*user);
    QVERIFY(calls);
    // A wrong old password gives the first message; a right one with a confirmation that does not
    // match gives the second.
    for (const auto &[old, confirmation, message] :
         {std::tuple<QString, QString, QString>{"wrong", "x", "原口令输入错误，不能成功修改！"},
          {"第二个", "y", "口令核对错误，不能成功修改！"}}) {
        try {
            calls->changeOwnPassword(old, "x", confirmation);
            QFAIL("a refused change was stored");
        } catch (const ServiceError &e) {
            QCOMPARE(e.kind(), ServiceError::Refused);
            QCOMPARE(e.message(), message);
        }
    }
    calls->changeOwnPassword("第二个", "x", "x");
    QCOMPARE(server.connect()->login("abc", "x", "PC").status, LoginResult::Ok);
}

void TestLogin::throttle_data()
{
    // Events "fail CODE ADDRESS" / "ok CODE ADDRESS", then whether an attempt is slowed.
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("slowed");
    // Repeats one event n times.
    const auto times = [](int n, const QString &event) { return QStringList(n, event); };
    QTest::newRow("a few mistakes") << times(3, "fail sys A") << "sys" << "A" << false;
    QTest::newRow("one code guessed") << times(6, "fail sys A") << "SYS" << "A" << true;
    // The code is trimmed and compared without regard to case, so " Sys " from B counts against
    // the failures of sys from A.
    QTest::newRow("the same code from elsewhere") << times(6, "fail sys A") << " Sys " << "B" << true;
    QTest::newRow("another code from the same place") << times(6, "fail sys A") << "abc" << "A" << false;
    QStringList many;
    // Failures for 21 different codes from address A.
    for (int i = 0; i < 21; ++i)
        many << QStringLiteral("fail u%1 A").arg(i);
    QTest::newRow("many codes from one place") << many << "new" << "A" << true;
    QTest::newRow("many codes, another place") << many << "new" << "B" << false;
    QTest::newRow("another code's success resets nothing") << times(6, "fail sys A") + QStringList{"ok abc A"}
                                                            << "sys" << "A" << true;
    // A success for SYS from B clears its failures, so an attempt from C is not slowed.
    QTest::newRow("the code's own success resets it") << times(6, "fail sys A") + QStringList{"ok SYS B"} << "sys"
                                                      << "C" << false;
}

void TestLogin::throttle()
{
    QFETCH(QStringList, events);
    QFETCH(QString, code);
    QFETCH(QString, address);
    QFETCH(bool, slowed);
    // With these limits the data show that 3 failures for one code are free while 6 are not, and
    // that 21 failing codes from one address slow a new code there.
    net::LoginThrottle throttle(5, 20);
    for (const QString &e : events) {
        const QStringList w = e.split(u' ');
        // The first word picks failed or succeeded; the second and third are the code and the
        // address.
        w[0] == u"fail" ? throttle.failed(w[1], w[2]) : throttle.succeeded(w[1], w[2]);
    }
    // The test checks only whether any delay is given, not its length.
    QCOMPARE(throttle.delayFor(code, address).count() > 0, slowed);
}

void TestLogin::refusedBeforeLogin_data()
{
    using Call = ServiceCall;
    QTest::addColumn<QString>("transport");
    QTest::addColumn<Call>("call");
    // Every call a session can make, each of which must be refused before a successful login;
    // fetch asks for a cursor that was never opened.
    const std::pair<const char *, Call> calls[] = {
        {"open", [](Service &s) { s.open(ServerObject::Datas, "pDq", {}, 0); }},
        {"fetch", [](Service &s) { s.fetch(1, 50); }},
        {"execute", [](Service &s) { s.execute(ServerObject::Datas, "pTmp", "delete from DQ"); }},
        {"apply", [](Service &s) { s.applyUpdates(ServerObject::Datas, {}, 0); }},
        {"filter", [](Service &s) { s.setFilter(ServerObject::Datas, "Dq", "ID = 1"); }},
        {"set password", [](Service &s) { s.setPassword(1, "x"); }},
        {"change password", [](Service &s) { s.changePassword("", "x"); }},
        {"backup", [](Service &s) { s.backupSnapshot(); }},
        {"check", [](Service &s) { s.checkPostings(false); }},
    };
    for (const char *t : {"local", "tcp"})
        for (const auto &[name, call] : calls)
            QTest::addRow("%s: %s", t, name) << QString::fromLatin1(t) << call;
}

void TestLogin::refusedBeforeLogin()
{
    using Call = ServiceCall;
    QFETCH(QString, transport);
    QFETCH(Call, call);
    ServerFixture server(transport);
    server.exec("INSERT INTO DQ (ID, MC) VALUES (1, '华东')");
    auto client = server.connect();
    // A failed login first, so the client has tried and is still not logged in.
    QCOMPARE(client->login("SYS", "wrong", "PC").status, LoginResult::WrongPassword);
    try {
        call(*client);
        QFAIL("the call was not refused");
    } catch (const ServiceError &e) {
        QCOMPARE(e.kind(), ServiceError::NotLoggedIn);
    }
    // The row count is still 1, so the refused delete did not run.
    QCOMPARE(server.value("SELECT count(*) FROM DQ").toInt(), 1);
}

QTEST_GUILESS_MAIN(TestLogin)
#include "tst_login.moc"
