/*
 * Builds the rights screen from three grids kept in step with the group dataset. The constructor
 * fills sgMenu once from AppMenu. refreshMarks then marks the commands granted to the current
 * group and calls loadActions, which refills sgAction for the current sgMenu row and repaints both
 * grids. m_shownGroup records which group the marks belong to, so groupMoved rebuilds only when
 * the dataset's gName really changes. Every change goes through store as one statement list, and
 * the caller then reloads marks or actions from the tables rather than keeping its own edit.
 * Helpers such as clearRights and replaceRights build the bulk lists.
 */
#include "admin/TfrmPopedom.h"

#include "admin/GrantRules.h"
#include "admin/QueryRows.h"
#include "admin/TfrmPopedomCopy.h"
#include "app/FormRegistry.h"
#include "data/DataModule.h"
#include "data/SqlLiterals.h"
#include "masters/FormSupport.h"
#include "masters/TfrmComEdit.h"
#include "widgets/BusyCursor.h"
#include "widgets/DBGrid.h"
#include "widgets/MessageBox.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QSet>
#include <QTableWidget>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <memory>

namespace jxc::admin {

namespace {

const QString kCaption = QStringLiteral("权限分配");
const QColor kSubmenuColour(0xE8, 0xF0, 0xF8);
const QColor kGrey(0x80, 0x80, 0x80);

// Every group, command, action and form name spliced into SQL text in this file passes through q.
QString q(const QString &text)
{
    return data::QuotedStr(text);
}

// A cell that was never filled has no item; it reads as an empty string, so comparing it with
// kMarked or kSubmenu simply fails instead of touching a null item.
QString cellText(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

// An existing item is reused, so only its text changes and its colours stay until paintRows sets
// them again; a new item is created only on first fill, and the grid then owns it.
void setCell(QTableWidget *grid, int row, int column, const QString &text)
{
    if (QTableWidgetItem *item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

// Column 0 holds the mark and column 1 the caption; columns from shown onward carry keys and are
// hidden. For example, shown = 2 hides mName in sgMenu and both aName and fName in sgAction. Tab
// navigation is off, so Tab moves the focus out of the grid.
QTableWidget *stringGrid(QWidget *parent, const QString &name, const QStringList &headers, int shown)
{
    auto *grid = new QTableWidget(0, int(headers.size()), parent);
    grid->setObjectName(name);
    grid->setAccessibleName(name == QLatin1String("sgMenu") ? QStringLiteral("项目") : QStringLiteral("功能"));
    grid->setHorizontalHeaderLabels(headers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->setColumnWidth(0, 40);
    grid->setColumnWidth(1, 200);
    for (int c = shown; c < headers.size(); ++c)
        grid->setColumnHidden(c, true);
    grid->setTabKeyNavigation(false);
    return grid;
}

} // namespace

// The mark column has three states, compared as exact strings: kMarked means granted, kSubmenu
// means a parent row that can never be toggled, and empty means not granted.
const QString TfrmPopedom::kMarked = QStringLiteral("  V");
const QString TfrmPopedom::kSubmenu = QStringLiteral("  -");

// Each name here needs an entry in the handler hash built in buildActions, which is looked up by
// the same name.
QList<ActionConfig> TfrmPopedom::actionTable()
{
    return {
        {QStringLiteral("aNew"), QStringLiteral("增加(&A)"), QKeySequence(Qt::Key_F2)},
        {QStringLiteral("aModify"), QStringLiteral("修改(&M)"), QKeySequence(Qt::Key_F3)},
        {QStringLiteral("aDel"), QStringLiteral("删除(&D)"), QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {QStringLiteral("aAll"), QStringLiteral("分配所有功能(&L)")},
        {QStringLiteral("aCopy"), QStringLiteral("权限复制(&C)")},
        {QStringLiteral("aClear"), QStringLiteral("权限取消(&E)")},
        {QStringLiteral("aSelect"), QStringLiteral("选中(&S)")},
        {QStringLiteral("aExit"), QStringLiteral("返回(&X)"), QKeySequence(Qt::Key_Escape)},
    };
}

// The busy cursor lasts for the whole construction, including the first queries.
TfrmPopedom::TfrmPopedom(const app::FormContext &context) : QWidget(context.parent), m_data(context.data)
{
    BusyCursor busy;
    setWindowTitle(kCaption);
    setAccessibleName(kCaption);
    buildActions();

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("用户组别"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setRowSelect(true);
    sgMenu = stringGrid(this, QStringLiteral("sgMenu"), {QStringLiteral("选中"), QStringLiteral("项目"), QStringLiteral("mName")}, 2);
    sgAction = stringGrid(this, QStringLiteral("sgAction"),
                          {QStringLiteral("选中"), QStringLiteral("功能"), QStringLiteral("aName"), QStringLiteral("fName")}, 2);
    sgMenu->setColumnWidth(1, 260);
    sgAction->setColumnWidth(1, 140);

    auto *body = new QHBoxLayout;
    body->addWidget(DBGrid1, 1);
    body->addWidget(sgMenu, 3);
    body->addWidget(sgAction, 2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar1);
    layout->addLayout(body, 1);

    // A double-click, and Enter, Space or Delete through eventFilter, all reach toggle inside
    // masters::guarded.
    for (QTableWidget *grid : {sgMenu, sgAction}) {
        grid->installEventFilter(this);
        connect(grid, &QTableWidget::cellDoubleClicked, this, [this, grid] { masters::guarded([&] { toggle(grid); }); });
    }
    // Moving between columns of the same row does not requery the actions; only a change of row
    // does.
    connect(sgMenu, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous)
            masters::guarded([this] { loadActions(); });
    });

    // In catalogue mode, or without data, the widgets exist but nothing is queried. m_groups stays
    // null, so currentGroup returns an empty string and every toggle does nothing.
    if (context.forCatalogue || !m_data)
        return;
    data::DataSource &groups = m_data->dataSource(QStringLiteral("AppUserGroup"));
    m_groups = &groups;
    // The dataset is opened if needed, because currentGroup reads gName only from an active
    // dataset.
    if (groups.dataSet() && !groups.dataSet()->isActive())
        groups.dataSet()->open();
    DBGrid1->setDataSource(&groups);
    GridColumn column;
    column.fieldName = QStringLiteral("gName");
    column.title = QStringLiteral("用户组别");
    column.width = 140;
    DBGrid1->setColumns({column});
    // Both signals lead to groupMoved, which ignores any notification after which the current
    // group is still the one shown.
    connect(&groups, &data::DataSource::dataChanged, this, [this] { groupMoved(); });
    connect(&groups, &data::DataSource::stateChanged, this, [this] { groupMoved(); });
    // fillMenuGrid must run before refreshMarks, which only marks rows that already exist.
    // Selecting row 0 there also fires currentCellChanged, so loadActions runs once early with no
    // group shown.
    fillMenuGrid();
    refreshMarks();
    SetButton();
}

TfrmPopedom::~TfrmPopedom()
{
    // Detach from the shared group dataset.
    if (DBGrid1)
        DBGrid1->setDataSource(nullptr);
}

void TfrmPopedom::buildActions()
{
    ActionList1 = new ActionList(this);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setAccessibleName(QStringLiteral("工具栏"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const QHash<QString, std::function<void()>> handlers{
        {QStringLiteral("aNew"), [this] { aNewExecute(); }},
        {QStringLiteral("aModify"), [this] { aModifyExecute(); }},
        {QStringLiteral("aDel"), [this] { aDelExecute(); }},
        {QStringLiteral("aAll"), [this] { aAllExecute(); }},
        {QStringLiteral("aCopy"), [this] { aCopyExecute(); }},
        {QStringLiteral("aClear"), [this] { aClearExecute(); }},
        {QStringLiteral("aSelect"), [this] { aSelectExecute(); }},
        {QStringLiteral("aExit"), [this] {
             // aExit closes the enclosing MDI sub-window when there is one, otherwise the widget
             // itself.
             if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
                 frame->close();
             else
                 close();
         }},
    };
    for (const ActionConfig &config : actionTable()) {
        QAction *a = ActionList1->add(config);
        ToolBar1->addAction(a);
        const std::function<void()> run = handlers.value(config.name);
        // run is captured by value, so each action keeps its own handler after the hash goes out
        // of scope.
        connect(a, &QAction::triggered, this, [run] { masters::guarded(run); });
    }
}

QAction *TfrmPopedom::action(const QString &name) const
{
    return ActionList1->action(name);
}

// Returns empty when there is no dataset, when it is closed, or when it has no rows. The empty
// string serves as "no group" for SetButton, toggle and the bulk actions.
QString TfrmPopedom::currentGroup() const
{
    data::DataSet *ds = m_groups ? m_groups->dataSet() : nullptr;
    if (!ds || !ds->isActive() || ds->isEmpty())
        return {};
    return ds->fieldByName(QStringLiteral("gName")).asString();
}

void TfrmPopedom::SetButton()
{
    // aNew, aSelect and aExit stay enabled; only the five actions that need a group follow whether
    // one is current.
    const bool any = !currentGroup().isEmpty();
    for (const char *name : {"aModify", "aDel", "aAll", "aCopy", "aClear"})
        ActionList1->setEnabled(QString::fromLatin1(name), any);
}

void TfrmPopedom::groupMoved()
{
    if (currentGroup() == m_shownGroup)
        return;
    masters::guarded([this] {
        refreshMarks();
        SetButton();
    });
}

// Fields are read by position in the list passed to queryRows: 0 is mIsParent, 1 mName, 2 mCaption
// and 3 mLevel. The caption is indented by four spaces per level, so mLevel 2 gives eight leading
// spaces. Parent rows get kSubmenu, which refreshMarks never overwrites.
void TfrmPopedom::fillMenuGrid()
{
    const QList<QueryRow> rows =
        queryRows(*m_data, QStringLiteral("select mIsParent, mName, mCaption, mLevel,mIndex from AppMenu order by mIndex"),
                  {QStringLiteral("mIsParent"), QStringLiteral("mName"), QStringLiteral("mCaption"), QStringLiteral("mLevel")});
    sgMenu->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QueryRow &row = rows[r];
        setCell(sgMenu, r, MenuMark, row.value(0).toBool() ? kSubmenu : QString());
        setCell(sgMenu, r, MenuCaption, QString(4 * row.value(3).toInt(), QLatin1Char(' ')) + row.value(2).toString());
        setCell(sgMenu, r, MenuName, row.value(1).toString());
    }
    if (!rows.isEmpty())
        sgMenu->setCurrentCell(0, MenuCaption);
}

void TfrmPopedom::refreshMarks()
{
    m_shownGroup = currentGroup();
    QSet<QString> granted;
    // Names are compared in upper case, so a grant stored as "mnuUser" still marks the row whose
    // mName is "MNUUSER".
    for (const QString &name : queryTexts(*m_data, QStringLiteral("select mName from AppGroupMenu where gName = %1")
                                                        .arg(q(m_shownGroup))))
        granted.insert(name.toUpper());
    for (int r = 0; r < sgMenu->rowCount(); ++r) {
        if (cellText(sgMenu, r, MenuMark) == kSubmenu)
            continue;
        setCell(sgMenu, r, MenuMark, granted.contains(cellText(sgMenu, r, MenuName).toUpper()) ? kMarked : QString());
    }
    // The actions are reloaded last, because their marks depend on whether the current command has
    // just been marked.
    loadActions();
}

// AppGroupAction rows are withholdings. An action is shown marked only when the group has the
// command and no withholding matches it. Keys take the form "ANAME|FNAME" in upper case, for
// example aName "aNew" with fName "TfrmUser" gives "ANEW|TFRMUSER". m_actionsOf records which
// sgMenu row these actions belong to.
void TfrmPopedom::loadActions()
{
    const int row = sgMenu->currentRow();
    m_actionsOf = row;
    const QString command = row >= 0 ? cellText(sgMenu, row, MenuName) : QString();
    m_groupHasCommand = row >= 0 && cellText(sgMenu, row, MenuMark) == kMarked;
    const QList<QueryRow> actions = command.isEmpty()
        ? QList<QueryRow>()
        : queryRows(*m_data, QStringLiteral("select fName, aName, aCaption,aIndex from AppAction where mName = %1"
                                            "order by aIndex")
                                 .arg(q(command)),
                             {QStringLiteral("fName"), QStringLiteral("aName"), QStringLiteral("aCaption")});
    QSet<QString> withheld;
    if (!command.isEmpty())
        for (const QueryRow &w : queryRows(*m_data, QStringLiteral("select * from AppGroupAction where gName = %1 and "
                                                                   "mName = %2")
                                                        .arg(q(m_shownGroup), q(command)),
                                                    {QStringLiteral("aName"), QStringLiteral("fName")}))
            withheld.insert((w.value(0).toString() + QLatin1Char('|') + w.value(1).toString()).toUpper());
    // The grid keeps at least one row, blanked when the command has no actions, so
    // setCurrentCell(0, …) stays valid. The blank row has an empty ActionName, which toggleAction
    // ignores.
    sgAction->setRowCount(std::max<int>(1, int(actions.size())));
    if (actions.isEmpty())
        for (int c = 0; c < sgAction->columnCount(); ++c)
            setCell(sgAction, 0, c, QString());
    for (int r = 0; r < actions.size(); ++r) {
        const QueryRow &a = actions[r];
        const QString key = (a.value(1).toString() + QLatin1Char('|') + a.value(0).toString()).toUpper();
        setCell(sgAction, r, ActionMark, m_groupHasCommand && !withheld.contains(key) ? kMarked : QString());
        setCell(sgAction, r, ActionCaption, a.value(2).toString());
        setCell(sgAction, r, ActionName, a.value(1).toString());
        setCell(sgAction, r, ActionForm, a.value(0).toString());
    }
    // The current row is kept if it is still in range, otherwise the cursor moves to row 0.
    if (sgAction->currentRow() < 0 || sgAction->currentRow() >= sgAction->rowCount())
        sgAction->setCurrentCell(0, ActionCaption);
    paintRows();
}

void TfrmPopedom::paintRows()
{
    // Colours on sgMenu: submenu rows get a fixed tint, granted rows the palette's tooltip base,
    // and the rest white. Action text turns grey whenever the group lacks the command, whatever
    // the action marks say.
    const QColor granted = palette().color(QPalette::ToolTipBase);
    for (int r = 0; r < sgMenu->rowCount(); ++r) {
        const QString mark = cellText(sgMenu, r, MenuMark);
        const QColor colour = mark == kSubmenu ? kSubmenuColour : mark == kMarked ? granted : QColor(Qt::white);
        for (int c = 0; c < sgMenu->columnCount(); ++c)
            if (QTableWidgetItem *item = sgMenu->item(r, c))
                item->setBackground(colour);
    }
    for (int r = 0; r < sgAction->rowCount(); ++r) {
        const bool marked = cellText(sgAction, r, ActionMark) == kMarked;
        for (int c = 0; c < sgAction->columnCount(); ++c)
            if (QTableWidgetItem *item = sgAction->item(r, c)) {
                item->setBackground(marked ? granted : QColor(Qt::white));
                item->setForeground(m_groupHasCommand ? QColor(Qt::black) : kGrey);
            }
    }
}

// The four toggle keys are consumed (the filter returns true), so the grid does not also handle
// them.
bool TfrmPopedom::eventFilter(QObject *watched, QEvent *event)
{
    auto *grid = qobject_cast<QTableWidget *>(watched);
    if (grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_Delete) {
            masters::guarded([&] { toggle(grid); });
            return true;
        }
    }
    // The grid that has the focus shows its header in grey.
    if (grid && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        grid->horizontalHeader()->setStyleSheet(event->type() == QEvent::FocusIn
                                                    ? QStringLiteral("QHeaderView::section { background: #c0c0c0; }")
                                                    : QString());
    return QWidget::eventFilter(watched, event);
}

// Toggles whichever grid has the focus; if neither has it, nothing happens.
void TfrmPopedom::aSelectExecute()
{
    if (sgAction->hasFocus())
        toggle(sgAction);
    else if (sgMenu->hasFocus())
        toggle(sgMenu);
}

void TfrmPopedom::toggle(QTableWidget *grid)
{
    if (currentGroup().isEmpty())
        return;
    if (grid == sgMenu && sgMenu->currentRow() >= 0)
        toggleCommand(sgMenu->currentRow());
    else if (grid == sgAction && sgAction->currentRow() >= 0)
        toggleAction(sgAction->currentRow());
}

// On failure the marks are rebuilt and the exception is rethrown, so the caller's later steps are
// skipped and the exception reaches the masters::guarded wrapper. When the method returns, it
// returns true.
bool TfrmPopedom::store(const QStringList &statements)
{
    try {
        executeAll(*m_data, statements);
    } catch (...) {
        refreshMarks();
        throw;
    }
    return true;
}

// The delete always comes first, so a grant never leaves a duplicate row. On a grant, the
// statements from ownWithholdingsFor follow in the same call. marked is the new state, true when
// the row is not marked yet.
void TfrmPopedom::toggleCommand(int row)
{
    if (cellText(sgMenu, row, MenuMark) == kSubmenu)
        return;
    const QString group = currentGroup(), command = cellText(sgMenu, row, MenuName);
    if (!mayGrantCommand(*m_data, command)) {
        MessageBox::warning(this, QStringLiteral("没有此权限, 不能分配!"), kCaption);
        return;
    }
    const bool marked = cellText(sgMenu, row, MenuMark) != kMarked;
    QStringList statements{QStringLiteral("delete from AppGroupMenu where gName = %1 and mName = %2").arg(q(group), q(command))};
    if (marked) {
        statements << QStringLiteral("insert into AppGroupMenu (gName, mName) values (%1,%2)").arg(q(group), q(command));
        statements << ownWithholdingsFor(*m_data, group);
    }
    store(statements);
    // The mark is set only after store succeeds; loadActions then recomputes the action marks
    // using the new m_groupHasCommand.
    setCell(sgMenu, row, MenuMark, marked ? kMarked : QString());
    loadActions();
}

void TfrmPopedom::toggleAction(int row)
{
    // The command is taken from m_actionsOf, the row sgAction was loaded for, rather than from
    // sgMenu's current row.
    const QString command = m_actionsOf >= 0 ? cellText(sgMenu, m_actionsOf, MenuName) : QString();
    const QString actionName = cellText(sgAction, row, ActionName), form = cellText(sgAction, row, ActionForm);
    if (command.isEmpty() || actionName.isEmpty())
        return;
    if (!mayGrantAction(*m_data, command, actionName, form)) {
        MessageBox::warning(this, QStringLiteral("没有此权限, 不能分配!"), kCaption);
        return;
    }
    const QString group = currentGroup();
    // marked is the new state. Granting only deletes the withholding row; withdrawing deletes and
    // then inserts one. For example, unmarking aNew leaves exactly one AppGroupAction row for it.
    const bool marked = cellText(sgAction, row, ActionMark) != kMarked;
    QStringList statements{QStringLiteral("delete from AppGroupAction where gName = %1 and mName = %2 and "
                                          "aName = %3 and fName = %4")
                               .arg(q(group), q(command), q(actionName), q(form))};
    if (!marked)
        statements << QStringLiteral("insert into AppGroupAction (gName, mName, aName, fName) values (%1,%2,%3,%4)")
                          .arg(q(group), q(command), q(actionName), q(form));
    store(statements);
    loadActions();
    // Puts the cursor back on the toggled row after the reload.
    if (row < sgAction->rowCount())
        sgAction->setCurrentCell(row, ActionCaption);
}

void TfrmPopedom::aAllExecute()
{
    const QString group = currentGroup();
    if (group.isEmpty())
        return;
    if (MessageBox::question(this, QStringLiteral("确定分配所有功能给'%1'吗?").arg(group), kCaption,
                             MessageBox::Yes | MessageBox::No, MessageBox::No)
        != MessageBox::Yes)
        return;
    BusyCursor busy;
    // For the administrator, every non-parent command in AppMenu is inserted after clearing the
    // group, and no withholdings are stored.
    if (masters::currentUserIsAdministrator()) {
        QStringList statements = clearRights(group);
        statements << QStringLiteral("insert into AppGroupMenu (gName, mName) select %1, mName from AppMenu Where not mIsParent")
                          .arg(q(group));
        store(statements);
    } else {
        // Another user grants his own group's commands, with its withholdings; both are read
        // before the group is cleared, so that his own group keeps them too.
        const QString own = ownGroup(*m_data);
        store(replaceRights(group, groupCommands(*m_data, own), groupWithholdings(*m_data, own)));
    }
    // The marks are rebuilt from the tables before the message box, so the screen shows the stored
    // result.
    refreshMarks();
    MessageBox::information(this, QStringLiteral("已把所有功能分配给'%1'!").arg(group), kCaption);
}

void TfrmPopedom::aClearExecute()
{
    const QString group = currentGroup();
    if (group.isEmpty())
        return;
    if (MessageBox::question(this, QStringLiteral("确定取消已分配给'%1'的所有功能吗?").arg(group), kCaption,
                             MessageBox::Yes | MessageBox::No, MessageBox::No)
        != MessageBox::Yes)
        return;
    // clearRights supplies the statements; this delete and any insert run as a single store call.
    store(clearRights(group));
    refreshMarks();
    MessageBox::information(this, QStringLiteral("已取消分配给'%1'的所有功能!").arg(group), kCaption);
}

void TfrmPopedom::aCopyExecute()
{
    const QString target = currentGroup();
    if (target.isEmpty())
        return;
    TfrmPopedomCopy dialog(*m_data, target, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString source = dialog.source();
    BusyCursor busy;
    QStringList commands = groupCommands(*m_data, source);
    QList<Withholding> withholdings = groupWithholdings(*m_data, source);
    if (!masters::currentUserIsAdministrator()) {
        // Only the commands the user may grant; his own withholdings are added, the
        // source's kept (they only restrict).
        const QString own = ownGroup(*m_data);
        const QStringList mine = groupCommands(*m_data, own);
        // Commands outside the user's own group are dropped, compared ignoring case.
        commands.removeIf([&mine](const QString &c) { return !mine.contains(c, Qt::CaseInsensitive); });
        withholdings += groupWithholdings(*m_data, own);
    }
    store(replaceRights(target, commands, withholdings));
    refreshMarks();
    MessageBox::information(this, QStringLiteral("已从'%1'复制权限到'%2'!").arg(source, target), kCaption);
}

// mode is set as the editor's EditMode property: "A" for a new group, "M" for the current one. If
// the registry returns something other than a TfrmComEdit, unique_ptr deletes it on return.
void TfrmPopedom::openGroupEditor(const QString &mode)
{
    app::FormContext context;
    context.parent = this;
    context.data = m_data;
    std::unique_ptr<QWidget> dialog(app::FormRegistry::instance().create(QStringLiteral("TfrmUserGroupEdit"), context));
    auto *edit = qobject_cast<masters::TfrmComEdit *>(dialog.get());
    if (!edit)
        return;
    edit->setProperty("EditMode", mode);
    edit->exec();
    // The editor is destroyed before the rebuild, then the marks and buttons are recomputed,
    // because the group list may have changed.
    dialog.reset();
    refreshMarks();
    SetButton();
}

void TfrmPopedom::aNewExecute()
{
    openGroupEditor(QStringLiteral("A"));
}

void TfrmPopedom::aModifyExecute()
{
    if (!currentGroup().isEmpty())
        openGroupEditor(QStringLiteral("M"));
}

void TfrmPopedom::aDelExecute()
{
    const QString group = currentGroup();
    if (group.isEmpty())
        return;
    if (MessageBox::question(this, QStringLiteral("确定要删除此用户组别吗?"), QStringLiteral("资料删除"),
                             MessageBox::Yes | MessageBox::No, MessageBox::No)
        != MessageBox::Yes)
        return;
    // A group with users stays; else its rights and desktop go with it, in one transaction.
    if (m_data->RecordExists(QStringLiteral("select * from AppUser where gName = %1").arg(q(group)))) {
        MessageBox::warning(this, QStringLiteral("已有明细资料,不能删除!"), QStringLiteral("资料删除"));
        return;
    }
    QStringList statements = clearRights(group);
    statements << QStringLiteral("delete from AppGroupDesktop where gName = %1").arg(q(group))
               << QStringLiteral("delete from AppGroupDesktopClass where gName = %1").arg(q(group))
               << QStringLiteral("delete from AppUserGroup where gName = %1").arg(q(group));
    store(statements);
    // The dataset is reopened so the deleted group leaves DBGrid1 and refreshMarks picks up the
    // new current group.
    if (data::DataSet *ds = m_groups ? m_groups->dataSet() : nullptr) {
        ds->close();
        ds->open();
    }
    refreshMarks();
    SetButton();
}

} // namespace jxc::admin

JXC_REGISTER_FORMS(adminPopedom)
{
    using namespace jxc;
    // Registers the factory under "TfrmPopedom", which passes the whole FormContext to the
    // constructor.
    app::FormRegistry::instance().add<admin::TfrmPopedom>(
        QStringLiteral("TfrmPopedom"), [](const app::FormContext &c) { return new admin::TfrmPopedom(c); });
}
