// The settings dialogs: what they store in AppOption, what the program then uses
// (defaults, the grids' font and background), "默认值", "取消", and the rights.

#include "AdminFixture.h"
#include "app/CurrentUser.h"
#include "app/Options.h"
#include "widgets/DBGrid.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QPushButton>

using namespace jxc;
using test::MastersFixture;

namespace {

// Two warehouses whose order by XH differs from their IDs: the first by XH is ID 2.
QStringList optionRows()
{
    // Besides the warehouses, two price kinds whose XH follows their IDs: 批发价 is ID 2, which is
    // why DefaultSjzlID is expected to be 2 once it is picked.
    return test::adminRows() << "insert into CK (ID, XH, MC) values (1, 2, '主仓')"
                             << "insert into CK (ID, XH, MC) values (2, 1, '门店')"
                             << "insert into SJZL (ID, XH, MC) values (1, 1, '零售价')"
                             << "insert into SJZL (ID, XH, MC) values (2, 2, '批发价')";
}

// Finds a control of a form by object name; a missing one ends the whole run with qFatal, since
// QVERIFY returns without a value and cannot be used in a function that returns a pointer.
template<typename T = QWidget>
T *child(QWidget *form, const char *name)
{
    T *w = form->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

// Picks the entry of a drop-down by its text with the keyboard.
void pick(QComboBox *box, const QString &text)
{
    box->setFocus();
    const int target = box->findText(text);
    QVERIFY(target >= 0);
    // Steps one entry at a time with the arrow keys until the wanted index is current, so the
    // change goes through the box's own key handling; an empty text finds the blank first entry,
    // so the first row of defaultWarehouse leaves the box blank.
    while (box->currentIndex() != target)
        QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
}

} // namespace

class OptionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function: the grid look set in gridFontAndColour is class-wide, so it
    // is reset to keep later tests on the default font and colour.
    void cleanup() { DBGrid::setUserLook(std::nullopt, QColor()); }

    // Blank stores no DefaultCkID row and the default falls to the first warehouse by XH, ID 2;
    // picking 主仓 stores ID 1, which falls back to 2 once warehouse 1 is deleted; picking 门店 stores
    // a row too, though its ID equals the fallback.
    void defaultWarehouse_data()
    {
        QTest::addColumn<QString>("chosen");   // entry picked in "默认仓库"
        QTest::addColumn<int>("ckId");         // DefaultCkID afterwards
        QTest::addColumn<int>("afterDelete");  // once warehouse 1 is deleted
        QTest::newRow("first by order") << "" << 2 << 2;
        QTest::newRow("chosen") << "主仓" << 1 << 2;
        QTest::newRow("chosen is first") << "门店" << 2 << 2;
    }
    void defaultWarehouse()
    {
        QFETCH(QString, chosen);
        QFETCH(int, ckId);
        QFETCH(int, afterDelete);
        MastersFixture f(optionRows());
        std::unique_ptr<QDialog> form(f.create<QDialog>("TfrmUserOption"));
        QCOMPARE(form->windowTitle(), QStringLiteral("我的设置"));
        auto *ck = child<QComboBox>(form.get(), "cbCk");
        // The list begins with a blank entry and then orders warehouses by XH, so 门店 (XH 1) comes
        // before 主仓 (XH 2).
        QCOMPARE(ck->itemText(0), QString());
        QCOMPARE(ck->itemText(1), QStringLiteral("门店"));
        pick(ck, chosen);
        pick(child<QComboBox>(form.get(), "cbSjzl"), QStringLiteral("批发价"));
        QTest::mouseClick(child<QPushButton>(form.get(), "btnOK"), Qt::LeftButton);
        QCOMPARE(f.texts(), QStringList{"设置已保存！"});
        QCOMPARE(f.shown[0].caption, QStringLiteral("我的设置"));
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QCOMPARE(app::sharedDefaults().DefaultCkID, ckId);
        QCOMPARE(app::sharedDefaults().DefaultSjzlID, 2);
        // A DefaultCkID row is written only when a warehouse was chosen.
        QCOMPARE(f.count("select count(*) from AppOption where uID = 1 and oName = 'DefaultCkID'"), chosen.isEmpty() ? 0 : 1);

        // The stored warehouse is deleted and the options are applied again, so the default must
        // not point at a row that no longer exists.
        f.exec("delete from CK where ID = 1");
        app::applyOptions(*f.service, app::currentUser()); // as at the next login
        QCOMPARE(app::sharedDefaults().DefaultCkID, afterDelete);

        // The dialog shows what is stored.
        std::unique_ptr<QDialog> again(f.create<QDialog>("TfrmUserOption"));
        QCOMPARE(child<QComboBox>(again.get(), "cbSjzl")->currentText(), QStringLiteral("批发价"));
    }

    // The grid open exists before the settings change and created only after it; both must take
    // the chosen font and background, so the look reaches grids already open as well as new ones.
    void gridFontAndColour()
    {
        MastersFixture f(optionRows());
        DBGrid open;
        GridColumns columns;
        columns.append(GridColumn());
        open.setColumns(columns);
        const GridColumns before = open.columns();
        std::unique_ptr<QDialog> form(f.create<QDialog>("TfrmUserOption"));
        QFont chosen(QStringLiteral("Noto Sans CJK SC"), 16);
        // Each handler is set up before the click that opens its dialog, since the modal dialog
        // runs until it is closed.
        test::whenModal<QFontDialog>([&](QFontDialog *d) {
            d->setCurrentFont(chosen);
            d->accept();
        });
        QTest::mouseClick(child<QPushButton>(form.get(), "btnFont"), Qt::LeftButton);
        test::whenModal<QColorDialog>([](QColorDialog *d) {
            d->setCurrentColor(QColor(0xFF, 0xF0, 0xC0));
            d->accept();
        });
        QTest::mouseClick(child<QPushButton>(form.get(), "btnColor"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(form.get(), "btnOK"), Qt::LeftButton);
        QCOMPARE(f.texts(), QStringList{"设置已保存！"});

        DBGrid created;
        for (DBGrid *grid : {&open, &created}) {
            QCOMPARE(grid->font().pointSize(), 16);
            QCOMPARE(grid->palette().color(QPalette::Base), QColor(0xFF, 0xF0, 0xC0));
        }
        QCOMPARE(open.columns().size(), before.size()); // nothing enters the columns
        // Choosing only a font and a colour writes two AppOption rows for the user.
        QCOMPARE(f.count("select count(*) from AppOption where uID = 1"), 2);
    }

    // Yes removes the system-wide rows (uID 0) and closes the dialog accepted; No keeps them and
    // leaves the dialog open with result 0. The user's own row survives both.
    void restoringDefaults_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("rowsLeft");
        QTest::newRow("no") << int(MessageBox::No) << QStringList{"确定把所有设置设成默认值吗?"} << 1;
        QTest::newRow("yes") << int(MessageBox::Yes) << QStringList{"确定把所有设置设成默认值吗?", "已恢复默认设置！"} << 0;
    }
    void restoringDefaults()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, messages);
        QFETCH(int, rowsLeft);
        MastersFixture f(optionRows() << "insert into AppOption (uID, oName, oValue) values (0, 'FillRememberedDefaults', '1')"
                                      << "insert into AppOption (uID, oName, oValue) values (1, 'DefaultCkID', '1')");
        std::unique_ptr<QDialog> form(f.create<QDialog>("TfrmSysOption"));
        // The stored FillRememberedDefaults of 1 shows as a checked box when the dialog opens.
        QVERIFY(child<QCheckBox>(form.get(), "chkFill")->isChecked());
        f.answers << MessageBox::Button(answer);
        QTest::mouseClick(child<QPushButton>(form.get(), "btnDefault"), Qt::LeftButton);
        QCOMPARE(f.texts(), messages);
        QCOMPARE(f.shown[0].caption, QStringLiteral("系统设置"));
        QCOMPARE(f.count("select count(*) from AppOption where uID = 0"), rowsLeft);
        QCOMPARE(f.count("select count(*) from AppOption where uID = 1"), 1); // the user's own stay
        QCOMPARE(form->result(), rowsLeft ? 0 : int(QDialog::Accepted));
    }

    // Group C holds mnuOption and U2 belongs to it; U1's group A does not, so only SYS and U2 may
    // store the two switches.
    void rememberedValuesSwitches_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("stored");
        QTest::newRow("SYS") << "SYS" << true;
        QTest::newRow("holder of 系统设置") << "U2" << true;
        QTest::newRow("another user") << "U1" << false;
    }
    void rememberedValuesSwitches()
    {
        QFETCH(QString, user);
        QFETCH(bool, stored);
        MastersFixture f(optionRows() << "insert into AppUserGroup (gName, gMemo) values ('C', '')"
                                      << "insert into AppGroupMenu (gName, mName) values ('C', 'mnuOption')"
                                      << "insert into AppUser (ID, uCode, uName, gName) values (3, 'U2', '李四', 'C')");
        if (user != "SYS")
            test::loginAs(f, user);
        app::applyOptions(*f.service, app::currentUser()); // as at the login
        std::unique_ptr<QDialog> form(f.create<QDialog>("TfrmSysOption"));
        QVERIFY(!child<QCheckBox>(form.get(), "chkFill")->isChecked()); // off by default
        QTest::mouseClick(child<QCheckBox>(form.get(), "chkFill"), Qt::LeftButton);
        QTest::mouseClick(child<QCheckBox>(form.get(), "chkSave"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(form.get(), "btnOK"), Qt::LeftButton);
        // Each switch is one uID 0 row with value 1, so a stored pair gives 2; a refusal leaves no
        // row and the shared defaults unchanged.
        QCOMPARE(f.count("select count(*) from AppOption where uID = 0 and oValue = '1'"), stored ? 2 : 0);
        QCOMPARE(app::sharedDefaults().FillRememberedDefaults, stored);
        QCOMPARE(app::sharedDefaults().SaveRememberedDefaults, stored);
        QCOMPARE(f.shown.size(), 1);
        if (stored) {
            QCOMPARE(f.shown[0].text, QStringLiteral("设置已保存！"));
            QCOMPARE(form->result(), int(QDialog::Accepted));
        } else {
            QCOMPARE(f.shown[0].caption, QStringLiteral("系统提示")); // the error handler's
            QCOMPARE(form->result(), 0);                              // the dialog stays
        }
    }

    void cancelStoresNothing()
    {
        MastersFixture f(optionRows());
        test::loginAs(f, "U1"); // his own settings: any user may keep them
        std::unique_ptr<QDialog> form(f.create<QDialog>("TfrmUserOption"));
        pick(child<QComboBox>(form.get(), "cbCk"), QStringLiteral("主仓"));
        QTest::mouseClick(child<QPushButton>(form.get(), "btnCancel"), Qt::LeftButton);
        QCOMPARE(f.count("select count(*) from AppOption"), 0);
        QVERIFY(f.shown.isEmpty());
        std::unique_ptr<QDialog> again(f.create<QDialog>("TfrmUserOption"));
        pick(child<QComboBox>(again.get(), "cbCk"), QStringLiteral("主仓"));
        QTest::mouseClick(child<QPushButton>(again.get(), "btnOK"), Qt::LeftButton);
        // U1 has ID 2, so his choice after OK is one row with uID 2, while the Cancel before it
        // left the table empty and showed nothing.
        QCOMPARE(f.count("select count(*) from AppOption where uID = 2"), 1);
    }
};

QTEST_MAIN(OptionsTest)
#include "tst_admin_options.moc"
