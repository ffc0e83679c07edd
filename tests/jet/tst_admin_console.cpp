// jxc-admin sql end to end: on a database file, and through a jxc-server started
// here on 127.0.0.1, including the console commands \filter and \open.
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Result of one jxc-admin run. exitCode stays -1 when the process never started or did not exit
// normally, so a crash can be told apart from a real exit status.
struct Run {
    QString out, err;
    int exitCode = -1;
};

// Starts jxc-admin with the given arguments and feeds the script on standard input. After the
// process ends, or the 60 second wait runs out, it decodes both output streams as UTF-8.
Run runAdmin(const QStringList &args, const QString &script)
{
    QProcess p;
    p.start(QStringLiteral(JXC_ADMIN_PATH), args);
    Run run;
    // If the binary cannot be started, the default Run comes back with empty output and exit code
    // -1.
    if (!p.waitForStarted())
        return run;
    p.write(script.toUtf8());
    // Closing the write channel gives the console end of input. Without it the console would wait
    // for more lines and never finish the script.
    p.closeWriteChannel();
    p.waitForFinished(60'000);
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    // A process that crashed has no meaningful exit code, so it is reported as -1.
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return run;
}

// A port nobody listens on right now, for the server to take.
quint16 freePort()
{
    // Listening on port 0 makes the system pick any free port. The probe socket closes when it
    // goes out of scope, which frees the port for the server to bind.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// jxc-server on a new database whose SYS gets the given password; stopped with SIGTERM.
class RunningServer {
public:
    // The port is picked in the initializer, so the --listen argument and address() use the same
    // number. The constructor blocks until the server's standard error contains "serving", or
    // until 30 seconds pass with no new output. Callers must check serving() afterwards.
    RunningServer(const QString &dbPath, const QString &passwordFile) : m_port(freePort())
    {
        m_process.start(QStringLiteral(JXC_SERVER_PATH),
                        {"--db", dbPath, "--listen", QStringLiteral("127.0.0.1:%1").arg(m_port),
                         "--initial-password-file", passwordFile});
        // Reading standard error makes waitForReadyRead wake on the server's log, which is where
        // the readiness word appears.
        m_process.setReadChannel(QProcess::StandardError);
        // Each chunk is appended to m_log. The text is kept for log() and for the checks that the
        // password never appears in it.
        while (!m_log.contains("serving") && m_process.waitForReadyRead(30'000))
            m_log += QString::fromUtf8(m_process.readAllStandardError());
    }
    // Stopping in the destructor also ends the server when a QVERIFY leaves the test function
    // early.
    ~RunningServer() { stop(); }

    bool serving() const { return m_log.contains("serving"); }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    // Drains whatever the server has written since the last read into m_log and returns the whole
    // log so far. This changes m_log, which is why the method is not const.
    QString log() { return m_log += QString::fromUtf8(m_process.readAllStandardError()); }
    // Returns at once if the process has already ended, so an explicit call followed by the
    // destructor's call does no harm. Otherwise it sends SIGTERM, waits up to 30 seconds and
    // collects the remaining log text.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        m_process.waitForFinished(30'000);
        log();
    }

private:
    quint16 m_port;
    QProcess m_process;
    QString m_log;
};

// The password contains non-ASCII characters, so reading the password file and the login exchange
// are both exercised with UTF-8 text. The tests also check that it never shows up in any output or
// in the server log.
const QString kAdminPassword = QStringLiteral("s3cret-口令");

// Prefix of three inserts into DQ. Each insert prints "OK 1", which is why the expected outputs
// below begin with three such lines.
const char *const kThreeRegions = "insert into DQ (ID, MC) values (1, '华北')\n"
                                  "insert into DQ (ID, MC) values (2, '华南')\n"
                                  "insert into DQ (ID, MC) values (3, '西北')\n";

// Writes the text as UTF-8 and replaces any existing file.
void writeFile(const QString &path, const QString &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

} // namespace

// First runs the same console scenarios against a database file and through a server. Then it
// covers refused logins, direct access to a served database and command-line usage errors.
class AdminConsole : public QObject {
    Q_OBJECT

    // script, expected standard output, text the standard error holds (empty: none), exit status
    void addConsoleColumns()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expectedOut");
        QTest::addColumn<QString>("errorHolds");
        QTest::addColumn<int>("exitCode");
    }

    // onFile and throughServer share these rows, so file mode and network mode must print
    // identical output and error status.
    void addConsoleRows()
    {
        // The filter changes only what \open pDq lists, here IDs 1 and 2. The free SELECT on DQ
        // still counts all three rows.
        QTest::newRow("filter narrows the provider's own query, not free SQL")
            << QString::fromUtf8(kThreeRegions) + "\\filter Dq MC <> '西北'\n"
                                                   "\\open pDq\n"
                                                   "select count(*) as N from DQ\n"
            << "OK 1\nOK 1\nOK 1\nID\tMC\n1\t华北\n2\t华南\nN\n3\n" << QString() << 0;
        // \filter with a provider name and no condition removes the earlier filter, so all three
        // rows are listed again.
        QTest::newRow("filter lifted")
            << QString::fromUtf8(kThreeRegions) + "\\filter Dq ID = 2\n"
                                                   "\\filter Dq\n"
                                                   "\\open pDq\n"
            << "OK 1\nOK 1\nOK 1\nID\tMC\n1\t华北\n2\t华南\n3\t西北\n" << QString() << 0;
        // aYHL is a column that the provider pZh computes, not a column stored in ZH. The filter
        // keeps only the row whose YHL is True, while the free count still sees 2. The listing
        // prints True as -1 and Null as \N.
        QTest::newRow("filter over a computed column")
            << "insert into ZH (ID, MC, YHL) values (1, '现金', False)\n"
               "insert into ZH (ID, MC, YHL) values (2, '工行', True)\n"
               "\\filter Zh aYHL = '银行存款类'\n"
               "select count(*) as N from ZH\n"
               "\\open pZh\n"
            << "OK 1\nOK 1\nN\n2\nID\tMC\tYHL\tKHYH\tYHZH\tQCJE\tQMJE\tITMP\taYHL\n"
               "2\t工行\t-1\t\\N\t\\N\t\\N\t0\t\\N\t银行存款类\n"
            << QString() << 0;
        // In the output a tab inside a cell is escaped as \t and a backslash as \\. Doubles print
        // at full precision, so 0.1 + 0.2 gives 0.30000000000000004. A date with no time prints as
        // yyyy-MM-dd, True as -1 and Null as \N.
        QTest::newRow("values as a SELECT prints them")
            << "insert into DQ (ID, MC) values (7, 'a\tb\\c')\n"
               "select ID, MC, 1.5 as X, 0.1 + 0.2 as S, #2024-03-01# as D, True as B, Null as N from DQ\n"
            << "OK 1\nID\tMC\tX\tS\tD\tB\tN\n7\ta\\tb\\\\c\t1.5\t0.30000000000000004\t2024-03-01\t-1\t\\N\n"
            << QString() << 0;
        // The SELECT shows uPassword as an empty cell. The UPDATE is refused with an ERROR line,
        // and the run ends with status 1.
        QTest::newRow("password hidden and not writable")
            << "select uCode, uName, uPassword from AppUser\n"
               "update AppUser set uPassword = '' where uCode = 'SYS'\n"
            << "uCode\tuName\tuPassword\nSYS\t管理员\t\n" << "ERROR: " << 1;
        // The unknown column ZZ gives an error that names it and exit status 1. The script still
        // goes on, and \open lists the rows unfiltered.
        QTest::newRow("bad filter refused, the next line still runs")
            << QString::fromUtf8(kThreeRegions) + "\\filter Dq ZZ = 1\n"
                                                   "\\open pDq\n"
            << "OK 1\nOK 1\nOK 1\nID\tMC\n1\t华北\n2\t华南\n3\t西北\n" << "ZZ" << 1;
        QTest::newRow("unknown provider") << "\\open pNoSuch\n" << QString() << "pNoSuch" << 1;
        QTest::newRow("open without a provider") << "\\open\n" << QString() << "\\open PROVIDER" << 1;
        // After \quit the invalid SELECT is never run: there is no output and no error, and the
        // exit status is 0.
        QTest::newRow("quit ends the script") << "\\quit\nselect ZZ from DQ\n" << QString() << QString() << 0;
    }

    // Standard output must match exactly. An empty errorHolds requires an empty standard error;
    // otherwise the error must start with "ERROR: " and contain the text. The values come from the
    // current data row, so this can only be called from tests whose rows have these columns.
    void compareRun(const Run &run)
    {
        QFETCH(QString, expectedOut);
        QFETCH(QString, errorHolds);
        QFETCH(int, exitCode);
        QCOMPARE(run.out, expectedOut);
        if (errorHolds.isEmpty())
            QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        else
            QVERIFY2(run.err.startsWith("ERROR: ") && run.err.contains(errorHolds), qPrintable(run.err));
        QCOMPARE(run.exitCode, exitCode);
    }

private Q_SLOTS:
    void onFile_data()
    {
        addConsoleColumns();
        addConsoleRows();
    }

    void onFile()
    {
        QFETCH(QString, script);
        // A fresh temporary directory means new.db does not exist yet, so every script starts on
        // an empty database.
        QTemporaryDir dir;
        compareRun(runAdmin({"sql", "--db", dir.filePath("new.db")}, script));
    }

    void throughServer_data()
    {
        addConsoleColumns();
        addConsoleRows();
    }

    // The same console through the network, as SYS spelled in lower case.
    void throughServer()
    {
        QFETCH(QString, script);
        QTemporaryDir dir;
        // The server takes SYS's initial password from this file, and the client reads its
        // password from the same file.
        writeFile(dir.filePath("password"), kAdminPassword + "\n");
        RunningServer server(dir.filePath("served.db"), dir.filePath("password"));
        // Nothing below can pass without a running server, so the server log is shown if it never
        // logged "serving".
        QVERIFY2(server.serving(), qPrintable(server.log()));
        const Run run = runAdmin(
            {"sql", "--server", server.address(), "--user", "sys", "--password-file", dir.filePath("password")}, script);
        compareRun(run);
        // The password must not leak into the client's output, whichever way the script ended.
        QVERIFY(!run.out.contains(kAdminPassword) && !run.err.contains(kAdminPassword));
        QVERIFY(!server.log().contains(kAdminPassword));
    }

    void loginRefused_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("errorHolds");
        // A wrong password and an empty password must give the same message. An unknown user gives
        // a different one.
        QTest::newRow("wrong password") << "SYS" << "guess" << "口令不正确";
        QTest::newRow("empty password") << "SYS" << QString() << "口令不正确";
        QTest::newRow("unknown user") << "NOBODY" << kAdminPassword << "无效的用户代码";
    }

    void loginRefused()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, errorHolds);
        QTemporaryDir dir;
        // This file, written without a newline, sets SYS's password. The client reads its guess
        // from the separate password file.
        writeFile(dir.filePath("admin"), kAdminPassword);
        writeFile(dir.filePath("password"), password + "\n");
        RunningServer server(dir.filePath("served.db"), dir.filePath("admin"));
        QVERIFY2(server.serving(), qPrintable(server.log()));
        const Run run = runAdmin(
            {"sql", "--server", server.address(), "--user", user, "--password-file", dir.filePath("password")},
            QString::fromUtf8(kThreeRegions));
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.startsWith("ERROR: ") && run.err.contains(errorHolds), qPrintable(run.err));
        // The guessed password is checked only when it is non-empty, because every string contains
        // the empty string.
        QVERIFY(!run.err.contains(kAdminPassword) && (password.isEmpty() || !run.err.contains(password)));
        QCOMPARE(run.exitCode, 1);
        // The server has to be stopped before the file is opened directly with --db.
        server.stop();
        // Nothing of the script ran.
        const Run check = runAdmin({"sql", "--db", dir.filePath("served.db")}, "select count(*) as N from DQ\n");
        // DQ is still empty, so none of the three inserts ran after the login was refused.
        QCOMPARE(check.out, QString("N\n0\n"));
    }

    // Whoever holds the file is the administrator, whatever SYS's password; what the
    // network session wrote is in the file, and its filter ended with it.
    void fileOfServer()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("password"), kAdminPassword);
        RunningServer server(dir.filePath("served.db"), dir.filePath("password"));
        QVERIFY2(server.serving(), qPrintable(server.log()));
        const Run remote = runAdmin(
            {"sql", "--server", server.address(), "--user", "SYS", "--password-file", dir.filePath("password")},
            QString::fromUtf8(kThreeRegions) + "\\filter Dq ID = 3\n");
        QCOMPARE(remote.exitCode, 0);
        server.stop();
        // Opening the file directly needs no user or password. \open pDq lists all three rows,
        // which shows that the inserts persisted and the session's filter did not.
        const Run local = runAdmin({"sql", "--db", dir.filePath("served.db")}, "\\open pDq\n");
        QCOMPARE(local.out, QString("ID\tMC\n1\t华北\n2\t华南\n3\t西北\n"));
        QCOMPARE(local.exitCode, 0);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        // Neither --db nor --server is given.
        QTest::newRow("nothing") << QStringList{"sql"};
        // --db and --server together are refused even though a user is named.
        QTest::newRow("both") << QStringList{"sql", "--db", "x.db", "--server", "127.0.0.1:1", "--user", "SYS"};
        QTest::newRow("server without user") << QStringList{"sql", "--server", "127.0.0.1:1"};
    }

    void usageErrors()
    {
        QFETCH(QStringList, args);
        // The script is empty, because the process is expected to refuse before it reads any
        // input.
        const Run run = runAdmin(args, QString());
        QCOMPARE(run.out, QString());
        QVERIFY(run.err.startsWith("usage: "));
        // Usage errors exit with 2, which differs from the 1 of errors raised while running a
        // script.
        QCOMPARE(run.exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(AdminConsole)
#include "tst_admin_console.moc"
