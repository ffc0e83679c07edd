/*
 * Builds the login dialog, fills the user-code list and checks the chosen code and password
 * through the service. The first show stores the workstation name in currentUser, preselects the
 * code remembered for it in System/Login.ini and centres the dialog. verify copies a successful
 * result into currentUser and accepts, and too many failures reject. done writes the current code
 * back to the ini file whatever the result.
 */
#include "app/LoginDialog.h"

#include "app/CurrentUser.h"
#include "app/PictureWindow.h"
#include "app/ServerSql.h"
#include "widgets/EnterNavigation.h"
#include "widgets/PasswordEcho.h"
#include "widgets/ErrorHandler.h"
#include "widgets/IniFile.h"
#include "widgets/MessageBox.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QVBoxLayout>

namespace jxc::app {

namespace {

// Code and password failures are counted apart; the dialog rejects once either count goes above
// this value.
const int kMaxFailures = 4;
const QString kCodeKey = QStringLiteral("uCode");

QString loginCaption()
{
    return QStringLiteral("系统登录");
}

} // namespace

LoginDialog::LoginDialog(Service &service, const QString &dataFolder, QWidget *parent)
    : QDialog(parent), m_service(service), m_dataFolder(dataFolder)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("用户登录"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto *prompt = new QLabel(QStringLiteral("请选择用户名及输入密码:"), this);
    auto *codeLabel = new QLabel(QStringLiteral("用户名:"), this);
    m_code = new QComboBox(this);
    m_code->setObjectName(QStringLiteral("cbCode"));
    m_code->setEditable(true);
    // Typed codes are not added to the drop-down list.
    m_code->setInsertPolicy(QComboBox::NoInsert);
    m_code->setMinimumWidth(150);
    codeLabel->setBuddy(m_code);
    auto *codeHint = new QLabel(QStringLiteral("下拉选择用户"), this);

    auto *passwordLabel = new QLabel(QStringLiteral("密 码:"), this);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("edtPassword"));
    showStars(m_password);
    passwordLabel->setBuddy(m_password);
    auto *passwordHint = new QLabel(QStringLiteral("初始密码为空"), this);

    m_ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));

    auto *grid = new QGridLayout;
    grid->addWidget(codeLabel, 0, 0);
    grid->addWidget(m_code, 0, 1);
    grid->addWidget(codeHint, 0, 2);
    grid->addWidget(passwordLabel, 1, 0);
    grid->addWidget(m_password, 1, 1);
    grid->addWidget(passwordHint, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // Together with the fixed-size window hint, this keeps the dialog at the size its layout
    // needs.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(m_code, m_password);
    setTabOrder(m_password, m_ok);
    setTabOrder(m_ok, m_cancel);

    // Enter walks the fields; on a button it presses the button.
    EnterNavigation::install(this);

    connect(m_code, &QComboBox::editTextChanged, this, &LoginDialog::updateOkButton);
    connect(m_ok, &QPushButton::clicked, this, &LoginDialog::verify);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    destroyStartSplash();
    fillCodes();
    // OK stays disabled until some code is in the edit field.
    updateOkButton();
}

QString LoginDialog::loginIniPath(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("System/Login.ini"));
}

QString LoginDialog::rememberedCode(const QString &dataFolder, const QString &computerName)
{
    // The section is the workstation's computer name and the key is uCode.
    return IniFile(loginIniPath(dataFolder)).readString(computerName, kCodeKey);
}

void LoginDialog::fillCodes()
{
    // The server answers only logged-in sessions, so the list may stay empty here;
    // the code remembered for this workstation is offered in any case.
    try {
        // A ServiceError from the query leaves the list empty; other exceptions leave the
        // constructor.
        const QList<Row> rows =
            queryRows(m_service, QStringLiteral("select uCode from AppUser order by uCode"));
        for (const Row &row : rows)
            if (!row.isEmpty()) m_code->addItem(row.first().toString());
    } catch (const ServiceError &) {
    }
}

void LoginDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show prefills the dialog, so showing it again keeps what the user has typed.
    if (m_shownOnce) return;
    m_shownOnce = true;
    // cName must be set before verify, which sends it with the login call.
    currentUser().cName = QSysInfo::machineHostName();
    const QString code = rememberedCode(m_dataFolder, currentUser().cName);
    // The remembered code is added when it is missing, because fillCodes may have found no rows at
    // all.
    if (!code.isEmpty() && m_code->findText(code) < 0) m_code->addItem(code);
    m_code->setEditText(code);
    updateOkButton();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // The frame, title bar included, is centred on the primary screen's available area.
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    // With a remembered code, the operator only has to type the password.
    if (code.isEmpty())
        m_code->setFocus();
    else
        m_password->setFocus();
}

void LoginDialog::updateOkButton()
{
    m_ok->setEnabled(!m_code->currentText().isEmpty());
}

void LoginDialog::verify()
{
    const QString code = m_code->currentText();
    LoginResult result;
    try {
        // A failing call shows its error and leaves the dialog open without counting a failure.
        result = m_service.login(code, m_password->text(), currentUser().cName);
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
        return;
    }
    switch (result.status) {
    case LoginResult::Ok: {
        // Only a successful login changes currentUser; cName was already set on the first show.
        CurrentUser &user = currentUser();
        user.ID = result.id;
        user.uCode = result.code;
        user.uName = result.name;
        user.gName = result.group;
        accept();
        return;
    }
    case LoginResult::UnknownUser:
        MessageBox::error(this, QStringLiteral("无效的用户代码,请重新输入!"), loginCaption());
        ++m_codeFailures;
        m_code->setFocus();
        m_code->lineEdit()->selectAll();
        break;
    case LoginResult::WrongPassword:
        MessageBox::error(this, QStringLiteral("无效的密码, 请重新输入!"), loginCaption());
        ++m_passwordFailures;
        m_password->setFocus();
        m_password->selectAll();
        break;
    }
    // The count is checked after each failed attempt, so rejection follows the message of the last
    // failure.
    if (m_codeFailures > kMaxFailures || m_passwordFailures > kMaxFailures) reject();
}

void LoginDialog::done(int result)
{
    // The code stays remembered for this workstation whatever the result.
    try {
        // The System folder is created first so that saving the ini file can succeed on a fresh
        // data folder.
        QDir().mkpath(QDir(m_dataFolder).filePath(QStringLiteral("System")));
        IniFile ini(loginIniPath(m_dataFolder));
        // This runs after cancel and after rejection too, so even a code that failed is remembered
        // for the next start.
        ini.writeString(currentUser().cName, kCodeKey, m_code->currentText());
        ini.save();
    } catch (const std::exception &) {
        // A read-only data folder must not keep anyone from logging in.
    }
    QDialog::done(result);
}

} // namespace jxc::app
