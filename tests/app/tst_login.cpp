// TfrmLogin driven with keys and clicks against an in-process server.

#include "AppTestSupport.h"
#include "app/CurrentUser.h"
#include "app/LoginDialog.h"
#include "app/ServerSql.h"
#include "widgets/IniFile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTest>

using namespace jxc;
using namespace jxc::app;

namespace {

// These helpers find children by object name and return nullptr if the name is absent. Callers use
// the result without checking.
QComboBox *codeBox(LoginDialog &d)
{
    return d.findChild<QComboBox *>("cbCode");
}
QLineEdit *passwordBox(LoginDialog &d)
{
    return d.findChild<QLineEdit *>("edtPassword");
}
QPushButton *button(LoginDialog &d, const char *name)
{
    return d.findChild<QPushButton *>(name);
}

// Types the code and the password and presses Enter three times: code box ->
// password box -> OK -> pressed.
void typeAndConfirm(LoginDialog &d, const QString &code, const QString &password)
{
    QTest::mouseClick(codeBox(d)->lineEdit(), Qt::LeftButton);
    QVERIFY(codeBox(d)->hasFocus());
    // Selecting first makes the typed code replace a remembered one instead of adding to it.
    codeBox(d)->lineEdit()->selectAll();
    QTest::keyClicks(codeBox(d)->lineEdit(), code);
    QTest::keyClick(codeBox(d)->lineEdit(), Qt::Key_Return);
    QVERIFY(passwordBox(d)->hasFocus());
    passwordBox(d)->selectAll();
    QTest::keyClicks(passwordBox(d), password);
    QTest::keyClick(passwordBox(d), Qt::Key_Return);
    // Return in the password box moves focus to OK, and the Return on the focused button presses
    // it.
    QVERIFY(button(d, "btnOk")->hasFocus());
    QTest::keyClick(button(d, "btnOk"), Qt::Key_Return);
}

} // namespace

class LoginTest : public QObject {
    Q_OBJECT
private:
    // init recreates this for every test, so each test starts with a fresh database.
    std::unique_ptr<test::ServerFolder> server;
    std::unique_ptr<LoginDialog> dialog;

    // Showing again replaces and deletes the previous dialog, which cancelStoresTheCode relies on
    // for its second start.
    LoginDialog &showDialog()
    {
        dialog = std::make_unique<LoginDialog>(*server->service, server->path());
        dialog->show();
        if (!QTest::qWaitForWindowActive(dialog.get())) qWarning("login dialog not active");
        return *dialog;
    }

    // A clerk with a password, written by the administrator.
    void addClerk()
    {
        // The clerk is inserted from a SYS session.
        QCOMPARE(server->service->login("SYS", "", "test").status, LoginResult::Ok);
        execSql(*server->service,
                "insert into AppUser (ID, uCode, uName, gName) values (7, 'CLERK', '张三', '销售组')");
        server->service->setPassword(7, "secret");
    }

private Q_SLOTS:
    void init()
    {
        server = std::make_unique<test::ServerFolder>();
        // The current user is reset so that a login from an earlier test is not seen.
        currentUser() = CurrentUser();
    }
    void cleanup() { dialog.reset(); }

    void looksAsDesigned()
    {
        LoginDialog &d = showDialog();
        QCOMPARE(d.windowTitle(), QStringLiteral("用户登录"));
        QCOMPARE(button(d, "btnOk")->text(), QStringLiteral("确定(&O)"));
        QCOMPARE(button(d, "btnCancel")->text(), QStringLiteral("取消(&C)"));
        QCOMPARE(passwordBox(d)->echoMode(), QLineEdit::Password);
        QVERIFY(codeBox(d)->isEditable());
        // OK stays disabled while the code box is empty and is enabled by the first typed letter.
        QVERIFY(!button(d, "btnOk")->isEnabled()); // nothing remembered yet: the code box is empty
        QTest::keyClicks(codeBox(d)->lineEdit(), "S");
        QVERIFY(button(d, "btnOk")->isEnabled());
        // The workstation name is set when the dialog is shown, before anyone logs in.
        QCOMPARE(currentUser().cName, QSysInfo::machineHostName());
    }

    void firstStartLogsInSysWithEmptyPassword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("as stored") << "SYS";
        QTest::newRow("lower case") << "sys";
        QTest::newRow("mixed case") << "sYs";
    }
    void firstStartLogsInSysWithEmptyPassword()
    {
        QFETCH(QString, typed);
        test::MessageRecorder messages;
        LoginDialog &d = showDialog();
        typeAndConfirm(d, typed, "");
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(messages.shown.isEmpty());
        // Whatever case was typed, the stored code 'SYS' is taken. The login writes exactly one
        // log row.
        QCOMPARE(currentUser().uCode, QStringLiteral("SYS"));
        QCOMPARE(currentUser().uName, QStringLiteral("管理员"));
        const QList<Row> log = queryRows(*server->service, "select uName, CZ from AppLog");
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().at(0).toString(), QStringLiteral("管理员"));
        QCOMPARE(log.first().at(1).toString(), QStringLiteral("进入系统"));
    }

    void codeWithQuoteFailsCleanly()
    {
        test::MessageRecorder messages;
        LoginDialog &d = showDialog();
        // A code containing a quote is treated as an unknown code. It counts one code failure,
        // keeps the dialog open and puts focus back on the code box.
        typeAndConfirm(d, "O'Brien", "");
        QVERIFY(d.isVisible());
        QCOMPARE(d.codeFailures(), 1);
        QCOMPARE(messages.texts(), QStringList{"无效的用户代码,请重新输入!"});
        QCOMPARE(messages.shown.first().caption, QStringLiteral("系统登录"));
        QCOMPARE(messages.shown.first().icon, MessageBox::Error);
        QVERIFY(codeBox(d)->hasFocus());
    }

    void failureCounters_data()
    {
        QTest::addColumn<int>("wrongCodes");
        QTest::addColumn<int>("wrongPasswords");
        QTest::addColumn<bool>("stillOpen");
        // Four of each keeps the dialog open, so the two counters are separate, and the fifth
        // failure of either kind closes it.
        QTest::newRow("four and four") << 4 << 4 << true;
        QTest::newRow("fifth code") << 5 << 0 << false;
        QTest::newRow("fifth password") << 0 << 5 << false;
        QTest::newRow("four codes, fifth password") << 4 << 5 << false;
        QTest::newRow("four passwords, fifth code") << 5 << 4 << false;
    }
    void failureCounters()
    {
        QFETCH(int, wrongCodes);
        QFETCH(int, wrongPasswords);
        QFETCH(bool, stillOpen);
        addClerk();
        test::MessageRecorder messages;
        LoginDialog &d = showDialog();
        // Passwords first when the codes must end it, so that the last failure decides.
        const bool codesLast = wrongCodes == 5;
        auto failPasswords = [&] {
            for (int i = 0; i < wrongPasswords && d.isVisible(); ++i)
                typeAndConfirm(d, "clerk", "wrong");
        };
        auto failCodes = [&] {
            for (int i = 0; i < wrongCodes && d.isVisible(); ++i)
                typeAndConfirm(d, "NOBODY", "");
        };
        if (codesLast) {
            failPasswords();
            failCodes();
        } else {
            failCodes();
            failPasswords();
        }
        QCOMPARE(d.isVisible(), stillOpen);
        if (!stillOpen) QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(d.codeFailures(), wrongCodes);
        QCOMPARE(d.passwordFailures(), wrongPasswords);
        // Each failure shows exactly one message box.
        QCOMPARE(messages.shown.size(), wrongCodes + wrongPasswords);
        QCOMPARE(messages.texts().count("无效的密码, 请重新输入!"), wrongPasswords);
        if (stillOpen) {
            // The right password still gets in.
            typeAndConfirm(d, "clerk", "secret");
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QCOMPARE(currentUser().uCode, QStringLiteral("CLERK"));
            QCOMPARE(currentUser().gName, QStringLiteral("销售组"));
        }
    }

    void cancelStoresTheCode()
    {
        LoginDialog &d = showDialog();
        QTest::keyClicks(codeBox(d)->lineEdit(), "abc");
        QTest::mouseClick(button(d, "btnCancel"), Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Rejected));
        const QString host = QSysInfo::machineHostName();
        // On cancel, the typed code is saved in the login ini under a section named after this
        // workstation.
        QCOMPARE(IniFile(LoginDialog::loginIniPath(server->path())).readString(host, "uCode"),
                 QStringLiteral("abc"));

        // The next start on this workstation shows it again, with the focus on the password.
        LoginDialog &again = showDialog();
        // The code saved by the cancel is loaded into the code box, so OK is enabled without
        // typing.
        QCOMPARE(codeBox(again)->currentText(), QStringLiteral("abc"));
        QVERIFY(button(again, "btnOk")->isEnabled());
    }
};

QTEST_MAIN(LoginTest)
#include "tst_login.moc"
