/*
 * Builds and runs the main MDI window. The constructor lays out the MDI area, the hidden opening
 * panel, the maintenance panel and the status bar. create() then builds the menus, makes the work
 * folders and runs the login, and only after the login is accepted does it connect the activation
 * signals and apply the group permissions. Each menu click goes through runCommand, which looks
 * first in the tool commands, then in the frame's built-in handlers, then in the command table,
 * and opens the command's form according to its OpenWay. Every form comes from FormRegistry with a
 * context built by formContext, and a child form is reused by its component name.
 */
#include "app/MainFrame.h"

#include "app/AppTitle.h"
#include "app/CurrentUser.h"
#include "app/FormRegistry.h"
#include "app/LoginDialog.h"
#include "app/MaintenancePanel.h"
#include "app/MenuBar.h"
#include "app/ServerSql.h"
#include "app/ToolCommands.h"
#include "app/WindowBar.h"
#include "widgets/BusyCursor.h"
#include "widgets/ErrorHandler.h"
#include "widgets/MessageBox.h"
#include "widgets/OpeningPanel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

namespace jxc::app {

namespace {

// Returns a reference to a function-local static, so the constructor can set it and the destructor
// can clear it. The frame constructed last is the one that instance() returns.
TfrmComMain *&mainInstance()
{
    static TfrmComMain *w = nullptr;
    return w;
}

// Ends EndShow also when creating the form fails.
struct ShowScope {
    TfrmComMain *frame;
    // In OpenChildForm and openRanged the scope lives until the function returns, so the opening
    // panel is ended on every return path, whether or not a form was made.
    ~ShowScope() { frame->EndShow(); }
};

const QStringList &workFolders()
{
    // The subfolders that create() makes under the data folder; mkpath also succeeds when the
    // folder already exists.
    static const QStringList names = {QStringLiteral("System"), QStringLiteral("Icon"),
                                      QStringLiteral("Report"), QStringLiteral("Column"),
                                      QStringLiteral("Filter")};
    return names;
}

} // namespace

TfrmComMain::TfrmComMain(Service &service, const QString &dataFolder, QWidget *parent)
    : QMainWindow(parent), m_service(service), m_dataFolder(dataFolder)
{
    setObjectName(QStringLiteral("frmMain"));
    // Registers this frame for instance() before any form can ask for it; the destructor clears
    // the pointer only if it still points here.
    mainInstance() = this;

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);

    // Kept hidden until BeginShow stretches it over the MDI area's rectangle while a child form is
    // being built.
    m_panel = new OpeningPanel(m_mdi);
    m_panel->setObjectName(QStringLiteral("pnlMain"));
    m_panel->hide();

    // The maintenance panel is a QObject child of the frame but places its widgets in the MDI
    // area.
    m_maintenance = new MaintenancePanel(this, m_mdi);

    auto *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    m_panel0 = new QLabel(bar);
    m_panel0->setMinimumWidth(8);
    // The window bar gets stretch factor 1, so it fills the space between the small left label and
    // the permanent date and user labels on the right.
    m_windowBar = new WindowBar(m_mdi, bar);
    m_datePanel = new QLabel(bar);
    m_userPanel = new QLabel(bar);
    m_userPanel->setMinimumWidth(90);
    bar->addWidget(m_panel0);
    bar->addWidget(m_windowBar, 1);
    bar->addPermanentWidget(m_datePanel);
    bar->addPermanentWidget(m_userPanel);
}

TfrmComMain::~TfrmComMain()
{
    if (mainInstance() == this) mainInstance() = nullptr;
}

TfrmComMain *TfrmComMain::instance()
{
    return mainInstance();
}

std::vector<MenuItemDef> TfrmComMain::menuDefinition() const
{
    return frameMenuBar();
}

bool TfrmComMain::create()
{
    // The menus are built before the login, so MenuPopedom has items to filter once a user is
    // known.
    buildMenus();

    // At the top of the screen, maximised.
    if (QScreen *screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().topLeft());
    // Adds the maximised flag to the current state flags instead of replacing them.
    setWindowState(windowState() | Qt::WindowMaximized);

    for (const QString &folder : workFolders())
        QDir(m_dataFolder).mkpath(folder);

    // Gives SavedKeyboardLayout a value before any focus change has happened.
    SavedKeyboardLayout = QGuiApplication::inputMethod()->locale();

    // A rejected login returns false at once, including the five-failure cancel. In that case the
    // window gets no title, no signal connections and no permissions.
    if (!login()) return false;

    setWindowTitle(mainWindowTitle(m_dataFolder));
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &TfrmComMain::ActiveFormChange);
    connect(qApp, &QApplication::focusChanged, this, &TfrmComMain::ActiveControlChange);
    showUserInStatusBar();
    MenuPopedom();
    // Called once directly because no sub-window has been activated yet: the window commands start
    // disabled and Esc starts bound to exit.
    ActiveFormChange();
    return true;
}

bool TfrmComMain::login()
{
    LoginDialog dialog(m_service, m_dataFolder, this);
    return dialog.exec() == QDialog::Accepted;
}

void TfrmComMain::buildMenus()
{
    // A second call does nothing. Connecting the actions twice would run each command twice per
    // click.
    if (m_menusBuilt) return;
    m_menusBuilt = true;
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    // menuDefinition is virtual and is reached only from create(), after construction, so
    // TfrmMain's override with the business menus is the one used.
    buildMenuBar(menuBar(), menuDefinition());
    connectCommands();
    updateCommandAvailability();
}

void TfrmComMain::connectCommands()
{
    // Only leaf actions are connected; submenus and separators are skipped. Each lambda keeps its
    // action, so runCommand dispatches on that action's objectName.
    for (QAction *item : allMenuItems(menuBar())) {
        if (item->menu() || item->isSeparator()) continue;
        connect(item, &QAction::triggered, this, [this, item] { runCommand(item); });
    }
    if (QAction *a = menuItem(QStringLiteral("mnuToolBar"))) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    if (QAction *a = menuItem(QStringLiteral("mnuStatusBar"))) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    // The list of child windows is rebuilt each time the Window menu is about to open.
    if (QAction *windowMenu = menuItem(QStringLiteral("mnuWindow")); windowMenu && windowMenu->menu())
        connect(windowMenu->menu(), &QMenu::aboutToShow, this, &TfrmComMain::listWindows);
}

// The window menu lists the open child windows below its commands.
void TfrmComMain::listWindows()
{
    // listWindows is connected only when mnuWindow and its menu exist, so this lookup does not
    // come back empty.
    QMenu *menu = menuItem(QStringLiteral("mnuWindow"))->menu();
    // Removes last time's entries, including their separator, which are marked by the
    // windowListItem property. The menu's own commands lack the property and stay. actions()
    // returns a copy, so deleting while looping is allowed.
    for (QAction *a : menu->actions())
        if (a->property("windowListItem").toBool()) delete a;
    const QList<QMdiSubWindow *> children = m_mdi->subWindowList(QMdiArea::CreationOrder);
    if (children.isEmpty()) return;
    menu->addSeparator()->setProperty("windowListItem", true);
    int number = 0;
    for (QMdiSubWindow *child : children) {
        // Numbered from 1, with an accelerator: the third child titled "Stock" becomes "&3 Stock".
        QAction *a = menu->addAction(QStringLiteral("&%1 %2").arg(++number).arg(child->windowTitle()));
        a->setProperty("windowListItem", true);
        a->setCheckable(true);
        a->setChecked(child == m_mdi->activeSubWindow());
        // The QPointer skips a window closed between building the menu and the click.
        connect(a, &QAction::triggered, m_mdi, [this, window = QPointer<QMdiSubWindow>(child)] {
            if (window) m_mdi->setActiveSubWindow(window);
        });
    }
}

// A command whose form (or range dialog) is not built in this program stays in
// the menu and the catalogue, disabled.
void TfrmComMain::updateCommandAvailability()
{
    const FormRegistry &registry = FormRegistry::instance();
    for (QAction *item : allMenuItems(menuBar())) {
        // Items with no Command, or with OpenWay::Nothing, keep their state. Range and Modal
        // commands need both the form and the dialog registered: a Range command whose form is
        // registered but whose dialog is not ends up disabled.
        const Command *c = findCommand(item->objectName());
        if (!c || c->way == OpenWay::Nothing) continue;
        bool available = registry.contains(c->form);
        if (c->way == OpenWay::Range || c->way == OpenWay::Modal)
            available = available && registry.contains(c->dialog);
        item->setEnabled(available);
    }
}

FormContext TfrmComMain::formContext(QWidget *parent, const Command *command) const
{
    // The parent may be nullptr for MDI children, because addSubWindow reparents them. rangeDialog
    // is left for the caller to fill.
    FormContext context;
    context.parent = parent;
    context.data = m_data;
    context.dataFolder = m_dataFolder;
    if (command) context.key = command->dialogKey;
    return context;
}

QAction *TfrmComMain::menuItem(const QString &name) const
{
    return findMenuAction(menuBar(), name);
}

void TfrmComMain::openCommand(const QString &menuName)
{
    // An existing item is opened only while enabled, so the permissions and the availability check
    // apply to calls by name as well.
    if (QAction *item = menuItem(menuName)) {
        if (item->isEnabled()) runCommand(item);
        return;
    }
    // Handlers without a menu item (the report centre).
    if (const Command *c = findCommand(menuName); c && FormRegistry::instance().contains(c->form))
        OpenChildForm(nullptr, *c);
}

void TfrmComMain::runCommand(QAction *item)
{
    using Handler = void (TfrmComMain::*)();
    // Built once on first use; it maps item names to member functions called on this frame.
    static const QHash<QString, Handler> builtIn = {
        {QStringLiteral("mnuExit"), &TfrmComMain::closeMainWindow},
        {QStringLiteral("mnuSjzl"), &TfrmComMain::tidyData},
        {QStringLiteral("mnuChangUser"), &TfrmComMain::changeOperator},
        {QStringLiteral("mnuCalculator"), &TfrmComMain::startCalculator},
        {QStringLiteral("mnuAbout"), &TfrmComMain::showAbout},
        {QStringLiteral("mnuToolBar"), &TfrmComMain::toggleToolBar},
        {QStringLiteral("mnuStatusBar"), &TfrmComMain::toggleStatusBar},
        {QStringLiteral("mnuCascade"), &TfrmComMain::cascadeChildren},
        {QStringLiteral("mnuHorizontally"), &TfrmComMain::tileChildren},
        {QStringLiteral("mnuMinAll"), &TfrmComMain::minimiseChildren},
        {QStringLiteral("mnuCloseAll"), &TfrmComMain::closeChildren},
    };
    // The lookup order decides which handler wins: a name that is both a tool command and a
    // built-in runs only the tool command.
    if (const ToolCommand *tool = findToolCommand(item->objectName())) {
        (*tool)(this);
        return;
    }
    if (const auto it = builtIn.constFind(item->objectName()); it != builtIn.constEnd()) {
        (this->*(*it))();
        return;
    }
    const Command *c = findCommand(item->objectName());
    // Items that are neither tools, built-ins nor commands do nothing.
    if (!c) return;
    switch (c->way) {
    case OpenWay::Child:
        OpenChildForm(item, *c);
        break;
    case OpenWay::Range:
    case OpenWay::Modal:
        openRanged(item, *c);
        break;
    case OpenWay::Dialog:
        openDialogForm(item, *c);
        break;
    case OpenWay::Window:
        openToolWindow(*c);
        break;
    case OpenWay::Nothing:
        break;
    }
}

QWidget *TfrmComMain::OpenChildForm(QObject *sender, const Command &command, QDialog *rangeDialog)
{
    BeginShow(sender);
    ShowScope scope{this};
    const QString name = command.formComponentName();
    // An already open form is only shown and activated again; rangeDialog reaches only a newly
    // created form.
    QMdiSubWindow *window = openMdiForm(name);
    if (!window) {
        FormContext context = formContext(nullptr, &command);
        context.rangeDialog = rangeDialog;
        QWidget *form = FormRegistry::instance().create(command.form, context);
        if (!form) return nullptr;
        // Falling back to the component name lets openMdiForm find this form on the next open.
        if (form->objectName().isEmpty()) form->setObjectName(name);
        if (form->windowTitle().isEmpty()) form->setWindowTitle(command.formCaption);
        // Both the form and its sub-window delete themselves on close. The destroyed connection
        // below closes the sub-window when the form goes away, so no empty frame is left behind.
        form->setAttribute(Qt::WA_DeleteOnClose);
        window = m_mdi->addSubWindow(form);
        window->setAttribute(Qt::WA_DeleteOnClose);
        connect(form, &QObject::destroyed, window, [window] { window->close(); });
        m_windowBar->addWindow(window);
        // Queued, so the recount of children runs from the event loop after the sub-window's
        // destruction has finished.
        connect(window, &QObject::destroyed, this, &TfrmComMain::ActiveFormChange, Qt::QueuedConnection);
        // Logged only when the form is first created, with the current user and the form's title.
        if (command.logsOpening) appendLog(m_service, currentUser(), form->windowTitle());
    }
    window->show();
    window->widget()->show();
    m_mdi->setActiveSubWindow(window);
    ActiveFormChange();
    // Returns the form widget, the reused one or the new one; nullptr only when the registry
    // created nothing.
    return window->widget();
}

void TfrmComMain::openRanged(QAction *item, const Command &command)
{
    FormContext context = formContext(this, &command);
    // The range dialog is owned here; cancelling, or a widget that is not a QDialog, returns and
    // deletes it.
    std::unique_ptr<QWidget> created(FormRegistry::instance().create(command.dialog, context));
    auto *dialog = qobject_cast<QDialog *>(created.get());
    if (!dialog) return;
    dialog->setWindowTitle(captionWithoutAccelerator(item->text()));
    if (!command.dialogKey.isEmpty()) dialog->setProperty("key", command.dialogKey);
    if (dialog->exec() != QDialog::Accepted) return;

    if (command.way == OpenWay::Range) {
        // The report reads the dialog's choices while it is created.
        OpenChildForm(item, command, dialog);
        return;
    }
    BeginShow(item);
    ShowScope scope{this};
    context.rangeDialog = dialog;
    std::unique_ptr<QWidget> report(FormRegistry::instance().create(command.form, context));
    // The range dialog is deleted as soon as the form exists, before the modal form runs, so the
    // form must take the dialog's choices while it is constructed.
    created.reset();
    if (auto *modal = qobject_cast<QDialog *>(report.get())) {
        if (modal->objectName().isEmpty()) modal->setObjectName(command.formComponentName());
        // Ends the opening panel before exec so it does not cover the MDI area while the modal
        // form runs; the scope calls EndShow again on return.
        EndShow();
        modal->exec();
    }
}

void TfrmComMain::openDialogForm(QAction *item, const Command &command)
{
    // The warning offers only OK, so the form opens after it in every case.
    if (command.warnsFirst)
        MessageBox::show(this, {QStringLiteral("提示"), QStringLiteral("此操作存在风险，请慎重！！"),
                                MessageBox::Information, MessageBox::Ok});
    std::unique_ptr<QWidget> form(FormRegistry::instance().create(command.form, formContext(this, &command)));
    // A form that is not a QDialog is created and then deleted without being shown.
    if (auto *dialog = qobject_cast<QDialog *>(form.get())) dialog->exec();
}

void TfrmComMain::openToolWindow(const Command &command)
{
    // One window per form name. The QPointer goes null when the window is deleted, so the next
    // call creates a new one, while a window that was only hidden is shown again. operator[] adds
    // the entry even when creation fails.
    QPointer<QWidget> &window = m_toolWindows[command.form];
    if (!window) {
        window = FormRegistry::instance().create(command.form, formContext(this, &command));
        if (!window) return;
        // Makes it a top-level window although its parent is the frame.
        window->setWindowFlag(Qt::Window);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void TfrmComMain::BeginShow(QObject *sender)
{
    // With a null sender, or a sender that is not a QAction, the panel gets the text for an empty
    // caption and no use is counted.
    auto *item = qobject_cast<QAction *>(sender);
    // The panel is sized to the MDI area each time because the area may have changed since it was
    // last shown.
    m_panel->setGeometry(m_mdi->rect());
    m_panel->begin(OpeningPanel::textFor(item ? item->text() : QString()));
    if (item) SaveInCommonUse(item);
}

void TfrmComMain::EndShow()
{
    m_panel->end();
}

QMdiSubWindow *TfrmComMain::openMdiForm(const QString &name) const
{
    for (QMdiSubWindow *w : m_mdi->subWindowList())
        if (w->widget() && w->widget()->objectName().compare(name, Qt::CaseInsensitive) == 0) return w;
    return nullptr;
}

bool TfrmComMain::IsOpenMdiForm(const QString &name) const
{
    return openMdiForm(name) != nullptr;
}

void TfrmComMain::SaveInCommonUse(QAction *item)
{
    // A failed count is reported and the command still opens.
    try {
        const QString where = QStringLiteral(" where uID = %1 and mName = %2")
                                  .arg(currentUser().ID)
                                  .arg(sqlText(item->objectName()));
        // Update first, and insert only when no row was changed. For example, user 7's first open
        // of mnuX updates nothing and inserts (7, mnuX, 1); the second open raises UseCount to 2.
        if (execSql(m_service, QStringLiteral("update AppInCommonUse set UseCount = UseCount + 1") + where) ==
            0)
            execSql(m_service,
                    QStringLiteral("insert into AppInCommonUse (uID, mName, UseCount) values (%1, %2, 1)")
                        .arg(currentUser().ID)
                        .arg(sqlText(item->objectName())));
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
    }
}

void TfrmComMain::MenuPopedom()
{
    const CurrentUser &user = currentUser();
    // Administrators keep the whole menu; other users are limited to the mName values granted to
    // their group.
    if (isAdministrator(user.uCode)) return;
    QSet<QString> granted;
    for (const Row &row : queryRows(
             m_service,
             QStringLiteral("select mName from AppGroupMenu where gName = %1").arg(sqlText(user.gName))))
        if (!row.isEmpty()) granted.insert(row.first().toString());
    applyMenuPermissions(menuBar(), user.uCode, granted);
}

void TfrmComMain::MenuRepair()
{
    repairMenuBar(menuBar());
}

void TfrmComMain::SetMenuEnabled()
{
    resetMenuVisibility(menuBar());
}

void TfrmComMain::ActiveFormChange()
{
    // The saved layout would be re-activated here; Qt leaves the input method to the desktop.
    const bool anyChild = !m_mdi->subWindowList().isEmpty();
    for (const char *name : {"mnuCascade", "mnuHorizontally", "mnuMinAll", "mnuCloseAll"})
        if (QAction *a = menuItem(QString::fromLatin1(name))) a->setEnabled(anyChild);
    // Esc closes the main window only while no child window could take it.
    if (QAction *exit = menuItem(QStringLiteral("mnuExit")))
        exit->setShortcut(anyChild ? QKeySequence() : QKeySequence(Qt::Key_Escape));
}

void TfrmComMain::ActiveControlChange()
{
    // Updated on every focus change in the application, not only inside this window.
    SavedKeyboardLayout = QGuiApplication::inputMethod()->locale();
}

void TfrmComMain::showUserInStatusBar()
{
    // The date is the date of this call and does not advance on its own.
    m_datePanel->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    m_userPanel->setText(currentUser().uName);
}

void TfrmComMain::createSharedForms()
{
    // The guide is opened as an ordinary child, without an open log, and maximised through its
    // sub-window.
    if (FormRegistry::instance().contains(QStringLiteral("TfrmMyGuide"))) {
        Command start;
        start.form = QStringLiteral("TfrmMyGuide");
        start.way = OpenWay::Child;
        start.logsOpening = false;
        if (QWidget *form = OpenChildForm(nullptr, start))
            if (auto *w = qobject_cast<QMdiSubWindow *>(form->parentWidget())) w->showMaximized();
    }
    static const char *const shared[] = {"TfrmSetColumn", "TfrmSetPrint", "TfrmFilter", "TfrmSetSort",
                                         "TfrmSelect",    "TfrmSetDate",  "TfrmSetCal"};
    for (const char *className : shared) {
        const QString name = QString::fromLatin1(className);
        // Calling this again creates no duplicates: dialogs already kept, and classes that are not
        // registered, are skipped.
        if (m_sharedDialogs.contains(name) || !FormRegistry::instance().contains(name)) continue;
        // Created with this frame as parent and kept hidden until a form asks for one through
        // sharedDialog.
        if (QWidget *dialog = FormRegistry::instance().create(name, formContext(this))) {
            dialog->hide();
            m_sharedDialogs.insert(name, dialog);
        }
    }
}

void TfrmComMain::firstShow()
{
    SharedDefaults &defaults = sharedDefaults();
    // Both remembered-default switches are turned on at the first show; TfrmMain adds the user's
    // options after this.
    defaults.FillRememberedDefaults = true;
    defaults.SaveRememberedDefaults = true;
}

void TfrmComMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // m_shown makes firstShow run once, not on every later show such as a restore.
    if (m_shown) return;
    m_shown = true;
    firstShow();
}

void TfrmComMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The panel follows the MDI area only while it is visible; BeginShow sets its size the next
    // time it is shown.
    if (m_panel->isVisible()) m_panel->setGeometry(m_mdi->rect());
    statusBar()->update();
}

void TfrmComMain::closeEvent(QCloseEvent *event)
{
    // m_ending skips the exit question; when confirmExit returns false the close is ignored and
    // the window stays.
    if (!m_ending && !confirmExit()) {
        event->ignore();
        return;
    }
    // Disconnected before the children close, so their closing no longer drives the focus and
    // activation handlers.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    disconnect(m_mdi, &QMdiArea::subWindowActivated, this, nullptr);
    // Closes the children from the last to the first.
    const QList<QMdiSubWindow *> children = m_mdi->subWindowList(QMdiArea::CreationOrder);
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        (*it)->close();
    // Tool windows are top-level, so closing the frame does not close them by itself; they are
    // closed here.
    for (QWidget *w : m_toolWindows)
        if (w) w->close();
    event->accept();
}

} // namespace jxc::app
