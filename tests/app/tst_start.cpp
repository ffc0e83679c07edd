// The client started on a data folder, in process: it opens that folder's
// database, writes its workstation files there and nowhere else, makes the
// folder when it is missing, and names the folder's business in its title.

#include "AppTestSupport.h"
#include "app/AppTitle.h"
#include "app/ClientStart.h"
#include "app/CurrentUser.h"
#include "app/LoginDialog.h"
#include "app/MainWindow.h"
#include "app/ServerSql.h"
#include "data/DataModule.h"
#include "data/DataSet.h"
#include "server/net/DataFolder.h"
#include "widgets/Application.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace jxc;
using namespace jxc::app;

namespace {

void loginAsSysWhenAsked()
{
    test::whenModal<LoginDialog>([](LoginDialog *d) {
        auto *box = d->findChild<QComboBox *>("cbCode");
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), "SYS");
        QTest::mouseClick(d->findChild<QPushButton *>("btnOk"), Qt::LeftButton);
    });
}

// A data folder whose database holds one warehouse, "样本仓".
void makeBooks(const QString &folder, const QString &business = {})
{
    // System is made first so that Business.ini can be written into it. The SYS login comes before
    // the warehouse row is inserted into folder/data.db.
    QDir().mkpath(folder + "/System");
    LocalService service(folder + "/data.db");
    QCOMPARE(service.login("SYS", "", "test").status, LoginResult::Ok);
    execSql(service, "insert into CK (ID, XH, MC) values (1, 1, '样本仓')");
    // Without a business name no Business.ini is written, and the title stays the plain
    // application title.
    if (!business.isEmpty()) {
        QFile ini(folder + "/System/Business.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QString("[Business]\nName=%1\n").arg(business).toUtf8());
    }
}

QStringList warehouseNames(data::TData &data)
{
    // Walks every row of the Ck dataset in the client's data module and collects column MC. An
    // empty table gives an empty list.
    data::DataSet &ck = data.dataSet("Ck");
    ck.open();
    QStringList names;
    for (ck.first(); !ck.eof(); ck.next())
        names << ck.fieldByName("MC").asString();
    return names;
}

} // namespace

class StartTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> home;
    QString defaultFolder;

private Q_SLOTS:
    void init()
    {
        // Each test gets its own home. JXC_DATA_FOLDER is cleared so that the environment picks a
        // folder only when a row sets it.
        home = std::make_unique<QTemporaryDir>();
        // The default folder lies in the test's own home, to see that nothing is written there.
        qputenv("XDG_DATA_HOME", home->filePath("xdg").toUtf8());
        qunsetenv("JXC_DATA_FOLDER");
        defaultFolder = jxc::dataFolder();
        QVERIFY(defaultFolder.startsWith(home->path()));
        currentUser() = CurrentUser();
    }

    void chosenFolder_data()
    {
        QTest::addColumn<QString>("option");      // --data-folder, relative to the home
        QTest::addColumn<QString>("environment"); // JXC_DATA_FOLDER, relative to the home
        QTest::addColumn<QString>("used");        // the folder the client runs on
        QTest::newRow("option") << "books" << "" << "books";
        QTest::newRow("option before the environment") << "books" << "other" << "books";
        QTest::newRow("environment") << "" << "other" << "other";
        QTest::newRow("neither: the default") << "" << "" << "xdg/jxc";
    }
    void chosenFolder()
    {
        QFETCH(QString, option);
        QFETCH(QString, environment);
        QFETCH(QString, used);
        // Set only for rows that name a folder. init() clears it again before the next row.
        if (!environment.isEmpty()) qputenv("JXC_DATA_FOLDER", home->filePath(environment).toUtf8());
        // The trailing slash checks normalisation: "books/" must come back as home/books, without
        // the slash.
        const QString chosen = option.isEmpty() ? QString() : home->filePath(option) + "/";
        QCOMPARE(jxc::dataFolder(chosen), home->filePath(used));
    }

    void opensTheFoldersBooksAndWritesOnlyThere_data()
    {
        QTest::addColumn<QString>("business");
        QTest::addColumn<QString>("titleStart");
        QTest::newRow("unnamed") << "" << applicationTitle();
        QTest::newRow("the demo") << "演示数据" << "演示数据 - " + applicationTitle();
    }
    void opensTheFoldersBooksAndWritesOnlyThere()
    {
        QFETCH(QString, business);
        QFETCH(QString, titleStart);
        const QString folder = home->filePath("books");
        makeBooks(folder, business);
        {
            ClientStart start(jxc::dataFolder(folder));
            loginAsSysWhenAsked();
            QVERIFY(start.run());
            QCOMPARE(warehouseNames(*start.dataModule()), QStringList{"样本仓"});
            QCOMPARE(start.mainWindow()->windowTitle(), titleStart);
            QCOMPARE(currentUser().uCode, QString("SYS"));
        }
        QVERIFY(QFile::exists(folder + "/System/Login.ini"));
        for (const char *work : {"Column", "Report", "Filter", "Icon"})
            QVERIFY2(QDir(folder + "/" + work).exists(), work);
        // The default folder under the test home must not exist after a run on another folder.
        QVERIFY(!QDir(defaultFolder).exists());
    }

    void aMissingFolderIsMade()
    {
        const QString folder = home->filePath("new/books");
        ClientStart start(folder);
        loginAsSysWhenAsked();
        QVERIFY(start.run());
        QVERIFY(QFile::exists(folder + "/data.db"));
        QVERIFY(QDir(folder + "/System").exists());
        QCOMPARE(warehouseNames(*start.dataModule()), QStringList());
    }

    void aFolderThatCannotBeMadeIsReported()
    {
        // A plain file named "file" puts file/books under a file, so no folder can be made there.
        // run() then fails with code 1, shows one 无法建立数据文件夹 message and has no service.
        QFile blocker(home->filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        test::MessageRecorder messages;
        ClientStart start(home->filePath("file/books")); // under a file: no folder can be made
        QVERIFY(!start.run());
        QCOMPARE(start.exitCode(), 1);
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(messages.shown[0].text.contains("无法建立数据文件夹"));
        QVERIFY(!start.service());
    }

    // One client per folder: a second start on the same folder ends at once
    // without connecting; another folder's client starts beside it.
    void oneClientPerFolder()
    {
        ClientStart first(home->filePath("a"));
        loginAsSysWhenAsked();
        QVERIFY(first.run());
        // home/a/../a names the same folder as home/a, so the second start is refused with code 0
        // and never connects.
        ClientStart again(home->filePath("a") + "/../a");
        QVERIFY(!again.run());
        QCOMPARE(again.exitCode(), 0);
        QVERIFY(!again.service());
        ClientStart other(home->filePath("b"));
        loginAsSysWhenAsked();
        QVERIFY(other.run());
        QVERIFY(other.service());
    }
};

int main(int argc, char **argv)
{
    // The program's own jxc::Application is constructed here instead of using QTEST_MAIN, so the
    // tests run under that application class.
    jxc::Application app(argc, argv);
    StartTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_start.moc"
