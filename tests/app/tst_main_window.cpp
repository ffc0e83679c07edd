// The main window on an in-process server: login at creation, menus by group,
// the child-form pattern with its usage count, and the exit with and without backup.

#include "AppTestSupport.h"
#include "app/CurrentUser.h"
#include "app/ExitBackupDialog.h"
#include "app/FormRegistry.h"
#include "app/LoginDialog.h"
#include "app/MainWindow.h"
#include "app/MaintenancePanel.h"
#include "app/MenuBar.h"
#include "app/ServerSql.h"
#include "app/WindowBar.h"
#include "widgets/OpeningPanel.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QStatusBar>
#include <QTest>

using namespace jxc;
using namespace jxc::app;

namespace {

// Drives the main window TfrmMain against a fresh in-process server in each test. Each test builds
// the window through start(), which sets up the login answer before create() runs the login, and
// then checks menus, child forms, the usage and log tables, or the exit path. The server and
// window are members that the helpers share. init() replaces the server and clears currentUser()
// before every test, and cleanup() closes a window that is still held, answering the exit backup
// dialog when the user is an administrator. Modal dialogs are answered by handlers set up with
// test::whenModal before the action that opens them, and message boxes are caught by
// test::MessageRecorder.
void loginWhenAsked(const QString &code, const QString &password)
{
    test::whenModal<LoginDialog>([code, password](LoginDialog *d) {
        auto *box = d->findChild<QComboBox *>("cbCode");
        // The combo text is selected first so the typed code replaces any prefilled code instead
        // of being appended to it.
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), code);
        QTest::keyClicks(d->findChild<QLineEdit *>("edtPassword"), password);
        QTest::mouseClick(d->findChild<QPushButton *>("btnOk"), Qt::LeftButton);
    });
}

// Counts by fetching every row of the result, so callers pass a plain "select *" with the
// condition that picks the log or usage rows to count.
int countRows(Service &service, const QString &sql)
{
    return queryRows(service, sql).size();
}

// Only the title is set and the object name is left empty; the tests still expect the child to be
// named after its form class (TfrmDq gives frmDq).
QWidget *namedForm(const QString &title)
{
    auto *w = new QWidget;
    w->setWindowTitle(title);
    return w;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private:
    // Recreated in init(), so each test starts on a new server folder and database.
    std::unique_ptr<test::ServerFolder> server;
    // Null until start() or a test builds it. Tests that close the window themselves reset it, so
    // cleanup() skips it.
    std::unique_ptr<TfrmMain> window;

    // The login answer must be set up before create(), because create() asks for the login itself.
    // A false return aborts the whole run through qFatal instead of failing one test. The defaults
    // log in as SYS with an empty password.
    TfrmMain &start(const QString &code = "SYS", const QString &password = "")
    {
        window = std::make_unique<TfrmMain>(*server->service, server->path());
        loginWhenAsked(code, password);
        if (!window->create()) qFatal("login failed");
        window->show();
        return *window;
    }

    void addClerkWithRights(const QStringList &commands)
    {
        // The status is checked first, so a failed SYS login fails the test before any insert
        // runs.
        QCOMPARE(server->service->login("SYS", "", "test").status, LoginResult::Ok);
        execSql(*server->service,
                "insert into AppUser (ID, uCode, uName, gName) values (7, 'CLERK', '张三', '销售组')");
        // Each granted command becomes one AppGroupMenu row for group 销售组, with the name quoted as
        // an SQL literal by sqlText.
        for (const QString &name : commands)
            execSql(*server->service,
                    QStringLiteral("insert into AppGroupMenu (gName, mName) values ('销售组', %1)")
                        .arg(sqlText(name)));
    }

    void exitAnswering(const char *buttonName, const std::function<void()> &whileOpen = {})
    {
        // whileOpen runs while the backup dialog is up, which lets a test arm a nested handler,
        // such as one for the file dialog, before the named button is clicked.
        test::whenModal<ExitBackupDialog>([buttonName, whileOpen](ExitBackupDialog *d) {
            if (whileOpen) whileOpen();
            QTest::mouseClick(d->findChild<QPushButton *>(buttonName), Qt::LeftButton);
        });
    }

private Q_SLOTS:
    // The registry is a singleton, so these factories are registered once and serve every test.
    // Each one maps a form class name and its base class name to a function that builds the
    // widget.
    void initTestCase()
    {
        // Stand-ins for forms that other parts of the program provide.
        FormRegistry::instance().add("TfrmDq", "TfrmComJbzl",
                                     [](const FormContext &) { return namedForm("地区资料"); });
        FormRegistry::instance().add("TfrmKh", "TfrmComJbzl",
                                     [](const FormContext &) { return namedForm("客户资料"); });
        FormRegistry::instance().add("TfrmRqdsz", "TfrmComForm", [](const FormContext &c) {
            // This factory returns a QDialog parented to the context's parent and named frmRqdsz,
            // unlike the others, which return plain titled widgets.
            auto *d = new QDialog(c.parent);
            d->setObjectName("frmRqdsz");
            return d;
        });
        FormRegistry::instance().add("TfrmBbKhXsHz", "TfrmComTjfx",
                                     [](const FormContext &) { return namedForm("客户销售汇总表"); });
    }
    void init()
    {
        server = std::make_unique<test::ServerFolder>();
        currentUser() = CurrentUser();
    }
    void cleanup()
    {
        if (window) {
            // The recorder takes the exit question so that closing does not wait on a real message
            // box.
            test::MessageRecorder messages;
            if (isAdministrator(currentUser().uCode)) exitAnswering("btnExit"); // offered to SYS only here
            window->close();
            window.reset();
        }
    }

    // Checks what create() leaves behind for SYS: the title prefix, a maximised window, today's
    // date and 管理员 among the status bar labels, the work folders under the server path, and the
    // shared defaults switched off.
    void startsAsTheAdministrator()
    {
        TfrmMain &w = start();
        QVERIFY(w.windowTitle().startsWith(QStringLiteral("JXC 进销存管理系统 2.0")));
        QVERIFY(w.isMaximized());
        const QList<QLabel *> labels = w.statusBar()->findChildren<QLabel *>();
        QStringList texts;
        for (QLabel *l : labels)
            texts << l->text();
        QVERIFY(texts.contains(QDate::currentDate().toString("yyyy-MM-dd")));
        QVERIFY(texts.contains(QStringLiteral("管理员")));
        // Commands whose forms this program does not have are shown, disabled.
        QVERIFY(w.menuItem("mnuXskd")->isVisible());
        QVERIFY(!w.menuItem("mnuXskd")->isEnabled());
        QVERIFY(w.menuItem("mnuDq")->isEnabled());
        QVERIFY(w.menuItem("mnuFckcb")->isEnabled());
        // create() has to have made each of these work folders under the server path.
        for (const char *folder : {"System", "Icon", "Report", "Column", "Filter"})
            QVERIFY(QDir(server->path()).exists(folder));
        QVERIFY(!sharedDefaults().FillRememberedDefaults);
        QVERIFY(!sharedDefaults().SaveRememberedDefaults);
        QCOMPARE(sharedDefaults().DefaultCkID, 0); // no warehouse yet
    }

    void failedLoginEndsTheCreation()
    {
        // The recorder catches any message the failed login shows.
        test::MessageRecorder messages;
        window = std::make_unique<TfrmMain>(*server->service, server->path());
        test::whenModal<LoginDialog>([](LoginDialog *d) {
            QTest::mouseClick(d->findChild<QPushButton *>("btnCancel"), Qt::LeftButton);
        });
        // Cancelling the login makes create() return false. The window is dropped at once so that
        // cleanup() does not try to close it.
        QVERIFY(!window->create());
        window.reset();
    }

    // CLERK is granted only mnuDq. Its item and its menu mnuZlGl show, while an ungranted sibling
    // (mnuKh) and a menu with nothing granted (mnuXsGl) stay hidden, and mnuExit shows regardless.
    // The code is typed in lower case and still resolves to CLERK.
    void groupSeesItsCommands()
    {
        addClerkWithRights({"mnuDq"});
        TfrmMain &w = start("clerk");
        QCOMPARE(currentUser().uCode, QStringLiteral("CLERK"));
        QVERIFY(w.menuItem("mnuDq")->isVisible());
        QVERIFY(!w.menuItem("mnuKh")->isVisible());
        QVERIFY(!w.menuItem("mnuXsGl")->isVisible());
        QVERIFY(w.menuItem("mnuZlGl")->isVisible());
        QVERIFY(w.menuItem("mnuExit")->isVisible());
        // The catalogue panel stays closed for anyone but SYS.
        w.findChild<MaintenancePanel *>()->toggle();
        QVERIFY(!w.findChild<QFrame *>("AppPnl")->isVisible());
    }

    void openingTwiceReusesTheChildAndCountsTwoUses()
    {
        TfrmMain &w = start();
        // With no child open, the window-arranging commands start disabled.
        QVERIFY(!w.menuItem("mnuCascade")->isEnabled());
        // The sequence mnuDq, mnuKh, mnuDq gives two children, because the third trigger activates
        // the existing frmDq. AppInCommonUse still counts UseCount 2 for mnuDq, while AppLog holds
        // a single 地区资料 row.
        w.menuItem("mnuDq")->trigger();
        w.menuItem("mnuKh")->trigger();
        w.menuItem("mnuDq")->trigger();
        QCOMPARE(w.mdiArea()->subWindowList().size(), 2);
        QCOMPARE(w.mdiArea()->activeSubWindow()->widget()->objectName(), QStringLiteral("frmDq"));
        QVERIFY(w.IsOpenMdiForm("FRMDQ"));
        const QList<Row> uses = queryRows(
            *server->service, "select UseCount from AppInCommonUse where mName = 'mnuDq' and uID = " +
                                  QString::number(currentUser().ID));
        QCOMPARE(uses.size(), 1);
        QCOMPARE(uses.first().first().toInt(), 2);
        QCOMPARE(countRows(*server->service, "select * from AppLog where CZ = '地区资料'"), 1);
        // The window bar: one button per child, the active one marked.
        QCOMPARE(w.windowBar()->actions().size(), 2);
        QCOMPARE(w.windowBar()->markedName(), QStringLiteral("frmDq"));
        // Clicking frmKh's button activates that child and moves the mark to it, which also
        // enables the arranging commands.
        w.windowBar()->ToolButtonClick(w.windowBar()->buttonFor("frmKh"));
        QCOMPARE(w.mdiArea()->activeSubWindow()->widget()->objectName(), QStringLiteral("frmKh"));
        QCOMPARE(w.windowBar()->markedName(), QStringLiteral("frmKh"));
        QVERIFY(w.menuItem("mnuCascade")->isEnabled());
        QVERIFY(!w.openingPanel()->isVisible());

        // The QTRY_* checks poll the event loop, so the close-all may finish through queued events
        // before the children, the cascade item and the bar buttons are counted as gone.
        w.menuItem("mnuCloseAll")->trigger();
        QTRY_VERIFY(w.mdiArea()->subWindowList().isEmpty());
        QTRY_VERIFY(!w.menuItem("mnuCascade")->isEnabled());
        QTRY_COMPARE(w.windowBar()->actions().size(), 0);
    }

    // mnuBbKhXsHz first asks for a range in a modal dialog. Rejecting it opens no child and
    // records no use. Accepting it opens one child and records one use.
    void cancelledRangeOpensNothing()
    {
        TfrmMain &w = start();
        test::whenModal<QDialog>([](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("客户销售汇总表"));
            d->reject();
        });
        w.menuItem("mnuBbKhXsHz")->trigger();
        QVERIFY(w.mdiArea()->subWindowList().isEmpty());
        QCOMPARE(countRows(*server->service, "select * from AppInCommonUse"), 0);

        test::whenModal<QDialog>([](QDialog *d) { d->accept(); });
        w.menuItem("mnuBbKhXsHz")->trigger();
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        QCOMPARE(countRows(*server->service, "select * from AppInCommonUse where mName = 'mnuBbKhXsHz'"), 1);
    }

    void answeringNoKeepsTheWindow()
    {
        TfrmMain &w = start();
        test::MessageRecorder messages;
        // The recorder answers No to the exit question, so close() returns false, the window stays
        // visible and no 退出系统 row is logged.
        messages.answers = {MessageBox::No};
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(messages.texts(), QStringList{"确实要退出系统吗？"});
        QCOMPARE(messages.shown.first().caption, QStringLiteral("退出系统"));
        QCOMPARE(countRows(*server->service, "select * from AppLog where CZ = '退出系统'"), 0);
    }

    // With a child open, answering btnExit closes the window and its children, logs one 退出系统 row
    // and leaves no .bak file in the server folder.
    void exitWithoutBackup()
    {
        TfrmMain &w = start();
        w.menuItem("mnuDq")->trigger();
        test::MessageRecorder messages;
        exitAnswering("btnExit");
        QVERIFY(w.close());
        QTRY_VERIFY(w.mdiArea()->subWindowList().isEmpty());
        QCOMPARE(countRows(*server->service, "select * from AppLog where CZ = '退出系统'"), 1);
        QVERIFY(QDir(server->path()).entryList({"*.bak"}).isEmpty());
        // The window is already closed here, so it is dropped to keep cleanup() from closing it
        // again.
        window.reset();
    }

    // The copy holds every password hash: a user without 备份 or 恢复 is not offered it.
    void clerkIsNotOfferedTheBackup()
    {
        addClerkWithRights({"mnuDq"});
        TfrmMain &w = start("clerk");
        test::MessageRecorder messages;
        bool offered = false;
        // A timer polls the active modal widget every 5 ms, instead of using whenModal, to record
        // whether the backup dialog appears at all. If it does appear, btnExit is clicked so that
        // close() cannot hang.
        QTimer watch;
        watch.setInterval(5);
        connect(&watch, &QTimer::timeout, [&offered] {
            if (auto *d = qobject_cast<ExitBackupDialog *>(QApplication::activeModalWidget())) {
                offered = true;
                QTest::mouseClick(d->findChild<QPushButton *>("btnExit"), Qt::LeftButton);
            }
        });
        watch.start();
        QVERIFY(w.close());
        watch.stop();
        window.reset();
        QVERIFY(!offered);
        QCOMPARE(messages.shown.size(), 1); // the exit question only
    }

    void exitWithBackup()
    {
        TfrmMain &w = start();
        test::MessageRecorder messages;
        // The chosen path has no extension, and the copy is expected at that path plus ".bak".
        const QString chosen = QDir(server->path()).filePath("backup-today");
        exitAnswering("btnBackup", [chosen] {
            test::whenModal<QFileDialog>([chosen](QFileDialog *files) {
                // section('/', -1) keeps only the file name of the preselected path, which must be
                // the dialog's preset name.
                QCOMPARE(files->selectedFiles().value(0).section('/', -1), ExitBackupDialog::presetName());
                auto *name = files->findChild<QLineEdit *>("fileNameEdit");
                name->setText(chosen);
                QTest::keyClick(name, Qt::Key_Return);
            });
        });
        QVERIFY(w.close());
        window.reset();
        // The copy is written after the log-out row, which the checks on the copy below confirm.
        QVERIFY(QFile::exists(chosen + ".bak"));

        // The copy is a database the server opens, with the log-out row in it.
        LocalService copy(chosen + ".bak");
        // Opening the copy as its own LocalService and logging in as SYS shows that the copy is a
        // usable database.
        QCOMPARE(copy.login("SYS", "", "test").status, LoginResult::Ok);
        QCOMPARE(countRows(copy, "select * from AppLog where CZ = '退出系统'"), 1);
    }

    void failedBackupIsReportedAndTheDialogStays()
    {
        TfrmMain &w = start();
        test::MessageRecorder messages;
        // The path lies under folders that do not exist, so the backup has to fail.
        const QString unwritable = QDir(server->path()).filePath("no/such/folder/备份");
        bool stayedOpen = false;
        test::whenModal<ExitBackupDialog>([&](ExitBackupDialog *d) {
            test::whenModal<QFileDialog>([unwritable](QFileDialog *files) {
                files->selectFile(unwritable);
                static_cast<QDialog *>(files)->accept();
            });
            // The click returns only after the nested file dialog and the failure message have
            // been answered, so isVisible() right after it shows whether the backup dialog stayed
            // open.
            QTest::mouseClick(d->findChild<QPushButton *>("btnBackup"), Qt::LeftButton);
            stayedOpen = d->isVisible();
            // btnExit then ends the dialog, so close() can still finish after the failure.
            QTest::mouseClick(d->findChild<QPushButton *>("btnExit"), Qt::LeftButton);
        });
        QVERIFY(w.close());
        window.reset();
        QVERIFY(stayedOpen);
        QCOMPARE(messages.shown.size(), 2); // the exit question, then the failure
        QCOMPARE(messages.shown.last().caption, QStringLiteral("系统提示"));
        QCOMPARE(messages.shown.last().icon, MessageBox::Warning);
        QVERIFY(messages.shown.last().text.contains(QStringLiteral("备份")));
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
