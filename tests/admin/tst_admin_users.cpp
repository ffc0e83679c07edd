// Users and passwords: the administrator's row kept, the groups a user may hand
// out, a rename that keeps the password, codes unique in any letter case, and
// the password dialog's three outcomes in their order.

#include "AdminFixture.h"
#include "admin/TfrmPassword.h"
#include "masters/TfrmComEdit.h"
#include "masters/TfrmComJbzl.h"
#include "widgets/DBGrid.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace jxc;
using namespace jxc::masters;
using test::MastersFixture;

namespace {

// Moves the user list to the row of that code.
void goTo(TfrmComJbzl &list, const QString &code)
{
    // QVERIFY returns only from this helper, so a failed locate is recorded but the calling test
    // keeps running on whatever row is current.
    QVERIFY(list.MainDataSet->locate(QStringLiteral("uCode"), {code}, true));
}

// Item texts are collected in display order, so comparing the result with a QStringList checks the
// order of the groups as well as which ones are there. An empty combo gives an empty list.
QStringList comboItems(QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

} // namespace

// Each test builds its own MastersFixture, so rows added or changed in one test or data row never
// reach the next.
class UsersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The stored code is either 'SYS' or 'sys', but the expected message always names 'SYS - 管理员'.
    // So the text is fixed and is not built from the stored code, and the refusal covers both
    // letter cases.
    void administratorRowIsKept_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        QTest::newRow("change SYS") << "SYS" << "aModify" << "不能修改 'SYS - 管理员' 的资料!";
        QTest::newRow("delete SYS") << "SYS" << "aDel" << "不能删除 'SYS - 管理员' 的资料!";
        QTest::newRow("change sys") << "sys" << "aModify" << "不能修改 'SYS - 管理员' 的资料!";
        QTest::newRow("delete sys") << "sys" << "aDel" << "不能删除 'SYS - 管理员' 的资料!";
    }
    void administratorRowIsKept()
    {
        QFETCH(QString, stored);
        QFETCH(QString, action);
        QFETCH(QString, message);
        MastersFixture f(test::adminRows());
        // The administrator's row is rewritten straight in the database before the list opens, so
        // the list loads the code in the letter case under test.
        f.exec(QStringLiteral("update AppUser set uCode = '%1' where ID = 1").arg(stored));
        std::unique_ptr<TfrmComJbzl> list(f.create<TfrmComJbzl>("TfrmUser"));
        QVERIFY(test::showActive(list.get()));
        goTo(*list, stored);
        // The action runs synchronously. Its warning is therefore already recorded when the
        // comparisons below run.
        list->action(action)->trigger();
        QCOMPARE(f.texts(), QStringList{message});
        QCOMPARE(f.shown[0].caption, QStringLiteral("用户管理"));
        QCOMPARE(f.shown[0].icon, MessageBox::Warning);
        // One remaining row shows that the refused change or delete left the administrator in
        // place.
        QCOMPARE(f.count("select count(*) from AppUser where uCode = 'SYS'"), 1);
        // No dialog is left open: the refusal comes instead of the edit dialog, not after it.
        QVERIFY(!QApplication::activeModalWidget());
    }

    // These statements go to the service directly and bypass the list form. The server refuses
    // both the delete and the rename with ServiceError, whatever the forms do.
    void serverKeepsTheAdministrator()
    {
        MastersFixture f(test::adminRows());
        QVERIFY_THROWS_EXCEPTION(ServiceError, f.service->execute(ServerObject::Datas, "pTmp",
                                                                 "delete from AppUser where uCode = 'SYS'"));
        QVERIFY_THROWS_EXCEPTION(ServiceError, f.service->execute(ServerObject::Datas, "pTmp",
                                                                 "update AppUser set uCode = 'X' where uCode = 'SYS'"));
        QCOMPARE(f.count("select count(*) from AppUser where uCode = 'SYS'"), 1);
    }

    // Which groups the user dialog offers, for the administrator and for a user of group A.
    void groupsOffered_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("extraRows");
        QTest::addColumn<QStringList>("offered");
        // With no extra rows, B is offered even to U1. B only stops being offered once it gets
        // mnuDq, or mnuKh without the aDel row for mnuKh. Adding that aDel row brings B back.
        QTest::newRow("administrator: every group") << "SYS" << QStringList{} << QStringList{"A", "B"};
        QTest::newRow("own group and an empty one") << "U1" << QStringList{} << QStringList{"A", "B"};
        QTest::newRow("a command A lacks") << "U1"
            << QStringList{"insert into AppGroupMenu (gName, mName) values ('B', 'mnuDq')"} << QStringList{"A"};
        QTest::newRow("an action A is denied") << "U1"
            << QStringList{"insert into AppGroupMenu (gName, mName) values ('B', 'mnuKh')"} << QStringList{"A"};
        QTest::newRow("the same denial as A") << "U1"
            << QStringList{"insert into AppGroupMenu (gName, mName) values ('B', 'mnuKh')",
                           "insert into AppGroupAction (gName, mName, aName, fName) values ('B', 'mnuKh', 'aDel', 'frmKh')"}
            << QStringList{"A", "B"};
    }
    void groupsOffered()
    {
        QFETCH(QString, user);
        QFETCH(QStringList, extraRows);
        QFETCH(QStringList, offered);
        // The extra rows are inserted together with the fixture's seed rows, before any form
        // opens.
        MastersFixture f(test::adminRows() + extraRows);
        // Only rows for another user switch the session. SYS rows run in the fixture's own
        // session.
        if (user != QLatin1String("SYS"))
            test::loginAs(f, user);
        std::unique_ptr<TfrmComJbzl> list(f.create<TfrmComJbzl>("TfrmUser"));
        QVERIFY(test::showActive(list.get()));
        QStringList seen;
        QString preset;
        // The handler must be queued before the trigger below, because the trigger blocks in the
        // dialog's modal loop. The 5 ms timer runs the handler from inside that loop.
        test::whenModal<TfrmComEdit>([&](TfrmComEdit *d) {
            // The guard rejects the dialog even when a QCOMPARE in the handler returns early. This
            // ends the modal loop so that the trigger can return.
            const auto closeAnyway = qScopeGuard([d] { d->reject(); });
            auto *groups = qobject_cast<QComboBox *>(d->control("gName"));
            seen = comboItems(groups);
            // This is the group already filled into the new record before anything is typed. It
            // must equal the first offered group.
            preset = d->dataSet()->fieldByName("gName").asString();
            QCOMPARE(groups->maxVisibleItems(), 15);
        });
        list->action("aNew")->trigger();
        // No message box may appear while the dialog opens. On failure, any recorded texts are
        // printed.
        QVERIFY2(f.shown.isEmpty(), qPrintable(f.texts().join(" ")));
        QCOMPARE(seen, offered);
        QCOMPARE(preset, offered.value(0));
    }

    void noGroupNoUser()
    {
        // The fixture is created without the admin seed rows, so no group exists to choose.
        MastersFixture f;
        std::unique_ptr<TfrmComJbzl> list(f.create<TfrmComJbzl>("TfrmUser"));
        QVERIFY(test::showActive(list.get()));
        test::whenModal<TfrmComEdit>([&](TfrmComEdit *d) {
            const auto closeAnyway = qScopeGuard([d] { d->reject(); });
            test::typeInto(d->control("uCode"), "U9");
            test::typeInto(d->control("uName"), "无组");
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
            // This is checked while the dialog is still open, right after OK. value(0) yields an
            // empty string when no message was shown, so the compare fails instead of crashing.
            QCOMPARE(f.texts().value(0), QStringLiteral("'组别'未录入, 请继续录入!"));
        });
        list->action("aNew")->trigger();
        // The refused OK saved nothing.
        QCOMPARE(f.count("select count(*) from AppUser where uCode = 'U9'"), 0);
    }

    void addingAndRenaming()
    {
        MastersFixture f(test::adminRows());
        // ID 2 is U1, as the rename below confirms.
        f.service->setPassword(2, QStringLiteral("秘密"));
        std::unique_ptr<TfrmComJbzl> list(f.create<TfrmComJbzl>("TfrmUser"));
        QVERIFY(test::showActive(list.get()));
        // A new user: the next ID, the first group, no credential.
        test::whenModal<TfrmComEdit>([&](TfrmComEdit *d) {
            test::typeInto(d->control("uCode"), "U2");
            test::typeInto(d->control("uName"), "李四");
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
        });
        list->action("aNew")->trigger();
        // The existing IDs are 1 and 2, so the new user is expected to get 3. The group is the
        // first one, A.
        QCOMPARE(f.value("select ID from AppUser where uCode = 'U2'").toInt(), 3);
        QCOMPARE(f.value("select gName from AppUser where uCode = 'U2'").toString(), QStringLiteral("A"));
        // A code equal to another but for letter case is refused.
        f.shown.clear();
        test::whenModal<TfrmComEdit>([&](TfrmComEdit *d) {
            const auto closeAnyway = qScopeGuard([d] { d->reject(); });
            // "u1" differs from the existing U1 only in letter case, and OK must still be refused
            // with a message.
            test::typeInto(d->control("uCode"), "u1");
            test::typeInto(d->control("uName"), "重复");
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
            QVERIFY(!f.shown.isEmpty());
        });
        list->action("aNew")->trigger();
        QCOMPARE(f.count("select count(*) from AppUser where uName = '重复'"), 0);
        // Renaming U1 keeps his password.
        goTo(*list, "U1");
        test::whenModal<TfrmComEdit>([&](TfrmComEdit *d) {
            test::typeInto(d->control("uName"), "张三丰");
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
        });
        // Only the name is typed over. The password set at the start must survive the save.
        list->action("aModify")->trigger();
        QCOMPARE(f.value("select uName from AppUser where ID = 2").toString(), QStringLiteral("张三丰"));
        QCOMPARE(f.service->login("U1", QStringLiteral("秘密"), "test").status, LoginResult::Ok);
        // An empty QString logs the new user in, so a new user is saved without a password.
        QCOMPARE(f.service->login("U2", QString(), "test").status, LoginResult::Ok);
    }

    // The dialog's outcome for (old, new, confirmation), and the password that logs in next.
    void changingThePassword_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("loginWith");
        // "old in other case" shows that the old password is compared with letter case. "both
        // wrong" shows the old password is checked before the confirmation. "empty new" shows an
        // empty new password is accepted and then logs in.
        QTest::newRow("changed") << "Abc" << "新密码" << "新密码" << "口令已成功修改，请紧记！" << "新密码";
        QTest::newRow("wrong old") << "abd" << "x" << "x" << "原口令输入错误，不能成功修改！" << "Abc";
        QTest::newRow("old in other case") << "abc" << "x" << "x" << "原口令输入错误，不能成功修改！" << "Abc";
        QTest::newRow("mismatch") << "Abc" << "x" << "X" << "口令核对错误，不能成功修改！" << "Abc";
        QTest::newRow("both wrong: old first") << "zzz" << "x" << "y" << "原口令输入错误，不能成功修改！" << "Abc";
        QTest::newRow("empty new") << "Abc" << "" << "" << "口令已成功修改，请紧记！" << "";
    }
    void changingThePassword()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        QFETCH(QString, loginWith);
        MastersFixture f(test::adminRows());
        f.service->setPassword(2, QStringLiteral("Abc"));
        // U1 is given the password "Abc" and logged in, so the dialog changes U1's own password.
        test::loginAs(f, "U1", "Abc");
        // The form is created by registered name as a plain QDialog. The cast fails the next check
        // if that name builds some other class.
        std::unique_ptr<QDialog> form(f.create<QDialog>("TfrmPassword"));
        auto *dialog = qobject_cast<admin::TfrmPassword *>(form.get());
        QVERIFY(dialog);
        QVERIFY(test::showActive(dialog));
        QCOMPARE(dialog->focusWidget(), static_cast<QWidget *>(dialog->edtOld));
        QCOMPARE(dialog->edtOld->echoMode(), QLineEdit::Password);
        // Enter walks the boxes, then presses OK.
        test::typeText(dialog->edtOld, oldPassword);
        QTest::keyClick(dialog->edtOld, Qt::Key_Return);
        // The text goes to whatever has focus after the first Return. If Return did not move
        // focus, the new password would land in the wrong box.
        test::typeText(dialog->focusWidget(), newPassword);
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        QCOMPARE(dialog->focusWidget(), static_cast<QWidget *>(dialog->edtConfirm));
        test::typeText(dialog->edtConfirm, confirmation);
        QTest::keyClick(dialog->edtConfirm, Qt::Key_Return);
        // After the Return in the confirmation box, focus is on OK, and this Return presses it.
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        QCOMPARE(f.texts(), QStringList{message});
        QCOMPARE(f.shown[0].caption, QStringLiteral("更改密码"));
        // Only the success text starts with 口令已, so success shows an information icon and both
        // refusals show a warning.
        QCOMPARE(f.shown[0].icon, message.startsWith(QStringLiteral("口令已")) ? MessageBox::Information : MessageBox::Warning);
        // The dialog closes in all three outcomes, refusals included.
        QVERIFY(!dialog->isVisible());
        // After a refusal, the old password "Abc" still logs in.
        QCOMPARE(f.service->login("U1", loginWith, "test").status, LoginResult::Ok);
    }
};

QTEST_MAIN(UsersTest)
#include "tst_admin_users.moc"
