// The permission editor: toggles refused beyond one's own rights, grants that
// carry the granter's withholdings, grey actions of ungranted commands, the
// bulk commands, copies, group rename and delete, and all-or-nothing storing.

#include "AdminFixture.h"
#include "admin/TfrmPopedom.h"
#include "admin/TfrmPopedomCopy.h"
#include "masters/TfrmComEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

using namespace jxc;
using admin::TfrmPopedom;
using test::MastersFixture;

namespace {

// Opens the permission editor large enough for its grids, shown and active so key and mouse events
// reach them, then makes group the current row of the data module's AppUserGroup set; the editor
// shows the rights of that row, as switching it in layoutAndMarks shows.
std::unique_ptr<TfrmPopedom> openEditor(MastersFixture &f, const QString &group)
{
    std::unique_ptr<TfrmPopedom> form(f.create<TfrmPopedom>("TfrmPopedom"));
    form->resize(900, 500);
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("editor not active");
    f.data->dataSet("AppUserGroup").locate("gName", {group}, true);
    return form;
}

// Returns the first row whose cell in column has exactly text, or -1 when none does.
int rowOf(QTableWidget *grid, int column, const QString &text)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, column) && grid->item(r, column)->text() == text)
            return r;
    return -1;
}

void goToCommand(TfrmPopedom &form, const QString &command)
{
    // Commands are found by their name in the hidden MenuName column, and their caption cell is
    // made current.
    form.sgMenu->setCurrentCell(rowOf(form.sgMenu, TfrmPopedom::MenuName, command), TfrmPopedom::MenuCaption);
}

QString mark(QTableWidget *grid, int row)
{
    // The mark of a row lives in column 0: kMarked, kSubmenu or empty, and it reads as empty when
    // the cell has no item.
    return grid->item(row, 0) ? grid->item(row, 0)->text() : QString();
}

// Toggles the current row of the grid the way named.
void toggleBy(TfrmPopedom &form, QTableWidget *grid, const QString &way)
{
    grid->setFocus();
    if (way == QLatin1String("double click")) {
        // The caption cell is clicked at its centre to make it current before the double click
        // itself.
        const QRect cell = grid->visualRect(grid->model()->index(grid->currentRow(), 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    } else if (way == QLatin1String("Enter")) {
        QTest::keyClick(grid, Qt::Key_Return);
    } else if (way == QLatin1String("Space")) {
        QTest::keyClick(grid, Qt::Key_Space);
    } else if (way == QLatin1String("Delete")) {
        QTest::keyClick(grid, Qt::Key_Delete);
    } else {
        form.action("aSelect")->trigger();
    }
}

// The five ways of toggling; each data-driven test runs once per way, so every path must give the
// same result.
QStringList ways()
{
    return {"double click", "Enter", "Space", "Delete", "aSelect"};
}

} // namespace

class RightsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Group A holds 客户资料, so its row is marked, the submenu row carries kSubmenu and 地区资料 is
    // empty; a level-1 caption is indented by four spaces. An action row is marked unless the
    // group has an AppGroupAction row for it, which withholds it, so A's 删除 shows empty.
    void layoutAndMarks()
    {
        MastersFixture f(test::adminRows());
        auto form = openEditor(f, "A");
        QCOMPARE(form->sgMenu->rowCount(), 4);
        QCOMPARE(form->sgMenu->item(1, 1)->text(), QStringLiteral("    客户资料"));
        QCOMPARE(mark(form->sgMenu, 0), TfrmPopedom::kSubmenu);
        QCOMPARE(mark(form->sgMenu, 1), TfrmPopedom::kMarked);
        QCOMPARE(mark(form->sgMenu, 2), QString());
        QVERIFY(form->sgMenu->isColumnHidden(TfrmPopedom::MenuName));
        goToCommand(*form, "mnuKh");
        QCOMPARE(form->sgAction->rowCount(), 2);
        QCOMPARE(mark(form->sgAction, 0), TfrmPopedom::kMarked); // 增加
        QCOMPARE(mark(form->sgAction, 1), QString());            // 删除, withheld
        // Another group: its own marks.
        f.data->dataSet("AppUserGroup").locate("gName", {"B"}, true);
        QCOMPARE(mark(form->sgMenu, 1), QString());
        // As the administrator, every editing action of the editor is enabled for group B.
        for (const char *name : {"aModify", "aDel", "aAll", "aCopy", "aClear"})
            QVERIFY(form->action(name)->isEnabled());
    }

    void toggleRefusedBeyondOwnRights_data()
    {
        QTest::addColumn<QString>("way");
        for (const QString &way : ways())
            QTest::newRow(qPrintable(way)) << way;
    }
    // U1's group A lacks 地区资料 and has 删除 of 客户资料 withheld, so he may give group B neither; each
    // attempt shows the refusal under 权限分配 and stores nothing.
    void toggleRefusedBeyondOwnRights()
    {
        QFETCH(QString, way);
        MastersFixture f(test::adminRows());
        test::loginAs(f, "U1");
        auto form = openEditor(f, "B");
        goToCommand(*form, "mnuDq");
        toggleBy(*form, form->sgMenu, way);
        QCOMPARE(f.texts(), QStringList{"没有此权限, 不能分配!"});
        QCOMPARE(f.shown[0].caption, QStringLiteral("权限分配"));
        QCOMPARE(f.count("select count(*) from AppGroupMenu where gName = 'B'"), 0);
        QCOMPARE(mark(form->sgMenu, 2), QString());
        // The withheld action of his own group cannot be handed out either.
        f.shown.clear();
        goToCommand(*form, "mnuKh");
        // Row 1 of the action grid is 删除, the action A is denied.
        form->sgAction->setCurrentCell(1, 1);
        toggleBy(*form, form->sgAction, way);
        QCOMPARE(f.texts(), QStringList{"没有此权限, 不能分配!"});
    }

    void grantCarriesOwnWithholdings_data()
    {
        QTest::addColumn<QString>("way");
        for (const QString &way : ways())
            QTest::newRow(qPrintable(way)) << way;
    }
    // When U1 grants 客户资料 to B, the grant takes his own group's withholding along: after on, off
    // and on again, B holds the command once and exactly one AppGroupAction row, for 删除, which
    // stays unmarked.
    void grantCarriesOwnWithholdings()
    {
        QFETCH(QString, way);
        MastersFixture f(test::adminRows());
        test::loginAs(f, "U1");
        auto form = openEditor(f, "B");
        goToCommand(*form, "mnuKh");
        for (int i = 0; i < 3; ++i) // on, off, on again
            toggleBy(*form, form->sgMenu, way);
        QVERIFY(f.shown.isEmpty());
        QCOMPARE(f.count("select count(*) from AppGroupMenu where gName = 'B' and mName = 'mnuKh'"), 1);
        QCOMPARE(f.count("select count(*) from AppGroupAction where gName = 'B'"), 1);
        QCOMPARE(f.count("select count(*) from AppGroupAction where gName = 'B' and aName = 'aDel'"), 1);
        QCOMPARE(mark(form->sgMenu, 1), TfrmPopedom::kMarked);
        QCOMPARE(mark(form->sgAction, 1), QString());
    }

    // While B lacks 客户资料, its actions are drawn grey and unmarked, and toggling one stores nothing
    // in either table. Once the administrator grants the command, no withholding comes with it, so
    // 删除 is marked; toggling it then adds the withholding and clears the mark.
    void ungrantedCommandsActionsAreGrey()
    {
        MastersFixture f(test::adminRows());
        auto form = openEditor(f, "B");
        goToCommand(*form, "mnuKh");
        QCOMPARE(mark(form->sgAction, 0), QString());
        QCOMPARE(form->sgAction->item(0, 1)->foreground().color(), QColor(0x80, 0x80, 0x80));
        form->sgAction->setCurrentCell(1, 1);
        toggleBy(*form, form->sgAction, "Space"); // marks: no withholding to lift
        QCOMPARE(f.count("select count(*) from AppGroupMenu where gName = 'B'"), 0);
        QCOMPARE(f.count("select count(*) from AppGroupAction where gName = 'B'"), 0);
        // Granted, the same grid is black and the action marked.
        goToCommand(*form, "mnuDq");
        goToCommand(*form, "mnuKh");
        toggleBy(*form, form->sgMenu, "Space");
        QCOMPARE(form->sgAction->item(0, 1)->foreground().color(), QColor(Qt::black));
        QCOMPARE(mark(form->sgAction, 1), TfrmPopedom::kMarked);
        form->sgAction->setCurrentCell(1, 1);
        toggleBy(*form, form->sgAction, "Enter");
        QCOMPARE(f.count("select count(*) from AppGroupAction where gName = 'B' and aName = 'aDel'"), 1);
        QCOMPARE(mark(form->sgAction, 1), QString());
    }

    void grantAll_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("commands");
        QTest::addColumn<int>("withholdings");
        QTest::newRow("administrator: every command") << "SYS" << 3 << 0;
        QTest::newRow("another user: his own") << "U1" << 2 << 1;
    }
    // The administrator gives every command but the submenu row mnuZl, three in all, with no
    // withholdings; U1 gives only what his group holds, two commands with 删除 withheld. Answering
    // No to aClear afterwards changes nothing.
    void grantAll()
    {
        QFETCH(QString, user);
        QFETCH(int, commands);
        QFETCH(int, withholdings);
        MastersFixture f(test::adminRows());
        if (user != QLatin1String("SYS"))
            test::loginAs(f, user);
        auto form = openEditor(f, "B");
        f.answers = {MessageBox::Yes};
        form->action("aAll")->trigger();
        QCOMPARE(f.texts(), (QStringList{"确定分配所有功能给'B'吗?", "已把所有功能分配给'B'!"}));
        QCOMPARE(f.count("select count(*) from AppGroupMenu where gName = 'B'"), commands);
        QCOMPARE(f.count("select count(*) from AppGroupMenu where gName = 'B' and mName = 'mnuZl'"), 0);
        QCOMPARE(f.count("select count(*) from AppGroupAction where gName = 'B'"), withholdings);
        QCOMPARE(mark(form->sgMenu, 1), TfrmPopedom::kMarked);
        // No keeps everything.
        f.answers = {MessageBox::No};
        form->action("aClear")->trigger();
        QCOMPARE(f.count("select count(*) from AppGroupMenu where gName = 'B'"), commands);
    }

    // Granting all to his own group changes nothing: A keeps its two commands and its one
    // withholding.
    void grantAllToOwnGroupKeepsIt()
    {
        MastersFixture f(test::adminRows());
        test::loginAs(f, "U1");
        auto form = openEditor(f, "A");
        form->action("aAll")->trigger();
        QCOMPARE(f.count("select count(*) from AppGroupMenu where gName = 'A'"), 2);
        QCOMPARE(f.count("select count(*) from AppGroupAction where gName = 'A'"), 1);
    }

    // Clearing removes both the commands and the withholdings of A and unmarks its rows, showing
    // the question and then the result.
    void clearLeavesNothing()
    {
        MastersFixture f(test::adminRows());
        auto form = openEditor(f, "A");
        form->action("aClear")->trigger();
        QCOMPARE(f.texts(), (QStringList{"确定取消已分配给'A'的所有功能吗?", "已取消分配给'A'的所有功能!"}));
        QCOMPARE(f.count("select count(*) from AppGroupMenu where gName = 'A'"), 0);
        QCOMPARE(f.count("select count(*) from AppGroupAction where gName = 'A'"), 0);
        QCOMPARE(mark(form->sgMenu, 1), QString());
    }

    // The copy dialog offers only the other group, A, and keeps OK disabled until a source is
    // chosen. The copy replaces B's rights rather than adding to them: B's earlier 地区资料 is gone,
    // and it holds A's two commands with 删除 withheld.
    void copyCarriesWithholdings()
    {
        MastersFixture f(test::adminRows() << "insert into AppUser (ID, uCode, uName, gName) values (3, 'U3', '王五', 'B')"
                                           << "insert into KH (ID, BH, MC, QCJE) values (1, 'k1', '客户一', 0)");
        f.exec("insert into AppGroupMenu (gName, mName) values ('B', 'mnuDq')");
        auto form = openEditor(f, "B");
        QStringList offered;
        test::whenModal<admin::TfrmPopedomCopy>([&](admin::TfrmPopedomCopy *d) {
            for (int i = 0; i < d->cbSource->count(); ++i)
                offered << d->cbSource->itemText(i);
            QVERIFY(!d->btnOk->isEnabled());
            d->cbSource->setCurrentIndex(d->cbSource->findText("A"));
            QVERIFY(d->btnOk->isEnabled());
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
        });
        form->action("aCopy")->trigger();
        QCOMPARE(offered, QStringList{"A"});
        QCOMPARE(f.texts(), QStringList{"已从'A'复制权限到'B'!"});
        QCOMPARE(f.count("select count(*) from AppGroupMenu where gName = 'B'"), 2);
        QCOMPARE(f.count("select count(*) from AppGroupMenu where gName = 'B' and mName = 'mnuDq'"), 0);
        QCOMPARE(f.count("select count(*) from AppGroupAction where gName = 'B' and aName = 'aDel'"), 1);
        // The target's users may add customers but not delete them.
        test::loginAs(f, "U3");
        f.service->execute(ServerObject::Datas, "pTmp", "insert into KH (ID, BH, MC, QCJE) values (2, 'k2', '客户二', 0)");
        QVERIFY_THROWS_EXCEPTION(ServiceError,
                                 f.service->execute(ServerObject::Datas, "pTmp", "delete from KH where ID = 1"));
    }

    // Renaming A to C through the edit dialog renames gName in every table listed, and the editor
    // follows to C with its marks. C still has U1, so deleting it is refused; B has no users, so
    // it goes with its commands and its desktop class, while C's desktop class stays.
    void renameAndDeleteGroups()
    {
        MastersFixture f(test::adminRows()
                         << "insert into AppGroupDesktopClass (gName, cName) values ('A', '常用')"
                         << "insert into AppGroupDesktop (gName, cName, mName) values ('A', '常用', 'mnuKh')"
                         << "insert into AppGroupDesktopClass (gName, cName) values ('B', '常用')");
        auto form = openEditor(f, "A");
        test::whenModal<masters::TfrmComEdit>([&](masters::TfrmComEdit *d) {
            test::typeInto(d->DBEdit1, "C");
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
        });
        form->action("aModify")->trigger();
        for (const char *table : {"AppUser", "AppGroupMenu", "AppGroupAction", "AppGroupDesktopClass", "AppGroupDesktop"}) {
            QCOMPARE(f.count(QStringLiteral("select count(*) from %1 where gName = 'A'").arg(table)), 0);
            QVERIFY(f.count(QStringLiteral("select count(*) from %1 where gName = 'C'").arg(table)) > 0);
        }
        QCOMPARE(form->currentGroup(), QStringLiteral("C"));
        QCOMPARE(mark(form->sgMenu, 1), TfrmPopedom::kMarked);
        // A group with users stays.
        form->action("aDel")->trigger();
        QCOMPARE(f.texts().last(), QStringLiteral("已有明细资料,不能删除!"));
        QCOMPARE(f.count("select count(*) from AppUserGroup where gName = 'C'"), 1);
        // Without users it goes, with its desktop.
        f.data->dataSet("AppUserGroup").locate("gName", {"B"}, true);
        // A command row for B is added first, so its removal along with the group can be checked.
        f.exec("insert into AppGroupMenu (gName, mName) values ('B', 'mnuDq')");
        form->action("aDel")->trigger();
        QCOMPARE(f.count("select count(*) from AppUserGroup where gName = 'B'"), 0);
        QCOMPARE(f.count("select count(*) from AppGroupMenu where gName = 'B'"), 0);
        QCOMPARE(f.count("select count(*) from AppGroupDesktopClass where gName = 'B'"), 0);
        QCOMPARE(f.count("select count(*) from AppGroupDesktopClass where gName = 'C'"), 1);
    }

    // A already holds mnuKh, so the call throws, and B's mnuDq row from the first statement is not
    // kept either.
    void severalStatementsAllOrNothing()
    {
        MastersFixture f(test::adminRows());
        QVERIFY_THROWS_EXCEPTION(
            ServiceError,
            f.service->executeAll(ServerObject::Datas, "pTmp",
                                  {"insert into AppGroupMenu (gName, mName) values ('B', 'mnuDq')",
                                   "insert into AppGroupMenu (gName, mName) values ('A', 'mnuKh')"}));
        QCOMPARE(f.count("select count(*) from AppGroupMenu where gName = 'B'"), 0);
        // A statement beyond the user's rights refuses the whole call before anything runs.
        test::loginAs(f, "U1");
        QVERIFY_THROWS_EXCEPTION(
            ServiceError,
            f.service->executeAll(ServerObject::Datas, "pTmp",
                                  {"insert into AppGroupMenu (gName, mName) values ('B', 'mnuKh')",
                                   "delete from AppLog"}));
        QCOMPARE(f.count("select count(*) from AppGroupMenu where gName = 'B'"), 0);
    }
};

QTEST_MAIN(RightsTest)
#include "tst_admin_rights.moc"
