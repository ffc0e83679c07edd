// The operation log's pruning and the backup and restore dialogs.

#include "AdminFixture.h"
#include "admin/TDataBakform.h"
#include "admin/TDatareForm.h"
#include "server/api/AdminCalls.h"
#include "widgets/ErrorHandler.h"
#include "masters/TfrmComJbzl.h"
#include "widgets/DateEdit.h"

#include <QAction>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace jxc;
using test::MastersFixture;

namespace {

// Rows for every log test: the administration rows, then AppLog emptied, then four entries on
// three days, so a full list holds exactly 4 rows.
QStringList logRows()
{
    QStringList rows = test::adminRows() << "delete from AppLog"; // the fixture's own log-in
    // Two entries share 2026-03-02, so a cut on that day removes three rows at once (03-01 and
    // both 03-02) and leaves only the 03-05 entry.
    for (const char *day : {"2026-03-01", "2026-03-02", "2026-03-02", "2026-03-05"})
        rows << QStringLiteral("insert into AppLog (uName, cName, CZ, RQ, SJ) values ('张三', 'PC1', '进入系统', #%1#, '08:00')")
                    .arg(QLatin1String(day));
    return rows;
}

} // namespace

class LogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The log list is the generic list form opened under the name TfrmLog: only deleting is
    // offered, and fetchAll runs before recordCount so the count is taken once every row has been
    // fetched.
    void addingAndChangingAreHidden()
    {
        MastersFixture f(logRows());
        std::unique_ptr<masters::TfrmComJbzl> list(f.create<masters::TfrmComJbzl>("TfrmLog"));
        QVERIFY(test::showActive(list.get()));
        for (const char *name : {"aNew", "aModify"})
            QVERIFY(!list->action(name)->isVisible());
        QVERIFY(list->action("aDel")->isVisible());
        list->MainDataSet->fetchAll();
        QCOMPARE(list->MainDataSet->recordCount(), 4);
    }

    // Each row gives the date typed and the AppLog rows expected afterwards; the cut includes the
    // date itself, as the message's 及之前 says: 02-28 precedes all four entries and keeps 4, while
    // 03-05 is the last day and keeps 0.
    void pruning_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("left");
        QTest::newRow("before the first entry") << "2026-02-28" << 4;
        QTest::newRow("that day too") << "2026-03-02" << 1;
        QTest::newRow("everything") << "2026-03-05" << 0;
    }
    void pruning()
    {
        QFETCH(QString, date);
        QFETCH(int, left);
        MastersFixture f(logRows());
        std::unique_ptr<masters::TfrmComJbzl> list(f.create<masters::TfrmComJbzl>("TfrmLog"));
        QVERIFY(test::showActive(list.get()));
        // The panel's date edit is expected to start at the RQ of the list's last row, so that
        // date is read before the delete action opens the panel.
        list->MainDataSet->last();
        const QDate current = list->MainDataSet->fieldByName("RQ").asDateTime().date();
        list->action("aDel")->trigger();
        auto *panel = list->findChild<QFrame *>("pnlDelete");
        auto *edit = list->findChild<DateEdit *>("edtDate");
        // The delete action shows the pnlDelete panel with the date edit already focused, so the
        // date can be typed without a click.
        QVERIFY(panel->isVisible());
        QCOMPARE(edit->date(), current);
        QCOMPARE(list->focusWidget(), static_cast<QWidget *>(edit));
        test::typeInto(edit, date);
        QTest::mouseClick(list->findChild<QPushButton *>("btnYes"), Qt::LeftButton);
        // One message under 资料删除; the table count and the refetched list must then both equal the
        // expected rows, and the panel is hidden again.
        QCOMPARE(f.texts(), QStringList{QStringLiteral("已删除 %1 及之前的日志资料!").arg(date)});
        QCOMPARE(f.shown[0].caption, QStringLiteral("资料删除"));
        QCOMPARE(f.count("select count(*) from AppLog"), left);
        QVERIFY(!panel->isVisible());
        list->MainDataSet->fetchAll();
        QCOMPARE(list->MainDataSet->recordCount(), left);
    }

    // Answering the panel with btnNo hides it, deletes nothing and shows no message box.
    void noOnlyHidesThePanel()
    {
        MastersFixture f(logRows());
        std::unique_ptr<masters::TfrmComJbzl> list(f.create<masters::TfrmComJbzl>("TfrmLog"));
        QVERIFY(test::showActive(list.get()));
        list->action("aDel")->trigger();
        QTest::mouseClick(list->findChild<QPushButton *>("btnNo"), Qt::LeftButton);
        QVERIFY(!list->findChild<QFrame *>("pnlDelete")->isVisible());
        QCOMPARE(f.count("select count(*) from AppLog"), 4);
        QVERIFY(f.shown.isEmpty());
    }

    // The backup dialog proposes data.bak in the fixture's folder and its path box is read-only,
    // so another target is set through setBackupFile; the file written is then opened as a
    // database of its own to show it holds the four log rows.
    void backupWritesTheChosenFile()
    {
        MastersFixture f(logRows());
        std::unique_ptr<QDialog> form(f.create<QDialog>("TDataBakform"));
        auto *dialog = qobject_cast<admin::TDataBakform *>(form.get());
        QVERIFY(dialog);
        QCOMPARE(dialog->backupFile(), f.folder.filePath("data.bak"));
        QVERIFY(dialog->edtPath->isReadOnly());
        // A second temporary folder and a Chinese file name check that the target need not sit
        // beside the database and may use non-ASCII characters.
        QTemporaryDir other;
        const QString chosen = other.filePath("月末备份.db");
        dialog->setBackupFile(chosen);
        QTest::mouseClick(dialog->btnStart, Qt::LeftButton);
        QCOMPARE(f.texts(), QStringList{"数据库备份完成！"});
        QCOMPARE(f.shown[0].caption, QStringLiteral("JXC 进销存管理系统"));
        QVERIFY(QFile::exists(chosen));
        // Nothing is left under the chosen name with .bak appended.
        QVERIFY(!QFile::exists(chosen + ".bak"));
        LocalService copy(chosen);
        copy.loginAsAdministrator();
        const OpenResult rows = copy.open(ServerObject::Datas, "pTmp", "select count(*) from AppLog", 10);
        QCOMPARE(rows.first.rows.value(0).value(0).toInt(), 4);
    }

    // A refused backup must leave an existing file at the target as it was: its bytes are compared
    // after the failure.
    void failedBackupKeepsTheEarlierFile()
    {
        MastersFixture f(logRows());
        const QString target = f.folder.filePath("data.bak");
        {
            QFile earlier(target);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier backup");
        }
        // A user without the backup right: the server refuses the snapshot.
        test::loginAs(f, "U1");
        std::unique_ptr<QDialog> form(f.create<QDialog>("TDataBakform"));
        auto *dialog = qobject_cast<admin::TDataBakform *>(form.get());
        QTest::mouseClick(dialog->btnStart, Qt::LeftButton);
        QCOMPARE(f.shown.size(), 1);
        QVERIFY(f.shown[0].text.startsWith(QStringLiteral("数据库备份失败！\n")));
        // The failure line must be followed by a non-empty reason.
        QVERIFY(f.shown[0].text.size() > QStringLiteral("数据库备份失败！\n").size());
        QCOMPARE(f.shown[0].caption, QStringLiteral("JXC 进销存管理系统"));
        QFile earlier(target);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier backup"));
    }

    // In the two failing rows AppLog stays empty and the program is not ended; only the good
    // backup brings the four rows back and ends the session.
    void restoreFromTheDialog_data()
    {
        QTest::addColumn<QString>("file");      // what the user names: "backup" or a bad file
        QTest::addColumn<QString>("message");   // the first line of what he reads
        QTest::addColumn<int>("logRows");       // AppLog rows afterwards
        QTest::newRow("backup") << "backup" << "数据库还原完成，请重新登录本软件！" << 4;
        QTest::newRow("missing") << "missing" << "数据库还原失败！" << 0;
        QTest::newRow("text") << "text" << "数据库还原失败！" << 0;
    }
    void restoreFromTheDialog()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        QFETCH(int, logRows);
        MastersFixture f(::logRows());
        // ends counts the calls the error handler makes to end the program; the hook is replaced
        // by a counter so each ending can be counted.
        int ends = 0;
        ErrorHandler::setProgramEnd([&] { ++ends; });
        const QString backup = f.folder.filePath("data.bak");
        {
            QFile out(backup);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // The backup is a snapshot taken before AppLog is emptied below, so a successful
            // restore shows as the four rows returning; for missing, the file is created and then
            // removed so the path names nothing.
            if (file == "backup")
                out.write(f.service->backupSnapshot());
            else if (file == "text")
                out.write("不是数据库");
            else
                out.remove();
        }
        f.exec("delete from AppLog");

        std::unique_ptr<QDialog> form(f.create<QDialog>("TDatareForm"));
        auto *dialog = qobject_cast<admin::TDatareForm *>(form.get());
        QVERIFY(dialog);
        QCOMPARE(dialog->edtDatabase->text(), f.folder.filePath("data.db"));
        QVERIFY(dialog->edtDatabase->isReadOnly());
        QTest::keyClicks(dialog->edtBackup, backup);
        QTest::mouseClick(dialog->btnStart, Qt::LeftButton);
        QCOMPARE(f.shown.size(), 1);
        QCOMPARE(f.shown[0].text.section(u'\n', 0, 0), message);
        QCOMPARE(f.shown[0].caption, QStringLiteral("JXC 进销存管理系统"));
        // The program is ended once, and only when the restore succeeds; a failed restore leaves
        // the session running.
        QCOMPARE(ends, logRows ? 1 : 0);
        if (!logRows) {
            QVERIFY(f.shown[0].text.section(u'\n', 1).size() > 0); // the reason
            QCOMPARE(f.count("select count(*) from AppLog"), 0);
            // The hook captures ends by reference, so it is cleared before the test returns and
            // ends goes out of scope.
            ErrorHandler::setProgramEnd({});
            return;
        }
        // This program's session has ended too: whatever it calls next is reported
        // under "系统提示" and ends the program.
        try {
            f.count("select count(*) from AppLog");
            QFAIL("the session goes on after the restore");
        } catch (...) {
            // The exception is passed to the error handler as the program would pass it, which
            // shows the second message and calls the end hook a second time.
            ErrorHandler::handle(std::current_exception());
        }
        QCOMPARE(f.shown.size(), 2);
        QCOMPARE(f.shown[1].caption, QStringLiteral("系统提示"));
        QCOMPARE(f.shown[1].text, endedByRestoreMessage());
        QCOMPARE(ends, 2);
        ErrorHandler::setProgramEnd({});
        // The restored data.db is read through a new service, since the fixture's session can no
        // longer be used.
        LocalService again(f.folder.filePath("data.db"));
        again.loginAsAdministrator();
        const OpenResult rows = again.open(ServerObject::Datas, "pTmp", "select count(*) from AppLog", 10);
        QCOMPARE(rows.first.rows.value(0).value(0).toInt(), logRows);
    }
};

QTEST_MAIN(LogTest)
#include "tst_admin_log.moc"
