// The three programs as a user starts them from a terminal: --help and
// --version answered without a display, jxc's one line when there is no
// graphical session, and one client per data folder with clients on two
// folders side by side.

#include "server/api/Version.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the built client, server and admin programs as separate processes and checks their exit
// codes and output. It covers the command-line options, the client's message when no display is
// set, and the rule of one client per data folder. Every run gets its environment from
// environment(), which points the XDG data and runtime folders into the test's temporary home and
// strips the display and data-folder variables, so the check that xdg/jxc stays absent means
// something. runToEnd waits for a process to end, while RunningClient keeps a client alive for one
// test and stops it in its destructor.
struct Finished {
    // Stays -1 when the process did not end within the wait. runToEnd sets -2 for a crash.
    int exitCode = -1;
    QString out, err;
};

QProcessEnvironment environment(const QString &home, bool display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", home + "/xdg"); // never the real default folder
    QDir().mkpath(home + "/run");
    // Qt expects XDG_RUNTIME_DIR to be owner-only and warns on standard error otherwise, which
    // would break the exact standard-error comparisons.
    QFile::setPermissions(home + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert("XDG_RUNTIME_DIR", home + "/run");
    env.remove("JXC_DATA_FOLDER");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    // offscreen gives a platform that needs no display. When display is false, no platform is set
    // at all, which is the case the client has to report.
    if (display) env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

Finished runToEnd(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Finished f;
    // A hang is cut off after 60 s. The process is killed, and the result keeps exitCode -1 and
    // empty output.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return f;
    }
    // A crash becomes -2 so that it can never match an expected exit code.
    f.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    f.out = QString::fromUtf8(p.readAllStandardOutput());
    f.err = QString::fromUtf8(p.readAllStandardError());
    return f;
}

// A client left running at its login dialog; ended when the test ends.
struct RunningClient {
    QProcess process;
    RunningClient(const QStringList &args, const QProcessEnvironment &env)
    {
        process.setProcessEnvironment(env);
        process.start(JXC_CLIENT, args);
        // If the start fails, the process is simply not running, which running() and
        // waitUntilAtLogin then reveal.
        process.waitForStarted(30000);
    }
    ~RunningClient()
    {
        if (process.state() == QProcess::NotRunning) return;
        // The client is asked to end first, and is killed only if it is still running after 10 s.
        process.terminate();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished();
        }
    }
    bool running() const { return process.state() == QProcess::Running; }
};

// The main window makes the folder's work folders before it asks for a login.
bool waitUntilAtLogin(const RunningClient &client, const QString &folder)
{
    // Polls up to 600 times, 50 ms apart, which is about 30 s in all. It stops early once the
    // client has exited.
    for (int i = 0; i < 600 && client.running(); ++i) {
        if (QDir(folder + "/System").exists() && QDir(folder + "/Filter").exists()) return true;
        QTest::qWait(50);
    }
    return false;
}

} // namespace

class ProgramsTest : public QObject {
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    void commandLine_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("display");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // a part of standard output
        QTest::addColumn<QString>("err"); // standard error, whole and trimmed ("*": anything)
        const QString version = jxc::programVersion();
        const QString client = JXC_CLIENT, server = JXC_SERVER, admin = JXC_ADMIN;
        QTest::newRow("jxc --help") << client << QStringList{"--help"} << false << 0 << "--data-folder" << "";
        QTest::newRow("jxc -h") << client << QStringList{"-h"} << false << 0 << "JXC_DATA_FOLDER" << "";
        QTest::newRow("jxc --version") << client << QStringList{"--version"} << false << 0 << "jxc " + version << "";
        QTest::newRow("jxc without a display")
            << client << QStringList{} << false << 1 << ""
            << "jxc: 需要图形界面 (graphical session), 但 DISPLAY 与 WAYLAND_DISPLAY 都没有设置。";
        QTest::newRow("jxc, unknown option") << client << QStringList{"--data-foldr", "x"} << true << 2 << ""
                                             << "jxc: 不认识的参数“--data-foldr” (jxc --help)";
        QTest::newRow("jxc, folder missing") << client << QStringList{"--data-folder"} << true << 2 << ""
                                             << "jxc: --data-folder 后面缺少文件夹 (jxc --help)";
        QTest::newRow("jxc-server --help") << server << QStringList{"--help"} << false << 0 << "--listen" << "";
        QTest::newRow("jxc-server --version")
            << server << QStringList{"--version"} << false << 0 << "jxc-server " + version << "";
        QTest::newRow("jxc-admin --help") << admin << QStringList{"--help"} << false << 0 << "jxc-admin demo" << "";
        QTest::newRow("jxc-admin help") << admin << QStringList{"help"} << false << 0 << "jxc-admin check" << "";
        QTest::newRow("jxc-admin --version")
            << admin << QStringList{"--version"} << false << 0 << "jxc-admin " + version << "";
        // "*" skips the standard-error check, so only exit code 2 is fixed for a missing command.
        QTest::newRow("jxc-admin, no command") << admin << QStringList{} << false << 2 << "" << "*";
    }
    void commandLine()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(bool, display);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Finished f = runToEnd(program, args, environment(home.path(), display));
        QCOMPARE(f.exitCode, exitCode);
        QVERIFY2(f.out.contains(out), qPrintable(f.out));
        if (err != "*") QCOMPARE(f.err.trimmed(), err);
        // No run may create the default data folder.
        QVERIFY(!QDir(home.filePath("xdg/jxc")).exists());
    }

    void oneClientPerDataFolder()
    {
        // The first client takes its folder from --data-folder and the second from
        // JXC_DATA_FOLDER. Each must reach its login and have data.db in its own folder.
        const QProcessEnvironment env = environment(home.path(), true);
        const QString a = home.filePath("a"), b = home.filePath("b");
        RunningClient first({"--data-folder", a}, env);
        QProcessEnvironment envB = env;
        envB.insert("JXC_DATA_FOLDER", b);
        RunningClient beside({}, envB);
        QVERIFY(waitUntilAtLogin(first, a));
        QVERIFY(waitUntilAtLogin(beside, b));
        QVERIFY(QFile::exists(a + "/data.db") && QFile::exists(b + "/data.db"));

        // A second start on a folder in use ends at once; the first stays.
        const Finished again = runToEnd(JXC_CLIENT, {"--data-folder", a + "/"}, env);
        // The second start names the first folder with a trailing slash and must still be
        // recognised as the same folder. It ends with code 0, not an error, and leaves both
        // clients running.
        QCOMPARE(again.exitCode, 0);
        QVERIFY(first.running());
        QVERIFY(beside.running());
        QVERIFY(!QDir(home.filePath("xdg/jxc")).exists());
    }
};

QTEST_GUILESS_MAIN(ProgramsTest)
#include "tst_programs.moc"
