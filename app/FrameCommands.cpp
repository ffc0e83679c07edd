// The frame's own commands: exit, change of operator, data check, calculator,
// about box and the window commands.

#include "app/CurrentUser.h"
#include "app/ExitBackupDialog.h"
#include "app/FormRegistry.h"
#include "app/LoginDialog.h"
#include "app/MainFrame.h"
#include "app/MenuBar.h"
#include "app/PictureWindow.h"
#include "app/ServerSql.h"
#include "widgets/BusyCursor.h"
#include "widgets/DesktopCalculator.h"
#include "widgets/ErrorHandler.h"
#include "widgets/MessageBox.h"
#include "widgets/OpeningPanel.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>

namespace jxc::app {

namespace {

// Caption of every message box shown by the data check.
QString tidyCaption()
{
    return QStringLiteral("数据整理");
}

// Minimised or maximised children back to normal, from the last to the first.
void restoreChildren(QMdiArea *area)
{
    // Cascade and tile call this first, so that those arrangements also take in the minimised and
    // maximised children.
    const QList<QMdiSubWindow *> children = area->subWindowList(QMdiArea::CreationOrder);
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if ((*it)->isMinimized() || (*it)->isMaximized()) (*it)->showNormal();
}

// The exit backup is offered to those the server hands the copy to: it holds every
// password hash.
bool mayBackUp(Service &service)
{
    const CurrentUser &user = currentUser();
    // Administrators are offered the backup without a query.
    if (isAdministrator(user.uCode)) return true;
    try {
        // Other operators need a permission row of their group for the backup or the restore menu
        // item; sqlText puts the group name into the statement.
        return queryValue(service, QStringLiteral("select count(*) from AppGroupMenu where gName = %1 and "
                                                  "(mName = 'mnuBackup' or mName = 'mnuRestore')")
                                       .arg(sqlText(user.gName)))
                   .toInt()
            > 0;
    } catch (...) {
        // A failed query counts as no permission, so the exit goes on without the offer.
        return false;
    }
}

void logQuietly(Service &service, const QString &operation)
{
    try {
        appendLog(service, currentUser(), operation);
    } catch (...) {
        // A logging failure is shown but never stops the exit or the operator change that called
        // this.
        ErrorHandler::handle(std::current_exception());
    }
}

} // namespace

void TfrmComMain::closeMainWindow()
{
    close();
}

bool TfrmComMain::confirmExit()
{
    // Once confirmed, later close requests skip the question, the log row and the backup offer.
    if (m_exitConfirmed) return true;
    const MessageBox::Button answer =
        MessageBox::show(this, {QStringLiteral("退出系统"), QStringLiteral("确实要退出系统吗？"),
                                MessageBox::Information, MessageBox::Yes | MessageBox::No, MessageBox::Yes});
    // Any answer but Yes keeps the program running.
    if (answer != MessageBox::Yes) return false;
    m_exitConfirmed = true;
    logQuietly(m_service, QStringLiteral("退出系统"));
    if (mayBackUp(m_service)) {
        ExitBackupDialog backup(m_service, m_dataFolder, this);
        // The dialog's result is ignored: the exit goes ahead whether a backup was written or not.
        backup.exec();
    }
    return true;
}

void TfrmComMain::changeOperator()
{
    // The departing operator's exit is logged before login() replaces currentUser.
    logQuietly(m_service, QStringLiteral("退出系统"));
    // A failed or cancelled login closes the main window with m_ending set.
    if (!login()) {
        m_ending = true;
        close();
        return;
    }
    {
        BusyCursor busy;
        // Menu enabling and permissions are recomputed for the new operator before any form is
        // reopened.
        SetMenuEnabled();
        MenuPopedom();
        operatorChanged();
        // The open guide is closed first, because a Child command would only bring an existing
        // window to the front instead of creating a new form.
        if (QMdiSubWindow *guide = openMdiForm(QStringLiteral("frmGuide"))) guide->close();
        if (FormRegistry::instance().contains(QStringLiteral("TfrmGuide"))) {
            // The guide has no menu item, so a one-off Command is built here; logsOpening is
            // false, so no AppLog row is written.
            Command guide;
            guide.form = QStringLiteral("TfrmGuide");
            guide.way = OpenWay::Child;
            guide.logsOpening = false;
            OpenChildForm(nullptr, guide);
        }
    }
    showUserInStatusBar();
}

void TfrmComMain::tidyData()
{
    const MessageBox::Button answer =
        MessageBox::show(this, {tidyCaption(), QStringLiteral("确实要进行数据整理吗？"),
                                MessageBox::Information, MessageBox::Yes | MessageBox::No, MessageBox::Yes});
    if (answer != MessageBox::Yes) return;
    QList<CheckDifference> found;
    {
        BusyCursor busy;
        // This first pass passes false, and its differences only feed the question below.
        found = m_service.checkPostings(false);
    }
    if (found.isEmpty()) {
        MessageBox::information(this, QStringLiteral("数据已经整理完!\n库存、成本和往来余额都与单据一致。"),
                                tidyCaption());
        return;
    }
    QStringList tables;
    // Each table is listed once, in the order it was first found.
    for (const CheckDifference &d : found)
        if (!tables.contains(d.table)) tables.append(d.table);
    const QString question = QStringLiteral("发现 %1 处数据与单据不一致（表：%2）。\n是否按单据修复？")
                                 .arg(found.size())
                                 .arg(tables.join(QStringLiteral("、")));
    // No is the default button, so Enter leaves the data unchanged.
    if (MessageBox::question(this, question, tidyCaption(), MessageBox::Yes | MessageBox::No,
                             MessageBox::No) != MessageBox::Yes) {
        MessageBox::information(this, QStringLiteral("数据没有修改。"), tidyCaption());
        return;
    }
    QList<CheckDifference> remaining;
    {
        BusyCursor busy;
        // After the repair a second check counts what is left; the repair call's own result is not
        // used.
        m_service.checkPostings(true);
        remaining = m_service.checkPostings(false);
    }
    if (remaining.isEmpty())
        MessageBox::information(
            this, QStringLiteral("数据已经整理完!\n已修复 %1 处不一致。").arg(found.size()), tidyCaption());
    else
        MessageBox::warning(
            this, QStringLiteral("修复后仍有 %1 处不一致，请与系统管理员联系。").arg(remaining.size()),
            tidyCaption());
}

// Without the tools library (whose calculator command takes over): the desktop's program.
void TfrmComMain::startCalculator()
{
    // The desktop program is tried first, then the shared TfrmSetCal dialog, and only then does a
    // message appear.
    if (startDesktopCalculator(m_dataFolder)) return;
    if (QWidget *calculator = sharedDialog(QStringLiteral("TfrmSetCal"))) {
        calculator->show();
        calculator->raise();
        return;
    }
    MessageBox::information(this, QStringLiteral("没有找到计算器程序。"), QStringLiteral("计算器"));
}

void TfrmComMain::showAbout()
{
    // The unique_ptr destroys the about box after exec returns.
    std::unique_ptr<QDialog> about(createAbout(this));
    about->exec();
}

void TfrmComMain::toggleToolBar()
{
    QAction *item = menuItem(QStringLiteral("mnuToolBar"));
    QMdiSubWindow *active = m_mdi->activeSubWindow();
    // Nothing happens without the menu item, an active child or its widget; a child without a
    // ControlBar1 is left as it is.
    if (!item || !active || !active->widget()) return;
    if (QWidget *bar = active->widget()->findChild<QWidget *>(QStringLiteral("ControlBar1")))
        bar->setVisible(item->isChecked());
}

void TfrmComMain::toggleStatusBar()
{
    if (QAction *item = menuItem(QStringLiteral("mnuStatusBar"))) statusBar()->setVisible(item->isChecked());
}

void TfrmComMain::cascadeChildren()
{
    restoreChildren(m_mdi);
    m_mdi->cascadeSubWindows();
}

void TfrmComMain::tileChildren()
{
    restoreChildren(m_mdi);
    m_mdi->tileSubWindows();
}

void TfrmComMain::minimiseChildren()
{
    // Unlike cascade and tile, this does not restore the children first.
    for (QMdiSubWindow *w : m_mdi->subWindowList())
        w->showMinimized();
}

void TfrmComMain::closeChildren()
{
    // Children close newest first, and each child may refuse its close.
    const QList<QMdiSubWindow *> children = m_mdi->subWindowList(QMdiArea::CreationOrder);
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        (*it)->close();
}

} // namespace jxc::app
