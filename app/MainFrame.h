#pragma once
// TfrmComMain: the frame of the main window. A maximised MDI window that runs
// the login while it is created, filters its menus by the user's group, counts
// each user's use of each command, shows the opening panel while a child form
// is built, keeps the window bar of open child forms and logs the exit.

#include "app/CommandMap.h"
#include "app/FormRegistry.h"
#include "app/MenuDefinition.h"
#include "server/api/Service.h"

#include <QHash>
#include <QLocale>
#include <QMainWindow>
#include <QPointer>

class QLabel;
class QMdiArea;
class QMdiSubWindow;

namespace jxc {
class OpeningPanel;
}
namespace jxc::data {
class TData;
}

namespace jxc::app {

class MaintenancePanel;
class WindowBar;

class TfrmComMain : public QMainWindow {
    Q_OBJECT
public:
    TfrmComMain(Service &service, const QString &dataFolder, QWidget *parent = nullptr);
    ~TfrmComMain() override;

    // The steps of creation that follow the login: false when nobody logged in
    // and the program is to end.
    bool create();

    // The main window of this run, for forms that open commands by name.
    static TfrmComMain *instance();

    Service &service() const { return m_service; }
    // The data module handed to every form this window creates.
    void setDataModule(data::TData *data) { m_data = data; }
    data::TData *dataModule() const { return m_data; }
    QString dataFolder() const { return m_dataFolder; }
    QMdiArea *mdiArea() const { return m_mdi; }
    WindowBar *windowBar() const { return m_windowBar; }
    OpeningPanel *openingPanel() const { return m_panel; }

    // Opens the command as its menu item's click would (the desktop, the guide and
    // the report centre call this, or trigger the menu item itself).
    void openCommand(const QString &menuName);
    QAction *menuItem(const QString &name) const;
    // The menu bar as designed, before any user's permissions.
    std::vector<MenuItemDef> designedMenu() const { return menuDefinition(); }

    void BeginShow(QObject *sender);
    void EndShow();
    bool IsOpenMdiForm(const QString &name) const;
    QMdiSubWindow *openMdiForm(const QString &name) const;
    void SaveInCommonUse(QAction *item);
    void MenuPopedom();
    void MenuRepair();
    void SetMenuEnabled();

    // OpenChildForm: reuse an open child of the form's component name or create one.
    QWidget *OpenChildForm(QObject *sender, const Command &command, QDialog *rangeDialog = nullptr);

    // The shared dialogs created once at start-up, by class name (nullptr when absent).
    QWidget *sharedDialog(const QString &className) const { return m_sharedDialogs.value(className); }
    // Start-up step 9: the start page and the shared dialogs that are registered.
    void createSharedForms();

    // The keyboard layout last active in a control (kept, never forced: Qt
    // leaves the input method to the desktop).
    QLocale SavedKeyboardLayout;

protected:
    // The designed menu bar; the application window adds its business menus.
    virtual std::vector<MenuItemDef> menuDefinition() const;
    // Runs when the window is first shown.
    virtual void firstShow();
    // After a new operator has logged in (the change of operator): his settings.
    virtual void operatorChanged() {}

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildMenus();
    void connectCommands();
    void updateCommandAvailability();
    void listWindows();
    void runCommand(QAction *item);
    void openRanged(QAction *item, const Command &command);
    void openDialogForm(QAction *item, const Command &command);
    void openToolWindow(const Command &command);
    void ActiveFormChange();
    void ActiveControlChange();
    void showUserInStatusBar();
    bool login();

    // Built-in commands of the frame (FrameCommands.cpp).
    void closeMainWindow();
    void changeOperator();
    void tidyData();
    void startCalculator();
    void showAbout();
    void toggleToolBar();
    void toggleStatusBar();
    void cascadeChildren();
    void tileChildren();
    void minimiseChildren();
    void closeChildren();
    bool confirmExit();

    // Every form this window creates starts from here.
    FormContext formContext(QWidget *parent, const Command *command = nullptr) const;

    Service &m_service;
    data::TData *m_data = nullptr;
    QString m_dataFolder;
    QMdiArea *m_mdi = nullptr;
    OpeningPanel *m_panel = nullptr;
    WindowBar *m_windowBar = nullptr;
    QLabel *m_panel0 = nullptr;
    QLabel *m_datePanel = nullptr;
    QLabel *m_userPanel = nullptr;
    MaintenancePanel *m_maintenance = nullptr;
    QHash<QString, QWidget *> m_sharedDialogs;
    QHash<QString, QPointer<QWidget>> m_toolWindows;
    bool m_menusBuilt = false;
    bool m_shown = false;
    bool m_ending = false; // closing without the exit question (failed login)
    bool m_exitConfirmed = false;
};

} // namespace jxc::app
