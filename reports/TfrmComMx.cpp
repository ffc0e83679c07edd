/*
 * Implements the shared detail-report dialog: menus, two toolbars, a title, a strip of parameter
 * labels, the grid and a strip of totals. showEvent runs FormShow once. FormShow takes the grid's
 * dataset as MainDataSet, saves its events and applies saved column layouts. It then calls
 * IniRecord, which reopens the data, describes its fields, computes totals and sets the buttons.
 * Search, show-all, preview, print and export all work on the grid's dataset. Closing through
 * either closeEvent or done restores the events, closes the dataset and clears its server filter
 * exactly once.
 */
#include "reports/TfrmComMx.h"

#include "app/CurrentUser.h"
#include "app/ToolCommands.h"
#include "data/DataModule.h"
#include "data/DataSet.h"
#include "documents/ViewDocument.h"
#include "masters/FormSupport.h"
#include "masters/FormTools.h"
#include "printing/Export.h"
#include "reports/TDataBb.h"
#include "widgets/BusyCursor.h"
#include "widgets/Components.h"
#include "widgets/DBGrid.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace jxc::reports {

namespace {

// Dynamic property that marks a total label with the field it sums; computeTotals and the export
// find those labels by it.
const char *const kTotalField = "totalField";

QToolButton *toolButton(QToolBar *bar, QAction *action, const QString &caption)
{
    auto *b = new QToolButton(bar);
    // The button name follows the action, so aPreview gives btnPreview.
    b->setObjectName(QStringLiteral("btn") + action->objectName().mid(1));
    b->setText(caption);
    b->setAccessibleName(caption.trimmed());
    b->setToolTip(action->text().remove(QLatin1Char('&')));
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    // The button mirrors the action's enabled state now and on every later change, so SetButton
    // only has to touch the actions.
    b->setEnabled(action->isEnabled());
    QObject::connect(b, &QToolButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, b, [action, b] { b->setEnabled(action->isEnabled()); });
    bar->addWidget(b);
    return b;
}

} // namespace

QList<ActionConfig> TfrmComMx::actionTable()
{
    return {
        {QStringLiteral("aPreview"), QStringLiteral("打印预览(&V)")},
        {QStringLiteral("aPrint"), QStringLiteral("打印(&P)"), QKeySequence(Qt::CTRL | Qt::Key_P)},
        {QStringLiteral("aExport"), QStringLiteral("导出(&E)"), QKeySequence(Qt::CTRL | Qt::Key_E)},
        {QStringLiteral("aExit"), QStringLiteral("返回(&X)"), QKeySequence(Qt::Key_Escape)},
        {QStringLiteral("aSetColumn"), QStringLiteral("栏目布局(&O)"), QKeySequence(Qt::CTRL | Qt::Key_O)},
        {QStringLiteral("aSetSort"), QStringLiteral("数据排序(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S)},
        {QStringLiteral("aSearch"), QStringLiteral("查找(&F)"), QKeySequence(Qt::Key_F3)},
        {QStringLiteral("aAll"), QStringLiteral("全部(&L)"), QKeySequence(Qt::CTRL | Qt::Key_A)},
        {QStringLiteral("aCalendar"), QStringLiteral("万年历(&C)")},
        {QStringLiteral("aCalculator"), QStringLiteral("计算器(&A)"), QKeySequence(Qt::Key_F11)},
        {QStringLiteral("aDj"), QStringLiteral("查看单据(&E)"), QKeySequence(Qt::Key_Return)},
    };
}

TfrmComMx::TfrmComMx(const app::FormContext &context)
    : QDialog(context.parent), m_data(context.data), m_dataFolder(context.dataFolder)
{
    setWindowTitle(QStringLiteral("明细"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Range is read from the context's range dialog in the base constructor, so it is already set
    // when a subclass constructor runs.
    Range = rangeOf(context.rangeDialog);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(14);
    setFont(f);
    resize(900, 600);

    buildActions();
    buildMenus();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The menu bar goes in the layout's menu-bar slot rather than in a row, so it sits above
    // everything else.
    layout->setMenuBar(MainMenu1);
    buildToolBars();
    auto *bars = new QHBoxLayout;
    bars->addWidget(ToolBar1);
    bars->addStretch(1);
    bars->addWidget(ToolBar2); // 返回 at the right end
    layout->addLayout(bars);

    // The literal "Title" is a marker: FormShow replaces it with the spaced window title unless
    // other text has been set.
    Label1 = new QLabel(QStringLiteral("Title"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont title(QStringLiteral("楷体_GB2312"));
    title.setPixelSize(30);
    title.setBold(true);
    Label1->setFont(title);
    Label1->setStyleSheet(QStringLiteral("color: navy;"));
    layout->addWidget(Label1);

    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    m_parameters = new QHBoxLayout(Panel3);
    m_parameters->setContentsMargins(8, 2, 8, 2);
    layout->addWidget(Panel3);
    addParameter(QStringLiteral("编号:"), false, QStringLiteral("labBhCaption"));

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setRowSelect(true);
    DBGrid1->setReadOnly(true);
    DBGrid1->setArrowsScrollSideways(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(DBGrid1, 1);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    m_totals = new QHBoxLayout(Panel2);
    m_totals->setContentsMargins(8, 2, 8, 2);
    auto *sum = new QLabel(QStringLiteral("合计"), Panel2);
    sum->setObjectName(QStringLiteral("labHj"));
    sum->setAccessibleName(sum->text());
    m_totals->addWidget(sum);
    // The stretch stays last; addTotal inserts each caption and value before it.
    m_totals->addStretch(1);
    layout->addWidget(Panel2);

    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        // A double-click goes through aDj only while aDj is enabled, so it respects SetButton's
        // tag and empty-data checks.
        if (QAction *a = action(QStringLiteral("aDj")); a && a->isEnabled())
            a->trigger();
    });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    new masters::KeyPreview(this, [this](QKeyEvent *e) { return FormKeyDown(e); });
}

TfrmComMx::~TfrmComMx() = default;

TDataBb &TfrmComMx::reportData() const
{
    // Built on first use per data module and shared by every report of that module.
    return TDataBb::of(*m_data);
}

void TfrmComMx::buildActions()
{
    ActionList1 = new ActionList(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    for (const ActionConfig &config : actionTable())
        ActionList1->add(config);
    // Both Return and keypad Enter open the current row's document.
    action(QStringLiteral("aDj"))->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // Ctrl+F is a second search key. It does not go through the action, so it checks that the
    // action is enabled itself.
    auto *find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    connect(find, &QShortcut::activated, this, [this] {
        if (QAction *a = action(QStringLiteral("aSearch")); a && a->isEnabled())
            a->trigger();
    });
    using Op = void (TfrmComMx::*)();
    const std::pair<const char *, Op> handlers[] = {
        {"aPreview", &TfrmComMx::aPreviewExecute}, {"aPrint", &TfrmComMx::aPrintExecute},
        {"aSearch", &TfrmComMx::aSearchExecute},   {"aAll", &TfrmComMx::aAllExecute},
        {"aDj", &TfrmComMx::aDjExecute},      {"aExport", &TfrmComMx::aExportExecute},
    };
    // Each handler runs inside masters::guarded; the member pointer is copied into each lambda so
    // it outlives the local table.
    for (const auto &[name, op] : handlers)
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this,
                [this, op = op] { masters::guarded([&] { (this->*op)(); }); });
    connect(action(QStringLiteral("aExit")), &QAction::triggered, this, &QDialog::reject);
    connect(action(QStringLiteral("aSetColumn")), &QAction::triggered, this,
            [this] { masters::guarded([this] { masters::SetColumn(this, DBGrid1); }); });
    connect(action(QStringLiteral("aSetSort")), &QAction::triggered, this,
            [this] { masters::guarded([this] { masters::SetSort(this, DBGrid1); }); });
    // Calendar and calculator run the named tool commands on this dialog's window; an unknown
    // command name does nothing.
    auto tool = [this](const char *command) {
        if (const app::ToolCommand *c = app::findToolCommand(QString::fromLatin1(command)))
            (*c)(window());
    };
    connect(action(QStringLiteral("aCalendar")), &QAction::triggered, this, [tool] { tool("mnuCalendar"); });
    connect(action(QStringLiteral("aCalculator")), &QAction::triggered, this, [tool] { tool("mnuCalculator"); });
}

QAction *TfrmComMx::action(const QString &name) const
{
    return ActionList1 ? ActionList1->action(name) : nullptr;
}

void TfrmComMx::buildMenus()
{
    auto a = [this](const char *name) { return action(QString::fromLatin1(name)); };
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setNativeMenuBar(false);
    QMenu *file = MainMenu1->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("mnuFile"));
    file->addActions({a("aSearch"), a("aAll")});
    file->addSeparator();
    file->addActions({a("aPreview"), a("aPrint"), a("aExport")});
    file->addSeparator();
    file->addAction(a("aExit"));
    QMenu *edit = MainMenu1->addMenu(QStringLiteral("编辑(&E)"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    edit->addAction(a("aDj"));
    edit->addSeparator();
    edit->addActions({a("aSetColumn"), a("aSetSort")});
    edit->addSeparator();
    edit->addActions({a("aSearch"), a("aAll")});
    QMenu *tools = MainMenu1->addMenu(QStringLiteral("工具(&T)"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    tools->addActions({a("aCalendar"), a("aCalculator")});
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(a("aDj"));
    PopupMenu1->addSeparator();
    PopupMenu1->addActions({a("aSetColumn"), a("aSetSort"), a("aSearch"), a("aAll")});
}

void TfrmComMx::buildToolBars()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const std::pair<const char *, const char *> buttons[] = {
        {"aPreview", " 预览 "}, {"aPrint", " 打印 "},  {"aExport", " 导出 "}, {"aSetColumn", " 栏目 "},
        {"aSetSort", " 排序 "}, {"aSearch", " 查找 "}, {"aAll", " 全部 "},
    };
    for (const auto &[name, caption] : buttons)
        toolButton(ToolBar1, action(QString::fromLatin1(name)), QString::fromUtf8(caption));
    ToolBar2 = new QToolBar(this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolButton(ToolBar2, action(QStringLiteral("aExit")), QStringLiteral(" 返回 "));
}

QLabel *TfrmComMx::addParameter(const QString &text, bool valueBox, const QString &name)
{
    auto *l = new QLabel(text, Panel3);
    l->setObjectName(name);
    l->setAccessibleName(text);
    if (valueBox) {
        // A value box: underlined, on the strip's own colour.
        components::setTag(l, 1);
        l->setStyleSheet(QStringLiteral("border-bottom: 1px solid black; padding: 0 4px;"));
        l->setMinimumWidth(80);
    }
    m_parameters->addWidget(l);
    return l;
}

QLabel *TfrmComMx::addTotal(const QString &caption, const QString &fieldName)
{
    // count() - 1 is the stretch's index. The caption goes just before the stretch and the value
    // just after the caption, so totals appear in call order.
    const int at = m_totals->count() - 1; // before the stretch
    auto *c = new QLabel(caption, Panel2);
    c->setAccessibleName(caption);
    m_totals->insertWidget(at, c);
    auto *l = new QLabel(Panel2);
    l->setObjectName(QStringLiteral("lab") + fieldName);
    l->setProperty(kTotalField, fieldName);
    l->setAccessibleName(caption);
    l->setMinimumWidth(100);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setStyleSheet(QStringLiteral("border-bottom: 1px solid black; padding: 0 4px;"));
    m_totals->insertWidget(at + 1, l);
    return l;
}

// Puts two spaces after each character and trims the end, so "明细" becomes "明  细".
QString TfrmComMx::spacedTitle(const QString &caption)
{
    QString out;
    for (QChar c : caption)
        out += c + QStringLiteral("  ");
    return out.trimmed();
}

// --- show

void TfrmComMx::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Setup runs on the first show only; the busy cursor covers opening the data.
    if (m_shown)
        return;
    m_shown = true;
    BusyCursor busy;
    masters::guarded([this] { FormShow(); });
}

void TfrmComMx::FormShow()
{
    setAccessibleName(windowTitle());
    // Without a dataset on the grid, the form stays empty and no events are saved.
    MainDataSet = DBGrid1->dataSet();
    if (!MainDataSet)
        return;
    // The events are saved here so that formClose can put them back as they were before this form.
    SavedEvents = data::SaveDataSetEvents(*MainDataSet);
    DBGrid1->setAccessibleName(windowTitle());
    // Every grid, not only DBGrid1, gets centred titles before its saved layout is applied.
    for (DBGrid *grid : findChildren<DBGrid *>()) {
        GridColumns columns = grid->columns();
        for (GridColumn &c : columns)
            c.titleAlignment = Qt::AlignCenter;
        grid->setColumns(columns);
        masters::ApplySavedLayout(this, grid);
    }
    if (Label1->text() == QStringLiteral("Title"))
        Label1->setText(spacedTitle(windowTitle()));
    Label1->setAccessibleName(windowTitle());
    // Any filter left on the report dataset is cleared before the first open.
    masters::setServerFilter(*MainDataSet, QString());
    IniRecord();
    DBGrid1->setFocus();
}

void TfrmComMx::IniRecord()
{
    if (!MainDataSet)
        return;
    BusyCursor busy;
    // Closing and reopening makes the query run again with whatever command text is set at this
    // point.
    MainDataSet->close();
    MainDataSet->open();
    // Fields are described after each open because the field objects come from the result. A
    // declared field missing from the result throws DataError from here.
    TDataBb::describeFields(*MainDataSet);
    MainDataSet->first();
    computeTotals();
    SetButton();
}

void TfrmComMx::computeTotals()
{
    if (!MainDataSet || !MainDataSet->isActive())
        return;
    BusyCursor busy;
    // Every packet is fetched first so that the sums cover all rows, not only those already
    // loaded.
    MainDataSet->fetchAll();
    // Every label in the dialog that carries the totalField property is refilled, whichever strip
    // it sits in.
    for (QLabel *l : findChildren<QLabel *>()) {
        const QString fieldName = l->property(kTotalField).toString();
        if (fieldName.isEmpty())
            continue;
        const data::Field &f = MainDataSet->fieldByName(fieldName);
        double sum = 0;
        for (int row = 0; row < MainDataSet->recordCount(); ++row)
            sum += MainDataSet->valueAt(row, f).toDouble();
        // A sum that rounds to zero shows as zero, never "-0.00".
        QString text = f.formatValue(sum, true);
        const QString zero = f.formatValue(0.0, true);
        // With a two-decimal format, a sum of -0.001 gives "-0.00", which equals '-' plus the zero
        // text and is replaced by "0.00".
        if (text == QLatin1Char('-') + zero)
            text = zero;
        l->setText(text);
    }
}

void TfrmComMx::SetButton()
{
    QAction *print = action(QStringLiteral("aPrint"));
    // A non-zero tag on aPrint disables it, and preview and export follow its state; aDj also
    // needs at least one row.
    components::setEnabled(print, components::tag(print) == 0);
    components::setEnabled(action(QStringLiteral("aPreview")), print->isEnabled());
    components::setEnabled(action(QStringLiteral("aExport")), print->isEnabled());
    const bool hasRows = MainDataSet && MainDataSet->isActive() && !MainDataSet->isEmpty();
    QAction *dj = action(QStringLiteral("aDj"));
    components::setEnabled(dj, components::tag(dj) == 0 && hasRows);
}

void TfrmComMx::aDjExecute()
{
    if (!MainDataSet || MainDataSet->isEmpty())
        return;
    // The current row's LX and ZBID choose the document to show.
    documents::ViewDocument(*m_data, this, MainDataSet->fieldByName(QStringLiteral("LX")).asString(),
                            MainDataSet->fieldByName(QStringLiteral("ZBID")).value());
    // The keyboard comes back to the detail even where no window manager hands it back.
    activateWindow();
}

// --- search

void TfrmComMx::refreshFiltered(const QString &condition)
{
    BusyCursor busy;
    // The condition is applied on the server and the dataset is refreshed; then position, totals
    // and buttons follow the new rows.
    masters::setServerFilter(*MainDataSet, condition);
    MainDataSet->refresh();
    MainDataSet->first();
    computeTotals();
    SetButton();
}

void TfrmComMx::aSearchExecute()
{
    if (!MainDataSet)
        return;
    // A tag of 1 on aSearch also hands MainDataSet to the filter dialog. An empty result leaves
    // the current rows as they are.
    const QString condition = masters::FilterCondition(
        this, DBGrid1, components::tag(action(QStringLiteral("aSearch"))) == 1 ? MainDataSet : nullptr);
    if (!condition.isEmpty())
        refreshFiltered(condition);
}

void TfrmComMx::aAllExecute()
{
    // An empty condition clears the server filter, bringing back every row.
    if (MainDataSet)
        refreshFiltered(QString());
}

// --- printing

void TfrmComMx::aPreviewExecute()
{
    PreviewMode = 1;
    LoadPrintForm();
}

void TfrmComMx::aPrintExecute()
{
    PreviewMode = 0;
    LoadPrintForm();
}

void TfrmComMx::LoadPrintForm()
{
    data::DataSet *ds = DBGrid1->dataSet();
    // A bookmark of 0 stands for no saved position, and Restore then skips it.
    const data::Bookmark here = ds && ds->isActive() ? ds->bookmark() : 0;
    BusyCursor busy;
    // Row, controls and Esc come back also when printing fails.
    struct Restore {
        data::DataSet *ds;
        data::Bookmark here;
        ~Restore()
        {
            if (ds && here != 0 && ds->isActive() && ds->bookmarkValid(here))
                ds->gotoBookmark(here);
        }
    } restore{ds, here};
    // Both guards end with this scope, in reverse order of construction, before Restore moves back
    // to the saved row.
    ShortcutSuspension esc(*ActionList1, QStringLiteral("aExit"));
    FrozenDisplay frozen(ds);
    masters::LoadPrintForm(this, DBGrid1, ds, PreviewMode == 1);
}

void TfrmComMx::aExportExecute()
{
    // The parameters under the title, a "合计" row of the totalled fields.
    QStringList lines, totals;
    QString line;
    // Each value box (tag 1) is followed by two spaces, so the caption-value pairs read apart on
    // one line.
    for (QLabel *l : Panel3->findChildren<QLabel *>())
        line += l->text() + (components::tag(l) == 1 ? QStringLiteral("  ") : QString());
    lines << line.trimmed();
    // The export totals the same fields that the totals strip shows.
    for (QLabel *l : findChildren<QLabel *>())
        if (const QString field = l->property(kTotalField).toString(); !field.isEmpty())
            totals << field;
    printing::showExportDialog(this, m_dataFolder, DBGrid1, DBGrid1->dataSet(), lines, totals);
}

// --- keys and close

bool TfrmComMx::FormKeyDown(QKeyEvent *event)
{
    auto *grid = qobject_cast<DBGrid *>(QApplication::focusWidget());
    // The keypad flag is ignored, so keypad arrows count as plain Left and Right.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Only an unmodified Left or Right in one of this dialog's grids is taken. It scrolls that
    // grid sideways, to the right for Right, instead of moving the cell.
    if (grid && isAncestorOf(grid) && mods == Qt::NoModifier
        && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        grid->scrollSideways(event->key() == Qt::Key_Right ? 1 : -1);
        return true;
    }
    return false;
}

void TfrmComMx::formClose()
{
    // It runs once even though both closeEvent and done call it.
    if (m_closed)
        return;
    m_closed = true;
    // Each grid's layout is offered for saving before the data is closed.
    for (DBGrid *grid : findChildren<DBGrid *>())
        masters::OfferToSaveLayout(this, grid);
    if (MainDataSet) {
        // This leaves the dataset closed and unfiltered, with its events as they were before
        // FormShow.
        data::RestoreDataSetEvents(*MainDataSet, SavedEvents);
        MainDataSet->close();
        masters::setServerFilter(*MainDataSet, QString());
    }
}

void TfrmComMx::closeEvent(QCloseEvent *event)
{
    masters::guarded([this] { formClose(); });
    QDialog::closeEvent(event);
}

void TfrmComMx::done(int result)
{
    // reject, as from aExit or Esc, ends in done, which hides the dialog without a close event, so
    // formClose is called here as well.
    masters::guarded([this] { formClose(); });
    QDialog::done(result);
}

} // namespace jxc::reports
