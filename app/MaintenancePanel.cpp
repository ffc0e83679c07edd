/*
 * An administration panel hidden in the MDI area's top-left corner. Double-clicking a transparent
 * corner label shows or hides it for administrators, with the data folder's path and two generator
 * buttons. The first button writes the designed menu's rows to AppMenu on the server and App.txt
 * into the given folder, then closes the main window. The second writes AppAction rows built from
 * the data module and lists the forms it skipped. Each button checks for an administrator again
 * when it is clicked.
 */
#include "app/MaintenancePanel.h"

#include "app/Catalogue.h"
#include "app/CurrentUser.h"
#include "app/MainFrame.h"
#include "app/MenuBar.h"
#include "widgets/BusyCursor.h"
#include "widgets/MessageBox.h"

#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <stdexcept>

namespace jxc::app {

MaintenancePanel::MaintenancePanel(TfrmComMain *frame, QWidget *clientArea) : QObject(frame), m_frame(frame)
{
    m_corner = new QLabel(clientArea);
    m_corner->setObjectName(QStringLiteral("labOpenAppButton"));
    // The corner label is 61 by 31 at the origin, and the panel opens just below it at y 31.
    m_corner->setGeometry(0, 0, 61, 31);
    m_corner->setAttribute(Qt::WA_TranslucentBackground);
    m_corner->installEventFilter(this);
    m_corner->raise();

    m_panel = new QFrame(clientArea);
    m_panel->setObjectName(QStringLiteral("AppPnl"));
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_panel->setAutoFillBackground(true);
    m_path = new QLineEdit(m_panel);
    m_path->setObjectName(QStringLiteral("AppPath"));
    auto *menuButton = new QPushButton(QStringLiteral("1. 生成 AppMenu 及  App.txt"), m_panel);
    menuButton->setObjectName(QStringLiteral("btnAppMenu"));
    auto *actionButton = new QPushButton(QStringLiteral("2.生成 AppAction"), m_panel);
    actionButton->setObjectName(QStringLiteral("btnAppAction"));
    auto *layout = new QVBoxLayout(m_panel);
    layout->addWidget(m_path);
    layout->addWidget(menuButton);
    layout->addWidget(actionButton);
    m_panel->setGeometry(0, 31, 320, 130);
    m_panel->hide();
    connect(menuButton, &QPushButton::clicked, this, &MaintenancePanel::generateAppMenu);
    connect(actionButton, &QPushButton::clicked, this, &MaintenancePanel::generateAppAction);
}

bool MaintenancePanel::eventFilter(QObject *watched, QEvent *event)
{
    // Only double-clicks on the corner label are consumed; every other event passes on.
    if (watched == m_corner && event->type() == QEvent::MouseButtonDblClick) {
        toggle();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void MaintenancePanel::toggle()
{
    // For a non-administrator a double-click can only hide the panel, never show it.
    if (!isAdministrator(currentUser().uCode)) {
        m_panel->hide();
        return;
    }
    // The path is refilled from the data folder at each toggle, replacing any edit.
    m_path->setText(m_frame->dataFolder());
    m_panel->setVisible(!m_panel->isVisible());
    m_panel->raise();
    // The corner label is raised above the panel so it stays clickable.
    m_corner->raise();
}

void MaintenancePanel::generateAppMenu()
{
    if (!isAdministrator(currentUser().uCode)) return;
    {
        BusyCursor busy;
        // The designed menu, not the one filtered for this user: no command may vanish.
        const std::vector<MenuItemDef> bar = m_frame->designedMenu();
        // AppMenu is written to the server before the file, so a failure writing App.txt leaves
        // the server rows already written.
        writeAppMenu(m_frame->service(), appMenuRows(bar));
        // QSaveFile replaces App.txt only on commit, so a failed write leaves the previous file in
        // place.
        QSaveFile file(QDir(m_path->text()).filePath(QStringLiteral("App.txt")));
        const QByteArray text = appTxt(bar).toUtf8();
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
            throw std::runtime_error(
                QStringLiteral("App.txt 写入失败：%1").arg(file.errorString()).toStdString());
    }
    MessageBox::information(
        m_frame,
        QStringLiteral("Set AppMenu OK!\nApp.txt 已写入 %1").arg(QDir::toNativeSeparators(m_path->text())),
        QStringLiteral("AppMenu"));
    // Closing goes through the frame's closeEvent and its exit question.
    m_frame->close();
}

void MaintenancePanel::generateAppAction()
{
    if (!isAdministrator(currentUser().uCode)) return;
    QStringList missing;
    {
        BusyCursor busy;
        // appActionRows fills missing with the form names it could not find; they are joined with
        // 、 in the message.
        writeAppAction(m_frame->service(), appActionRows(m_frame->dataModule(), &missing));
    }
    QString text = QStringLiteral("Set AppAction OK!");
    if (!missing.isEmpty())
        text += QStringLiteral("\n以下窗体不存在，已跳过：%1").arg(missing.join(QStringLiteral("、")));
    MessageBox::information(m_frame, text, QStringLiteral("AppAction"));
}

} // namespace jxc::app
