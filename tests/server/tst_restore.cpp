// Restoring the database from a backup file through both transports: only a sound
// database of ours replaces the live one; afterwards every session has ended.

#include "ServerFixture.h"

#include "server/api/AdminCalls.h"
#include "server/net/Server.h"
#include "server/net/Session.h"
#include "server/store/Database.h"

#include <QFile>
#include <QTest>

using namespace jxc;

namespace {

// Sends the file in pieces of at most pieceBytes between beginRestore and finishRestore. An empty
// file sends no piece at all and goes straight to finishRestore.
void restore(Service &client, const QByteArray &file, qint64 pieceBytes = 64 * 1024)
{
    AdminCalls *calls = adminCalls(client);
    QVERIFY(calls);
    calls->beginRestore();
    // mid returns a shorter last piece when the size is not a multiple of pieceBytes. For example,
    // 150 000 bytes in 64 KiB pieces go as 65 536, 65 536 and 18 928.
    for (qint64 at = 0; at < file.size(); at += pieceBytes)
        calls->sendRestorePiece(file.mid(at, pieceBytes));
    calls->finishRestore();
}

QStringList groups(Service &client)
{
    QStringList names;
    // Reads through the given session, not the fixture, so the call fails once a restore has ended
    // that session.
    for (const Row &row : openAll(client, QStringLiteral("pTmp"), QStringLiteral("select gName from AppUserGroup order by gName")))
        names << row.at(0).toString();
    return names;
}

// Runs CALL and returns the message it failed with (empty when it did not fail).
template<typename Call>
QString failure(Call call)
{
    // Exceptions other than ServiceError propagate and fail the test.
    try {
        call();
    } catch (const ServiceError &e) {
        return e.message();
    }
    return {};
}

// A sound SQLite file that is not ours: the application id in its header says another program's.
QByteArray foreignDatabase(QByteArray file)
{
    // Overwrites the 4 bytes at offset 68, where the SQLite header keeps the application id. The
    // size and the rest of the file stay as they were.
    file.replace(68, 4, QByteArray("ABCD"));
    return file;
}

// A workstation of the fixture's server: over TCP a client of its own, in-process a
// session of the fixture's server (a LocalService would bring a server of its own).
std::unique_ptr<Service> workstation(ServerFixture &server, const QString &transport)
{
    if (transport == QLatin1String("tcp"))
        return server.connectAsAdministrator();
    // In-process, the session comes from the fixture's own core, so both workstations and the
    // restore act on one database.
    std::unique_ptr<Service> session = server.core().openSession(QStringLiteral("other"));
    // Logs in as SYS with an empty password under its own workstation name.
    session->login(QStringLiteral("SYS"), QString(), QStringLiteral("OTHER-PC"));
    return session;
}

} // namespace

class RestoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unsoundFileChangesNothing_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::addColumn<QString>("kind");
        // Ten rows: five kinds of unsound file on each of the two transports. "empty" leaves the
        // file with no bytes.
        for (const char *t : {"local", "tcp"})
            for (const char *kind : {"empty", "text", "foreign", "truncated", "damaged"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(t, kind))) << QString::fromLatin1(t) << kind;
    }
    void unsoundFileChangesNothing()
    {
        QFETCH(QString, transport);
        QFETCH(QString, kind);
        ServerFixture server(transport);
        server.exec("INSERT INTO AppUserGroup (gName) VALUES ('旧')");
        auto restorer = workstation(server, transport);
        auto other = workstation(server, transport);
        // The spoilt variants start from a real backup of the live database, so only the change
        // each kind makes keeps them from being a sound file.
        const QByteArray backup = restorer->backupSnapshot();
        QByteArray file;
        if (kind == "text")
            file = "这不是数据库\n";
        else if (kind == "foreign")
            file = foreignDatabase(backup);
        else if (kind == "truncated")
            file = backup.left(backup.size() / 2);
        else if (kind == "damaged") {
            file = backup;
            // Writes one byte 100 bytes into each 4096-byte step after the first, leaving the
            // header at the start intact.
            for (qsizetype at = 4096; at < file.size(); at += 4096)
                file[at + 100] = char(0xA5); // every page after the first spoilt
        }
        // The restore must fail with a message, whether the failure comes at a piece or at
        // finishRestore.
        QVERIFY(!failure([&] { restore(*restorer, file); }).isEmpty());
        // Both sessions still read the old data, so a failed restore neither replaces the database
        // nor ends sessions.
        QCOMPARE(groups(*other), QStringList{"旧"});
        QCOMPARE(groups(*restorer), QStringList{"旧"});
        // A failed restore keeps no ".before-restore" copy beside the database.
        QVERIFY(!QFile::exists(server.databasePath() + ".before-restore"));
        // Any file named restore-* left in the database's folder is listed in the failure message.
        const QStringList left = QDir(QFileInfo(server.databasePath()).absolutePath())
                                     .entryList({QStringLiteral("restore-*")});
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
    }

    void soundBackupReplacesTheDatabaseAndEndsSessions_data() { addTransportRows(); }
    void soundBackupReplacesTheDatabaseAndEndsSessions()
    {
        QFETCH(QString, transport);
        ServerFixture server(transport);
        server.exec("INSERT INTO AppUserGroup (gName) VALUES ('备份前')");
        auto restorer = workstation(server, transport);
        auto other = workstation(server, transport);
        // Taken before the second group is added, so the restored database lacks that group.
        const QByteArray backup = restorer->backupSnapshot();
        server.exec("INSERT INTO AppUserGroup (gName) VALUES ('备份后')");
        // The other session uses the database after the backup and before the restore.
        other->open(ServerObject::Datas, QStringLiteral("pTmp"), QStringLiteral("select * from AppUserGroup"), 1);

        // Pieces of 100 000 bytes instead of the default 64 KiB.
        restore(*restorer, backup, 100'000);

        // Whoever was connected has to log in again, the restorer too.
        for (Service *client : {restorer.get(), other.get()}) {
            const QString refused = failure([&] { groups(*client); });
            // Both the restorer and the other session get the same message, endedByRestoreMessage.
            QCOMPARE(refused, endedByRestoreMessage());
        }
        auto fresh = workstation(server, transport);
        // A new session sees only the group from before the backup. The one added after it is
        // gone.
        QCOMPARE(groups(*fresh), QStringList{"备份前"});
        // What was there before is kept beside the database.
        auto before = store::Database::open(server.databasePath() + ".before-restore");
        // The kept copy is opened directly from its file. Its 2 rows include the group added after
        // the backup, so it is the database as it was before the restore.
        auto count = before->statement(QStringLiteral("select count(*) from AppUserGroup"));
        QVERIFY(count->next());
        QCOMPARE(count->integer(0), 2);
    }

    void onlyHoldersOfRestoreMayRestore_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::addColumn<QString>("granted");
        QTest::addColumn<bool>("allowed");
        for (const char *t : {"local", "tcp"}) {
            // mnuBackup alone does not allow restoring. Only mnuRestore does.
            QTest::newRow(qPrintable(QStringLiteral("%1 backup only").arg(t))) << QString::fromLatin1(t) << "mnuBackup" << false;
            QTest::newRow(qPrintable(QStringLiteral("%1 restore").arg(t))) << QString::fromLatin1(t) << "mnuRestore" << true;
        }
    }
    void onlyHoldersOfRestoreMayRestore()
    {
        QFETCH(QString, transport);
        QFETCH(QString, granted);
        QFETCH(bool, allowed);
        ServerFixture server(transport);
        server.exec("INSERT INTO AppUserGroup (gName) VALUES ('库管')");
        // The user keeper has an empty password and belongs to a group holding only the granted
        // command.
        server.exec("INSERT INTO AppUser (ID, uCode, uName, gName, uPassword) VALUES (2, 'keeper', '李四', '库管', '')");
        server.exec(QStringLiteral("INSERT INTO AppGroupMenu (gName, mName) VALUES ('库管', '%1')").arg(granted));
        auto keeper = server.connectAs(QStringLiteral("keeper"));
        AdminCalls *calls = adminCalls(*keeper);
        QVERIFY(calls);
        const QString refused = failure([&] { calls->beginRestore(); });
        // Either both beginRestore and databaseFile are refused or neither is, depending on the
        // granted command.
        QCOMPARE(refused.isEmpty(), allowed);
        QCOMPARE(failure([&] { calls->databaseFile(); }).isEmpty(), allowed);
        if (!allowed)
            QVERIFY(failure([&] { calls->sendRestorePiece("x"); }).contains("权限"));
    }

    void oversizedPieceIsRefused()
    {
        ServerFixture server(QStringLiteral("local"));
        auto client = server.connectAsAdministrator();
        AdminCalls *calls = adminCalls(*client);
        calls->beginRestore();
        // One byte over AdminCalls::kRestorePieceBytes is enough to be refused.
        QVERIFY(!failure([&] { calls->sendRestorePiece(QByteArray(AdminCalls::kRestorePieceBytes + 1, 'x')); }).isEmpty());
        // The upload is dropped: finishing now has nothing to restore.
        QVERIFY(!failure([&] { calls->finishRestore(); }).isEmpty());
        // Nothing of the refused piece reached the database.
        QVERIFY(!groups(*client).contains("x"));
    }
};

QTEST_GUILESS_MAIN(RestoreTest)
#include "tst_restore.moc"
