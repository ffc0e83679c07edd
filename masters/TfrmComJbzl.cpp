/*
 * Builds a maximized MDI list window for a master table: a menu bar, tool bars and a title panel
 * sit above a read-only grid, and every command is an action from actionTable. On first show it
 * applies the user group's denied components, widens the grid columns, takes over the grid
 * dataset's scroll, new-record and data-change handlers, and opens the dataset unfiltered. The
 * dataset is shared, so the handlers go back and the server filter is cleared on close. When the
 * window comes to the front from another MDI child, the dataset is reopened or refreshed. Search,
 * delete, totals, printing and editing all work on the grid's dataset; subclasses supply the edit
 * form and the hook overrides.
 */
#include "masters/TfrmComJbzl.h"

#include "app/CurrentUser.h"
#include "app/MainFrame.h"
#include "data/DataModule.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "data/NumberHelpers.h"
#include "data/SqlLiterals.h"
#include "masters/FormSupport.h"
#include "masters/FormTools.h"
#include "printing/Export.h"
#include "widgets/BusyCursor.h"
#include "widgets/Components.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"
#include "widgets/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace jxc::masters {

namespace {

// The tool buttons of ToolBar1 and ToolBar3: action and the button's own caption.
struct ToolButtonConfig {
    // Looked up by name in ActionList1; addToolButton fails if no action of that name exists.
    const char *action;
    // Shown as the button's text; the padding spaces widen the button, and addToolButton trims
    // them for the accessible name.
    const char *caption;
};
const ToolButtonConfig kToolBar1[] = {
    {"aPreview", " 预览 "}, {"aPrint", " 打印 "}, {"aExport", " 导出 "}, {"aNew", " 增加 "},   {"aModify", " 修改 "},
    {"aDel", " 删除 "},     {"aTotal", " 统计 "}, {"aSearch", " 查找 "}, {"aAll", " 全部 "},
};

// Turns a UTF-8 literal into a QString, so non-ASCII captions written in the source come through
// intact.
QString labelText(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Each entry gives an object name, a menu text with its mnemonic, and an optional shortcut;
// buildActions adds them in this order before any menu or button looks them up.
QList<ActionConfig> TfrmComJbzl::actionTable()
{
    return {
        {QStringLiteral("aPreview"), QStringLiteral("预览(&V)")},
        {QStringLiteral("aPrint"), QStringLiteral("打印(&P)"), QKeySequence(Qt::CTRL | Qt::Key_P)},
        {QStringLiteral("aPrinterSetup"), QStringLiteral("打印设置(&S)")},
        {QStringLiteral("aExport"), QStringLiteral("导出(&E)"), QKeySequence(Qt::CTRL | Qt::Key_E)},
        {QStringLiteral("aExit"), QStringLiteral("返回(&X)"), QKeySequence(Qt::Key_Escape)},
        {QStringLiteral("aNew"), QStringLiteral("增加(&A)"), QKeySequence(Qt::Key_Insert)},
        {QStringLiteral("aModify"), QStringLiteral("修改(&M)"), QKeySequence(Qt::Key_Return)},
        {QStringLiteral("aDel"), QStringLiteral("删除(&D)"), QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {QStringLiteral("aTotal"), QStringLiteral("统计(&T)"), QKeySequence(Qt::Key_F6)},
        {QStringLiteral("aRefresh"), QStringLiteral("刷新(&R)"), QKeySequence(Qt::Key_F5)},
        {QStringLiteral("aSearch"), QStringLiteral("查找(&F)"), QKeySequence(Qt::Key_F3)},
        {QStringLiteral("aAll"), QStringLiteral("全部(&L)"), QKeySequence(Qt::CTRL | Qt::Key_A)},
        {QStringLiteral("aSetColumn"), QStringLiteral("栏目布局(&O)"), QKeySequence(Qt::CTRL | Qt::Key_O)},
        {QStringLiteral("aSetSort"), QStringLiteral("数据排序(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S)},
    };
}

// With no parent given, the window goes under the context's parent. The order matters: actions
// must exist before the menus and tool bars that look them up, and all widgets must exist before
// connectActions wires them.
TfrmComJbzl::TfrmComJbzl(const app::FormContext &context, QWidget *parent)
    : QWidget(parent ? parent : context.parent), m_data(context.data), m_dataFolder(context.dataFolder)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    buildActions();
    buildMenus();
    buildToolBars();

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(8, 4, 8, 4);
    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont title = Label1->font();
    title.setPointSizeF(title.pointSizeF() * 1.5);
    title.setBold(true);
    Label1->setFont(title);
    // Both labels act as links: eventFilter turns a click on them into aSearch or aSetSort.
    labSearch = new QLabel(NoSearchCaption(), Panel1);
    labSearch->setObjectName(QStringLiteral("labSearch"));
    labSearch->setToolTip(labelText("数据查询 (F3)"));
    labSort = new QLabel(NoSortCaption(), Panel1);
    labSort->setObjectName(QStringLiteral("labSort"));
    labSort->setToolTip(labelText("数据排序 (Ctrl+S)"));
    for (QLabel *l : {labSearch, labSort}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
    panelLayout->addWidget(Label1, 1);
    panelLayout->addWidget(labSearch);
    panelLayout->addSpacing(16);
    panelLayout->addWidget(labSort);

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setRowSelect(true);
    DBGrid1->setReadOnly(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);

    // Top to bottom: menu, tool bars, title panel, then the body, which stretches; addAboveGrid
    // puts extra widgets into the body ahead of the grid row.
    layout->addWidget(MainMenu1);
    layout->addWidget(ControlBar1);
    layout->addWidget(Panel1);
    m_bodyLayout = new QVBoxLayout;
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_clientLayout = new QHBoxLayout;
    m_clientLayout->setContentsMargins(0, 0, 0, 0);
    m_clientLayout->addWidget(DBGrid1, 1);
    m_bodyLayout->addLayout(m_clientLayout, 1);
    layout->addLayout(m_bodyLayout, 1);

    connectActions();
    // Keys reach FormKeyDown before the focused child handles them; a true return consumes the
    // key.
    new KeyPreview(this, [this](QKeyEvent *e) { return FormKeyDown(e); });
}

TfrmComJbzl::~TfrmComJbzl()
{
    // A form destroyed without a close (the program ends) still gives the
    // shared dataset its handlers back.
    if (!m_closed && m_shown)
        giveBackEvents();
}

void TfrmComJbzl::buildActions()
{
    ActionList1 = new ActionList(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    for (const ActionConfig &config : actionTable())
        ActionList1->add(config);
    // The keypad's Enter modifies too; Ctrl+F searches as F3 does.
    action(QStringLiteral("aModify"))->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // WidgetWithChildrenShortcut limits Ctrl+F to this window and its children, so other MDI
    // windows keep their own searches; the enabled check keeps a denied or disabled search from
    // running.
    auto *find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        if (QAction *a = action(QStringLiteral("aSearch")); a && a->isEnabled())
            a->trigger();
    });
}

QAction *TfrmComJbzl::action(const QString &name) const
{
    return ActionList1 ? ActionList1->action(name) : nullptr;
}

QToolButton *TfrmComJbzl::toolButton(const QString &actionName) const
{
    // Keys are stored in lower case, so "aPrint" and "APRINT" find the same button.
    return m_toolButtons.value(actionName.toLower());
}

void TfrmComJbzl::buildMenus()
{
    auto a = [this](const char *name) { return action(QString::fromLatin1(name)); };
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setNativeMenuBar(false);
    QMenu *file = MainMenu1->addMenu(labelText("文件(&F)"));
    file->setObjectName(QStringLiteral("mnuFile"));
    file->addActions({a("aPreview"), a("aPrint"), a("aExport"), a("aPrinterSetup")});
    file->addSeparator();
    file->addAction(a("aExit"));
    QMenu *edit = MainMenu1->addMenu(labelText("编辑(&E)"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    edit->addActions({a("aNew"), a("aModify"), a("aDel")});
    edit->addSeparator();
    edit->addActions({a("aTotal"), a("aRefresh")});
    edit->addSeparator();
    edit->addActions({a("aSetColumn"), a("aSetSort")});
    edit->addSeparator();
    edit->addAction(a("aSearch"));
    // The menu names "全部" at more length; it follows aAll.
    auto *all = new QAction(labelText("全部显示(&L)"), edit);
    all->setObjectName(QStringLiteral("mnuAll"));
    connect(all, &QAction::triggered, a("aAll"), &QAction::trigger);
    // The menu entry has its own text, so it copies aAll's enabled state whenever aAll changes and
    // forwards its clicks to aAll.
    connect(a("aAll"), &QAction::changed, all, [all, source = a("aAll")] { all->setEnabled(source->isEnabled()); });
    edit->addAction(all);

    // The grid's context menu reuses the same action objects, so enabling or denying an action
    // affects menu, popup and buttons together.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions({a("aNew"), a("aModify"), a("aDel")});
    PopupMenu1->addSeparator();
    PopupMenu1->addActions({a("aTotal"), a("aRefresh"), a("aSearch"), a("aAll")});
    PopupMenu1->addSeparator();
    PopupMenu1->addActions({a("aSetColumn"), a("aSetSort")});
}

void TfrmComJbzl::buildToolBars()
{
    ControlBar1 = new QWidget(this);
    ControlBar1->setObjectName(QStringLiteral("ControlBar1"));
    auto *bar = new QHBoxLayout(ControlBar1);
    bar->setContentsMargins(2, 2, 2, 2);
    auto makeBar = [this](const char *name) {
        auto *t = new QToolBar(ControlBar1);
        t->setObjectName(QString::fromLatin1(name));
        t->setToolButtonStyle(Qt::ToolButtonTextOnly);
        t->setMovable(false);
        return t;
    };
    ToolBar1 = makeBar("ToolBar1");
    for (const ToolButtonConfig &s : kToolBar1)
        addToolButton(ToolBar1, QString::fromLatin1(s.action), QString::fromUtf8(s.caption));
    ToolBar2 = makeBar("ToolBar2");
    DBNavigator1 = new DBNavigator(ToolBar2);
    DBNavigator1->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last,
                                     DBNavigator::Refresh});
    // The hints go to the visible navigator buttons in order, first to last; Refresh gets its own
    // hint separately.
    DBNavigator1->setHints({labelText("第一条记录"), labelText("上一条记录"), labelText("下一条记录"),
                            labelText("最后一条记录")});
    DBNavigator1->setHint(DBNavigator::Refresh, labelText("刷新"));
    ToolBar2->addWidget(DBNavigator1);
    ToolBar3 = makeBar("ToolBar3");
    addToolButton(ToolBar3, QStringLiteral("aExit"), QStringLiteral(" 返回 "));
    // ToolBar2 and ToolBar3 stay at the right end whatever the width.
    bar->addWidget(ToolBar1);
    bar->addStretch(1);
    bar->addWidget(ToolBar2);
    bar->addWidget(ToolBar3);
}

QToolButton *TfrmComJbzl::addToolButton(QToolBar *toolBar, const QString &actionName, const QString &caption)
{
    QAction *a = action(actionName);
    auto *b = new QToolButton(toolBar);
    // For example "aPrint" gives "btnPrint"; the name drops the leading letter of the action name,
    // which components::find and the permission table can then match.
    b->setObjectName(QStringLiteral("btn") + actionName.mid(1));
    b->setText(caption);
    b->setAccessibleName(caption.trimmed());
    // The tooltip is the action's menu text without the mnemonic marker.
    b->setToolTip(a->text().remove(QLatin1Char('&')));
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    b->setCheckable(a->isCheckable());
    b->setChecked(a->isChecked());
    b->setEnabled(a->isEnabled());
    // The button keeps its own caption and follows the action's state.
    connect(b, &QToolButton::clicked, a, &QAction::trigger);
    connect(a, &QAction::changed, b, [a, b] {
        b->setEnabled(a->isEnabled());
        b->setChecked(a->isChecked());
    });
    toolBar->addWidget(b);
    m_toolButtons.insert(actionName.toLower(), b);
    return b;
}

void TfrmComJbzl::connectActions()
{
    using Op = void (TfrmComJbzl::*)();
    const std::pair<const char *, Op> handlers[] = {
        {"aPreview", &TfrmComJbzl::aPreviewExecute},
        {"aPrint", &TfrmComJbzl::aPrintExecute},
        {"aPrinterSetup", &TfrmComJbzl::aPrinterSetupExecute},
        {"aExit", &TfrmComJbzl::aExitExecute},
        {"aNew", &TfrmComJbzl::aNewExecute},
        {"aModify", &TfrmComJbzl::aModifyExecute},
        {"aDel", &TfrmComJbzl::aDelExecute},
        {"aTotal", &TfrmComJbzl::aTotalExecute},
        {"aRefresh", &TfrmComJbzl::aRefreshExecute},
        {"aSearch", &TfrmComJbzl::aSearchExecute},
        {"aAll", &TfrmComJbzl::aAllExecute},
        {"aSetColumn", &TfrmComJbzl::aSetColumnExecute},
        {"aSetSort", &TfrmComJbzl::aSetSortExecute},
    };
    for (const auto &[name, op] : handlers)
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this,
                [this, op = op] { guarded([&] { (this->*op)(); }); });
    connect(action(QStringLiteral("aExport")), &QAction::triggered, this, [this] {
        guarded([this] {
            // The focused grid as it stands; a report's range goes under the title.
            DBGrid *grid = focusedGrid();
            QStringList lines;
            // Only a subclass that adds a label named labTj gets a line under the export title.
            if (auto *range = findChild<QLabel *>(QStringLiteral("labTj")))
                lines << range->text();
            printing::showExportDialog(this, m_dataFolder, grid, grid->dataSet(), lines);
        });
    });
    // A double-click calls aModifyExecute directly, bypassing the action, which is why
    // aModifyExecute checks the action's enabled state itself.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { aModifyExecute(); }); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
}

void TfrmComJbzl::addAboveGrid(QWidget *widget)
{
    // The last item of the body is the row holding the grid, so each added widget goes just above
    // it. With only that row present, count is 1 and the widget goes in at index 0.
    m_bodyLayout->insertWidget(m_bodyLayout->count() - 1, widget);
}

QList<DBGrid *> TfrmComJbzl::grids() const
{
    // DBGrid1 always comes first, followed by any other grid a subclass has added, in findChildren
    // order.
    QList<DBGrid *> out{DBGrid1};
    for (DBGrid *g : findChildren<DBGrid *>())
        if (g != DBGrid1)
            out << g;
    return out;
}

DBGrid *TfrmComJbzl::focusedGrid() const
{
    // Walks up from the focused widget, so focus on a grid's inner editor still counts.
    // isAncestorOf rejects grids in other windows, and the fallback is DBGrid1.
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto *g = qobject_cast<DBGrid *>(w); g && isAncestorOf(g))
            return g;
    return DBGrid1;
}

void TfrmComJbzl::setListSource(const QString &dataSetName, const GridColumns &columns)
{
    DBGrid1->setDataSource(&m_data->dataSource(dataSetName));
    DBGrid1->setColumns(columns);
}

// --- show

void TfrmComJbzl::showEvent(QShowEvent *event)
{
    // The setup below runs only on the first show; later shows, such as restoring a minimized
    // window, skip it.
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->showMaximized();
    {
        BusyCursor busy;
        guarded([this] {
            FormCreate();
            FormShow();
        });
    }
    // Connected here rather than in the constructor because the QMdiSubWindow frame only exists as
    // parent once the window is shown.
    followMdiActivation();
}

void TfrmComJbzl::FormCreate() {}

void TfrmComJbzl::FormShow()
{
    // Runs before the dataset is opened, so denied actions are already off when SetButton first
    // runs.
    applyPermissions();
    widenGrids();
    Label1->setText(windowTitle());
    DBGrid1->setAccessibleName(windowTitle());
    // A subclass must have set the grid's data source, for example through setListSource, before
    // this point; without one the window shows but opens nothing.
    MainDataSet = DBGrid1->dataSet();
    if (!MainDataSet)
        return;
    // The handlers are taken over before the open, so the opening scroll already reaches
    // dsAfterScroll.
    borrowEvents();
    DBNavigator1->setDataSource(DBGrid1->dataSource());
    // The shared dataset may still carry another window's search condition; clearing it first
    // makes the list open complete.
    setServerFilter(*MainDataSet, QString());
    OpenDataSet();
    RestoreSavedSort(this, DBGrid1);
}

void TfrmComJbzl::applyPermissions()
{
    // Administrators see everything. Other users lose every component that the table lists for
    // their group and this form's objectName.
    if (currentUserIsAdministrator() || !m_data)
        return;
    data::DataSet &tmpl = m_data->Tmpl();
    // Tmpl is a scratch dataset of the data module; it is closed before and after so its earlier
    // query and results do not leak into this one.
    tmpl.close();
    tmpl.setCommandText(QStringLiteral("select * from AppGroupAction where gName = ")
                        + data::QuotedStr(app::currentUser().gName) + QStringLiteral(" and fName = ")
                        + data::QuotedStr(objectName()));
    tmpl.open();
    tmpl.fetchAll();
    const data::Field &name = tmpl.fieldByName(QStringLiteral("aName"));
    QStringList denied;
    for (int row = 0; row < tmpl.recordCount(); ++row)
        denied << tmpl.valueAt(row, name).toString();
    tmpl.close();
    // Tag 1 keeps each denied component disabled for the life of the window.
    for (const QString &componentName : denied)
        components::deny(components::find(this, componentName));
}

void TfrmComJbzl::widenGrids()
{
    // A width of 1024 is assumed when the window has no screen yet.
    const int screenWidth = screen() ? screen()->geometry().width() : 1024;
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The match is a case-insensitive substring test of each grid's name within FitGridNames.
    const QString fit = FitGridNames.toUpper();
    for (DBGrid *grid : grids()) {
        GridColumns columns = grid->columns();
        if (!columns.isEmpty()) {
            widenColumns(columns, screenWidth, fit.contains(grid->objectName().toUpper()), scrollBar);
            grid->setColumns(columns);
        }
        // Applied after widening, so a layout the user saved overrides the computed widths.
        ApplySavedLayout(this, grid);
    }
}

void TfrmComJbzl::borrowEvents()
{
    // The dataset's current handlers are kept in SavedEvents so giveBackEvents can put them back;
    // without that, another window using the dataset would call into this closed one.
    SavedEvents = data::SaveDataSetEvents(*MainDataSet);
    MainDataSet->events.OnNewRecord = [this](data::DataSet &ds) { dsOnNewRecord(ds); };
    MainDataSet->events.AfterScroll = [this](data::DataSet &ds) { dsAfterScroll(ds); };
    m_borrowedSource = DBGrid1->dataSource();
    m_savedDataChange = m_borrowedSource->OnDataChange;
    m_borrowedSource->OnDataChange = [this](data::DataSource &s, data::Field *f) { sDataChange(s, f); };
}

void TfrmComJbzl::giveBackEvents()
{
    if (MainDataSet)
        data::RestoreDataSetEvents(*MainDataSet, SavedEvents);
    // The handler that was there before comes back (none, for the data module's sources).
    if (m_borrowedSource)
        m_borrowedSource->OnDataChange = m_savedDataChange;
}

void TfrmComJbzl::dsOnNewRecord(data::DataSet &) {}

void TfrmComJbzl::dsAfterScroll(data::DataSet &) {}

void TfrmComJbzl::sDataChange(data::DataSource &, data::Field *) {}

void TfrmComJbzl::OpenDataSet()
{
    if (!MainDataSet)
        return;
    BusyCursor busy;
    // Closing first makes open run the current command text again, even if the dataset was already
    // open.
    MainDataSet->close();
    MainDataSet->open();
    // Kept so FormActivate can tell whether another window changed the dataset's query in the
    // meantime.
    OpenedCommandText = MainDataSet->commandText();
    SetButton();
}

void TfrmComJbzl::SetButton()
{
    const bool hasRows = MainDataSet && MainDataSet->isActive() && !MainDataSet->isEmpty();
    // Preview and export take whatever aPrint ended with, so withholding printing withholds them
    // as well. Modify and delete need at least one row.
    for (const char *name : {"aPrint", "aNew", "aTotal"})
        components::setEnabled(action(QString::fromLatin1(name)), true);
    components::setEnabled(action(QStringLiteral("aPreview")), action(QStringLiteral("aPrint"))->isEnabled());
    components::setEnabled(action(QStringLiteral("aExport")), action(QStringLiteral("aPrint"))->isEnabled());
    for (const char *name : {"aModify", "aDel"})
        components::setEnabled(action(QString::fromLatin1(name)), hasRows);
}

// --- activation: the shared dataset shows this window's selection, fresh

void TfrmComJbzl::followMdiActivation()
{
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!frame || !frame->mdiArea())
        return;
    // Activated when it comes to the front from another child window; coming
    // back from a dialog (the area was without an active child meanwhile) is not.
    connect(frame->mdiArea(), &QMdiArea::subWindowActivated, this, [this, frame](QMdiSubWindow *active) {
        if (!active)
            return;
        const bool fromAnother = m_lastActive != frame;
        m_lastActive = active;
        if (active == frame && fromAnother && !m_closed)
            guarded([this] { FormActivate(); });
    });
}

void TfrmComJbzl::FormActivate()
{
    // The tool bars follow the main window's tool-bar menu check, which may have changed while
    // another window was in front.
    if (auto *frame = qobject_cast<app::TfrmComMain *>(mainWindow()))
        if (QAction *toolBar = frame->menuItem(QStringLiteral("mnuToolBar")))
            ControlBar1->setVisible(toolBar->isChecked());
    if (!MainDataSet)
        return;
    // If another window reran the dataset with a different query, the list is opened again with
    // its own.
    if (!MainDataSet->isActive() || MainDataSet->commandText() != OpenedCommandText) {
        OpenDataSet();
        return;
    }
    // The dataset is refreshed only when browsing with no unsent changes, so an edit in progress
    // is never thrown away.
    if (MainDataSet->state() == data::DataSetState::Browse && !MainDataSet->hasChanges()) {
        BusyCursor busy;
        MainDataSet->refresh();
        SetButton();
    }
}

// --- commands

void TfrmComJbzl::aNewExecute()
{
    LoadEditForm(QStringLiteral("I"));
}

void TfrmComJbzl::aModifyExecute()
{
    if (action(QStringLiteral("aModify"))->isEnabled())
        LoadEditForm(QStringLiteral("M"));
}

void TfrmComJbzl::LoadEditForm(const QString &mode)
{
    if (!EditForm)
        return;
    // The edit form is taken over and deleted after exec, so it is used once; a later call returns
    // at once unless EditForm has been set again.
    std::unique_ptr<QDialog> dialog(std::exchange(EditForm, nullptr));
    dialog->setProperty("EditMode", mode);
    dialog->exec();
    dialog.reset();
    SetButton();
}

// Hook for subclasses: datasets whose rows are deleted together with the main row; none by
// default.
QList<data::DataSet *> TfrmComJbzl::deleteWithRow()
{
    return {};
}

void TfrmComJbzl::aDelExecute()
{
    if (!MainDataSet || !MainDataSet->isActive() || MainDataSet->isEmpty())
        return;
    // The row is refused while DelCheckTables, matched by DelCheckWhere, still holds records that
    // use it; the warning names the refusal in the message box.
    if (m_data->IsInUse(*MainDataSet, DelCheckTables, DelCheckWhere)) {
        MessageBox::warning(this, labelText("已有明细资料,不能删除!"), labelText("资料删除"));
        return;
    }
    if (!confirmDelete(this))
        return;
    // The main dataset comes first in the list handed to applyDeleteOrPutBack, followed by the
    // subclass's datasets.
    QList<data::DataSet *> together{MainDataSet};
    together += deleteWithRow();
    MainDataSet->remove();
    // A delete the server refused comes back and is never sent again.
    applyDeleteOrPutBack(together);
    SetButton();
}

QString TfrmComJbzl::totalMessage(DBGrid *grid) const
{
    data::DataSet *ds = grid ? grid->dataSet() : nullptr;
    if (!ds || !ds->isActive())
        return QString();
    // An empty TotalFieldNames becomes ";" and means every shown numeric column is summed.
    // Otherwise a trailing ";" is added, so "qty;amount" becomes "QTY;AMOUNT;" and a field named
    // Amount is summed because "AMOUNT;" occurs in it.
    QString names = TotalFieldNames.toUpper();
    if (names.isEmpty())
        names = QStringLiteral(";");
    else if (!names.endsWith(QLatin1Char(';')))
        names += QLatin1Char(';');

    BusyCursor busy;
    FrozenDisplay frozen(ds);
    const data::Bookmark here = ds->bookmark();
    // Every row is fetched; larger packets for the walk to the end.
    const int packet = ds->packetRecords();
    // At least 5000 records per fetch for the walk to the last row; the caller's packet size comes
    // back even when the fetch throws.
    ds->setPacketRecords(std::max(packet, 5000));
    try {
        ds->last();
    } catch (...) {
        ds->setPacketRecords(packet);
        throw;
    }
    ds->setPacketRecords(packet);

    QString message = labelText("总记录数 : ") + QString::number(ds->recordCount());
    // An empty list has its count and nothing else.
    for (const GridColumn &column : ds->isEmpty() ? GridColumns() : grid->columns()) {
        const data::Field *f = ds->findField(column.fieldName);
        // Hidden columns, calculated fields and non-numeric fields are never summed.
        if (!column.isShown() || !f || f->isCalculated() || !f->isNumeric())
            continue;
        if (names != QLatin1String(";") && !names.contains(f->fieldName().toUpper() + QLatin1Char(';')))
            continue;
        double sum = 0;
        // Values that do not convert to a number count as zero.
        for (int row = 0; row < ds->recordCount(); ++row)
            sum += data::VarToFloatDef(ds->valueAt(row, *f));
        message += QStringLiteral("\r\n\r\n") + column.title + QStringLiteral(" : ") + f->formatValue(sum, true);
    }
    // A zero bookmark means none was taken, so the position is not restored in that case.
    if (here != 0 && ds->bookmarkValid(here))
        ds->gotoBookmark(here);
    return message;
}

void TfrmComJbzl::aTotalExecute()
{
    // Only while a grid of this form has the focus, on that grid's dataset.
    DBGrid *grid = nullptr;
    // Unlike focusedGrid there is no fallback to DBGrid1: with the focus outside this window's
    // grids, nothing is totalled.
    for (QWidget *w = QApplication::focusWidget(); w && !grid; w = w->parentWidget())
        if (auto *g = qobject_cast<DBGrid *>(w); g && isAncestorOf(g))
            grid = g;
    if (!grid)
        return;
    const QString message = totalMessage(grid);
    if (!message.isEmpty())
        MessageBox::information(this, message, labelText("资料统计"));
}

void TfrmComJbzl::aRefreshExecute()
{
    if (!MainDataSet || !MainDataSet->isActive())
        return;
    BusyCursor busy;
    MainDataSet->refresh();
}

void TfrmComJbzl::aSearchExecute()
{
    if (!MainDataSet)
        return;
    // With SearchWholeDataSet the main dataset is passed along as well; an empty condition means
    // the search was given up and the list stays as it is.
    const QString condition =
        FilterCondition(this, DBGrid1, SearchWholeDataSet ? MainDataSet : nullptr);
    if (condition.isEmpty())
        return;
    BusyCursor busy;
    // The condition replaces any earlier one rather than narrowing it, and the refresh rereads the
    // rows from the server.
    setServerFilter(*MainDataSet, condition);
    MainDataSet->refresh();
    MainDataSet->first();
    SetButton();
}

void TfrmComJbzl::aAllExecute()
{
    if (!MainDataSet)
        return;
    BusyCursor busy;
    // The search link's caption goes back to its no-search text along with the filter.
    labSearch->setText(NoSearchCaption());
    setServerFilter(*MainDataSet, QString());
    MainDataSet->refresh();
    SetButton();
}

void TfrmComJbzl::aSetColumnExecute()
{
    SetColumn(this, focusedGrid());
}

void TfrmComJbzl::aSetSortExecute()
{
    SetSort(this, DBGrid1);
}

void TfrmComJbzl::aPreviewExecute()
{
    // PreviewMode 1 previews the report and 0 prints it; LoadPrintForm reads it.
    PreviewMode = 1;
    LoadPrintForm();
}

void TfrmComJbzl::aPrintExecute()
{
    PreviewMode = 0;
    LoadPrintForm();
}

void TfrmComJbzl::LoadPrintForm()
{
    DBGrid *grid = focusedGrid();
    data::DataSet *ds = grid->dataSet();
    // A zero bookmark stands for no position, for example when the grid's dataset is closed.
    const data::Bookmark here = ds && ds->isActive() ? ds->bookmark() : 0;
    {
        // Esc in the preview must not close the list.
        ShortcutSuspension esc(*ActionList1, QStringLiteral("aExit"));
        FrozenDisplay frozen(ds);
        masters::LoadPrintForm(this, grid, ds, PreviewMode == 1);
    }
    if (here != 0 && ds->isActive() && ds->bookmarkValid(here))
        ds->gotoBookmark(here);
}

void TfrmComJbzl::aPrinterSetupExecute()
{
    PrinterSetup(this);
}

void TfrmComJbzl::aExitExecute()
{
    closeForm();
}

void TfrmComJbzl::closeForm()
{
    // Closing the MDI frame closes this widget with it, so closeEvent and FormClose still run.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

// --- keys, resize and close

bool TfrmComJbzl::eventFilter(QObject *watched, QEvent *event)
{
    // A click on either caption runs its action only while that action is enabled, and the release
    // is consumed in both cases.
    if (event->type() == QEvent::MouseButtonRelease && (watched == labSearch || watched == labSort)) {
        const char *name = watched == labSearch ? "aSearch" : "aSetSort";
        if (QAction *a = action(QString::fromLatin1(name)); a && a->isEnabled())
            a->trigger();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool TfrmComJbzl::FormKeyDown(QKeyEvent *event)
{
    // The keypad modifier is dropped, so keypad arrows and Delete count as plain keys while any
    // other modifier passes the key on.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    auto *grid = qobject_cast<DBGrid *>(QApplication::focusWidget());
    // Only a grid of this window that has the focus itself and is not editing a cell takes these
    // keys.
    if (!grid || !isAncestorOf(grid) || grid->isEditing() || mods != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Sideways through the columns instead of from cell to cell.
        grid->scrollSideways(event->key() == Qt::Key_Right ? 1 : -1);
        return true;
    case Qt::Key_Delete:
        // Delete goes through the action, so a denied or disabled delete does nothing, and the key
        // is consumed either way.
        if (QAction *del = action(QStringLiteral("aDel")); del && del->isEnabled())
            del->trigger();
        return true;
    default:
        return false;
    }
}

void TfrmComJbzl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TfrmComJbzl::FormResize() {}

void TfrmComJbzl::closeEvent(QCloseEvent *event)
{
    // m_closed makes FormClose run once even if close events arrive more than once; the destructor
    // also checks it to avoid giving the handlers back twice.
    if (!m_closed) {
        m_closed = true;
        guarded([this] { FormClose(); });
    }
    QWidget::closeEvent(event);
}

void TfrmComJbzl::FormClose()
{
    // Each grid's layout is offered for saving even when the window was never shown.
    for (DBGrid *grid : grids())
        OfferToSaveLayout(this, grid);
    if (!m_shown)
        return;
    // The handlers are only given back when FormShow ran, because before that nothing was
    // borrowed.
    giveBackEvents();
    if (MainDataSet) {
        MainDataSet->close();
        // The dataset is left closed and without a filter for the next window that uses it.
        setServerFilter(*MainDataSet, QString());
    }
}

} // namespace jxc::masters
