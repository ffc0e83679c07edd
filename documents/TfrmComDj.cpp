// TfrmComDj: the design (tool bar, navigator, "返回", title, header panel,
// lines grid, totals strip, menus) and the action table.

#include "documents/TfrmComDj.h"

#include "data/Abort.h"
#include "data/DataModule.h"
#include "data/Gbk.h"
#include "documents/FieldLists.h"
#include "widgets/Components.h"
#include "widgets/DBChoices.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBNavigator.h"
#include "widgets/DBText.h"
#include "widgets/ErrorHandler.h"
#include "widgets/FieldDataLink.h"
#include "widgets/KeyPreview.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace jxc::documents {

namespace {

// Short captions of the tool bar buttons, by action.
struct ToolButtonCaption {
    // The action's object name, looked up through action(); buildActions and buildDesign both walk
    // this table, so its order is the order of the tool bar's buttons.
    const char *action;
    const char *caption;
};
// Each caption becomes the action's icon text, which the text-only ToolBar1 shows in place of the
// longer menu text with its mnemonic.
const ToolButtonCaption kToolBar[] = {
    {"aPreview", "预览"}, {"aPrint", "打印"}, {"aSave", "保存"},   {"aCancel", "取消"},
    {"aNew", "新单"},     {"aDel", "删单"},   {"aInsert", "增加"}, {"aDelete", "删除"},
};

// A data-aware control of the form on the header's data source.
template <typename Control>
Control *bound(QWidget *parent, data::DataSource *source, const QString &field)
{
    // The control is created as a child of the given parent, so Qt deletes it with that panel.
    auto *control = new Control(parent);
    control->setDataSource(source);
    control->setFieldName(field);
    return control;
}

// Converts each literal as UTF-8, so the Chinese captions and names in this file come through as
// written.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

// The label of a field of the dataset's table in the schema; the field's name when it has none.
static QString schemaLabel(const data::DataSet &dataSet, const QString &field)
{
    // A missing table, a missing column or an empty label (its first character is the terminator)
    // each fall through to the bare field name.
    if (const schema::Table *t = schema::Catalogue::instance().table(dataSet.tableName()))
        if (const schema::Column *col = t->column(field); col && *col->label)
            return QString::fromUtf8(col->label);
    return field;
}

static QString headerLabel(const data::DataSet &zb, const HeaderControl &c)
{
    // An explicit label in the settings is used as it stands; otherwise the schema label gets a
    // colon, e.g. a label "Date" gives "Date:".
    return c.label.isEmpty() ? schemaLabel(zb, c.field) + u(":") : c.label;
}

// The lines grid's columns: titles, widths and alignment from the schema.
static GridColumns lineColumns(data::DataSet &mx, const std::vector<LineColumn> &columns, int charWidth)
{
    // The table may be null when the schema does not know the lines table; then every column is
    // left-aligned and keeps its configured width or the default.
    const schema::Table *table = schema::Catalogue::instance().table(mx.tableName());
    GridColumns out;
    for (const LineColumn &lc : columns) {
        GridColumn c;
        c.fieldName = lc.field;
        c.title = lc.title.isEmpty() ? schemaLabel(mx, lc.field) : lc.title;
        int chars = lc.width;
        bool numeric = false;
        if (const schema::Column *col = table ? table->column(lc.field) : nullptr; col) {
            // A local Field built from the schema column's type and description answers whether
            // the column is numeric and how many characters it displays.
            data::Field probe(mx, lc.field, col->type);
            probe.describe(*col);
            numeric = probe.isNumeric();
            // A configured width above zero wins over the schema's display width.
            if (chars <= 0)
                chars = probe.displayWidth();
        }
        // Width in characters: configured or schema width, 12 when neither gives one, but never
        // less than the title's GBK byte length; a four-character Chinese title is 8 bytes, so a
        // width of 6 becomes 8.
        chars = qMax(chars > 0 ? chars : 12, data::Gbk::byteLength(c.title));
        // Characters become pixels through the '0' width passed in, plus 4: 8 characters at 7 px
        // give 60 px.
        c.width = chars * charWidth + 4;
        c.alignment = numeric ? Qt::AlignRight : Qt::AlignLeft;
        c.readOnly = lc.readOnly;
        // Only columns flagged ellipsis get a "…" button; the others leave the choice to the grid.
        c.button = lc.ellipsis ? ColumnButton::Ellipsis : ColumnButton::Auto;
        out << c;
    }
    return out;
}

QList<ActionConfig> TfrmComDj::actionTable()
{
    // Built once, on the first call, and shared by every form and by the catalogue, which reads it
    // without creating a form.
    static const QList<ActionConfig> table = {
        {u("aSave"), u("保存(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S)},
        {u("aCancel"), u("取消(&C)")},
        {u("aPreview"), u("打印预览(&V)")},
        {u("aPrint"), u("打印(&P)"), QKeySequence(Qt::CTRL | Qt::Key_P)},
        {u("aExit"), u("返回(&X)"), QKeySequence(Qt::Key_Escape)},
        {u("aNew"), u("开新单(&N)"), QKeySequence(Qt::CTRL | Qt::Key_N)},
        {u("aDel"), u("整单删除(&D)"), QKeySequence(Qt::CTRL | Qt::Key_D)},
        {u("aInsert"), u("增加项目(&A)"), QKeySequence(Qt::Key_Insert)},
        {u("aDelete"), u("删除项目(&E)"), QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {u("aSetColumn"), u("栏目布局(&O)"), QKeySequence(Qt::CTRL | Qt::Key_O)},
        {u("aFirst"), u("第一张单(&F)"), QKeySequence(Qt::CTRL | Qt::Key_Home)},
        {u("aPrior"), u("上一张单(&P)"), QKeySequence(Qt::CTRL | Qt::Key_Up)},
        {u("aNext"), u("下一张单(&X)"), QKeySequence(Qt::CTRL | Qt::Key_Down)},
        {u("aLast"), u("最后一张单(&L)"), QKeySequence(Qt::CTRL | Qt::Key_End)},
        {u("aCalendar"), u("万年历(&C)")},
        {u("aCalculator"), u("计算器(&A)"), QKeySequence(Qt::Key_F11)},
    };
    return table;
}

TfrmComDj::TfrmComDj(const app::FormContext &context, const DjSettings &settings)
    : QDialog(context.parent), m_settings(settings), m_data(context.data)
{
    setObjectName(settings.formClass.mid(1)); // TfrmLl -> frmLl
    setWindowTitle(settings.caption);
    setAccessibleName(settings.caption);
    setSizeGripEnabled(true);
    // Public copies of the settings that the form's operations and its opener read and may change
    // per form; m_settings keeps the configured values.
    FitGridNames = settings.FitGridNames;
    ZbMustFields = settings.ZbMustFields;
    MxMustFields = settings.MxMustFields;
    ZbHelpFields = settings.ZbHelpFields;
    MxHelpFields = settings.MxHelpFields;
    LinkFields = settings.LinkFields;
    LineNoField = settings.LineNoField;
    AssignNewID = settings.AssignNewID;
    // The data sources must be found before buildDesign, which binds the navigator, every header
    // control, the totals and the grid to them.
    m_zbSource = &m_data->dataSource(settings.zbDataSet);
    m_mxSource = &m_data->dataSource(settings.mxDataSet);
    // Actions come first: the menus, tool bars and navigator built next all fetch them by name,
    // and action() dereferences m_actions.
    buildActions();
    buildDesign();
    connectEntryAids();
    // The first callback decides which keys the form claims; the second runs FormKeyDown under
    // runCommand, so an abort or error there is handled as in any command, and the key counts as
    // used only when FormKeyDown says so.
    KeyPreview::install(
        this, [this](const QKeyEvent &key) { return claimsKey(key); },
        [this](QKeyEvent &key) {
            bool used = false;
            runCommand([&] { used = FormKeyDown(key); });
            return used;
        });
}

TfrmComDj::~TfrmComDj()
{
    // Only a form that was shown and not yet closed gets FormClose here, so the close work runs
    // once; everything it throws is swallowed, since nothing may leave a destructor.
    if (m_shown && !m_closed) {
        try {
            FormClose();
        } catch (...) {
        }
    }
}

QAction *TfrmComDj::action(const QString &name) const
{
    return m_actions->action(name);
}

void TfrmComDj::runCommand(const std::function<void()> &operation)
{
    // Every exception stops here, so nothing an operation throws reaches the Qt event loop.
    try {
        operation();
    } catch (const data::Abort &) {
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
    }
}

void TfrmComDj::connectAction(const char *name, void (TfrmComDj::*operation)())
{
    QAction *a = action(QString::fromLatin1(name));
    // The member pointer is captured by value, and since the operations are virtual the call
    // reaches a document form's override.
    connect(a, &QAction::triggered, this, [this, operation] { runCommand([&] { (this->*operation)(); }); });
}

void TfrmComDj::buildActions()
{
    m_actions = new ActionList(this);
    // Every action of the table is added before any caption or connection below looks one up by
    // name.
    for (const ActionConfig &config : actionTable())
        m_actions->add(config);
    for (const ToolButtonCaption &b : kToolBar)
        action(QString::fromLatin1(b.action))->setIconText(u(b.caption));
    // aExit is not in kToolBar but sits on its own tool bar at the right, so its short caption is
    // set here.
    action(QStringLiteral("aExit"))->setIconText(u("返回"));
    connectAction("aSave", &TfrmComDj::aSaveExecute);
    connectAction("aCancel", &TfrmComDj::aCancelExecute);
    connectAction("aPreview", &TfrmComDj::aPreviewExecute);
    connectAction("aPrint", &TfrmComDj::aPrintExecute);
    connectAction("aExit", &TfrmComDj::aExitExecute);
    connectAction("aNew", &TfrmComDj::aNewExecute);
    connectAction("aDel", &TfrmComDj::aDelExecute);
    connectAction("aInsert", &TfrmComDj::aInsertExecute);
    connectAction("aDelete", &TfrmComDj::aDeleteExecute);
    connectAction("aSetColumn", &TfrmComDj::aSetColumnExecute);
    connectAction("aFirst", &TfrmComDj::aFirstExecute);
    connectAction("aPrior", &TfrmComDj::aPriorExecute);
    connectAction("aNext", &TfrmComDj::aNextExecute);
    connectAction("aLast", &TfrmComDj::aLastExecute);
    connectAction("aCalendar", &TfrmComDj::aCalendarExecute);
    connectAction("aCalculator", &TfrmComDj::aCalculatorExecute);
}

void TfrmComDj::buildMenus(QMenuBar *bar)
{
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // An empty name stands for a separator, as the "" entries in the lists below.
    const auto fill = [this](QMenu *menu, std::initializer_list<const char *> names) {
        for (const char *name : names) {
            if (*name)
                menu->addAction(action(QString::fromLatin1(name)));
            else
                menu->addSeparator();
        }
    };
    QMenu *file = bar->addMenu(u("文件(&F)"));
    file->setObjectName(QStringLiteral("mnuFile"));
    fill(file, {"aSave", "aCancel", "", "aPreview", "aPrint", "", "aExit"});
    QMenu *edit = bar->addMenu(u("编辑(&E)"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    fill(edit, {"aNew", "aDel", "", "aInsert", "aDelete", "", "aSetColumn", "", "aFirst", "aPrior", "aNext", "aLast"});
    QMenu *tools = bar->addMenu(u("工具(&T)"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    fill(tools, {"aCalendar", "aCalculator"});
    // The lines grid's context menu; menus, tool bar and popup share the same QAction objects, so
    // disabling one action shows in all of them.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    fill(PopupMenu1, {"aSave", "aCancel", "", "aNew", "aDel", "", "aInsert", "aDelete", "", "aSetColumn", "",
                      "aFirst", "aPrior", "aNext", "aLast", "", "aPreview", "aPrint", "", "aExit"});
}

void TfrmComDj::buildDesign()
{
    // Top to bottom: menu bar, control bar, title, header panel, lines grid (the only row that
    // stretches), totals strip.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->setSpacing(2);
    auto *bar = new QMenuBar(this);
    buildMenus(bar);
    layout->setMenuBar(bar);

    // Control bar: tool bar, navigator, and "返回" at the very right.
    m_controlBar = new QWidget(this);
    m_controlBar->setObjectName(QStringLiteral("ControlBar1"));
    auto *controls = new QHBoxLayout(m_controlBar);
    controls->setContentsMargins(0, 0, 0, 0);
    ToolBar1 = new QToolBar(m_controlBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setAccessibleName(u("工具栏"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const ToolButtonCaption &b : kToolBar)
        ToolBar1->addAction(action(QString::fromLatin1(b.action)));
    controls->addWidget(ToolBar1);
    controls->addStretch(1);
    DBNavigator1 = new DBNavigator(m_controlBar);
    DBNavigator1->setAccessibleName(u("单据导航"));
    DBNavigator1->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});
    const char *const hints[] = {"第一张单", "上一张单", "下一张单", "最后一张单"};
    const char *const moves[] = {"aFirst", "aPrior", "aNext", "aLast"};
    // The loop casts 0 to 3 to Button, so hints, moves and the navigator's buttons line up by
    // index.
    for (int i = 0; i < 4; ++i) {
        DBNavigator1->setHint(DBNavigator::Button(i), u(hints[i]));
        DBNavigator1->button(DBNavigator::Button(i))->setAccessibleName(u(hints[i]));
    }
    // The navigator's buttons run the move actions, with their questions.
    DBNavigator1->setBeforeAction([this, moves](DBNavigator::Button b) {
        if (b <= DBNavigator::Last)
            action(QString::fromLatin1(moves[b]))->trigger();
        // Thrown for every button, the silent Abort cancels the navigator's own move, so the
        // dataset never scrolls behind the form's back.
        throw data::Abort();
    });
    // Bound to the header source, so the navigator moves between documents, not lines.
    DBNavigator1->setDataSource(m_zbSource);
    controls->addWidget(DBNavigator1);
    auto *exitBar = new QToolBar(m_controlBar);
    exitBar->setObjectName(QStringLiteral("ToolBar3"));
    exitBar->setAccessibleName(u("返回"));
    exitBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    exitBar->addAction(action(QStringLiteral("aExit")));
    controls->addWidget(exitBar);
    layout->addWidget(m_controlBar);

    Label1 = new QLabel(QStringLiteral("Title"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont titleFont = Label1->font();
    // The title is bold and 1.6 times the form's font, e.g. 9 pt becomes 14.4 pt.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    Label1->setFont(titleFont);
    layout->addWidget(Label1);

    // buildHeader creates Panel3, so it must run before Panel3 is added; buildTotals and Panel2
    // below follow the same order.
    buildHeader();
    layout->addWidget(Panel3);

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(m_settings.caption + u("明细"));
    DBGrid1->setDataSource(m_mxSource);
    // The character width is the pixel width of '0' in the grid's own font, so column widths
    // follow that font.
    DBGrid1->setColumns(lineColumns(m_data->dataSet(m_settings.mxDataSet), m_settings.columns,
                                    DBGrid1->fontMetrics().horizontalAdvance(QLatin1Char('0'))));
    DBGrid1->setEnterWalksColumns(true);
    DBGrid1->setAllowInsert(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The point from the signal is mapped through the grid's viewport to place the popup.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    // Grid signals also run through runCommand, so an Abort in DBGrid1EditButtonClick or
    // DBGrid1ColExit ends quietly.
    connect(DBGrid1, &DBGrid::editButtonClicked, this, [this](int) { runCommand([this] { DBGrid1EditButtonClick(); }); });
    connect(DBGrid1, &DBGrid::columnExited, this, [this](int column) { runCommand([&] { DBGrid1ColExit(column); }); });
    // Stretch factor 1: the lines grid takes all extra height when the dialog is resized.
    layout->addWidget(DBGrid1, 1);

    buildTotals();
    layout->addWidget(Panel2);
    resize(760, 520);
}

QWidget *TfrmComDj::makeHeaderControl(const HeaderControl &c)
{
    QWidget *w = nullptr;
    switch (c.kind) {
    // Each kind binds its control to the header source under c.field; the list kinds fill their
    // items from the settings.
    case HeaderControl::Edit: w = bound<DBEdit>(Panel3, m_zbSource, c.field); break;
    case HeaderControl::Lookup: {
        auto *e = bound<DBLookupComboBox>(Panel3, m_zbSource, c.field);
        e->setListSource(&m_data->dataSet(c.listDataSet), c.keyField, c.listField);
        w = e;
        break;
    }
    case HeaderControl::Pick: {
        auto *e = bound<DBComboBox>(Panel3, m_zbSource, c.field);
        e->addItems(c.items);
        w = e;
        break;
    }
    case HeaderControl::List: {
        auto *e = bound<DBListComboBox>(Panel3, m_zbSource, c.field);
        e->setItems(c.items);
        w = e;
        break;
    }
    case HeaderControl::Check: w = bound<DBCheckBox>(Panel3, m_zbSource, c.field); break;
    case HeaderControl::Shown: w = bound<DBText>(Panel3, m_zbSource, c.field); break;
    }
    // Named "db" plus the field, e.g. field Price gives dbPrice.
    w->setObjectName(QStringLiteral("db") + c.field);
    // Read-only goes through the control's FieldDataLink, searched only among direct children; a
    // control without one stays editable.
    if (c.readOnly)
        if (auto *link = w->findChild<FieldDataLink *>(QString(), Qt::FindDirectChildrenOnly))
            link->setControlReadOnly(true);
    return w;
}

// A "…" button after a header edit: it opens the edit's lookup, as a double click does.
QWidget *TfrmComDj::withLookupButton(QWidget *control, const HeaderControl &c)
{
    auto *cell = new QWidget(Panel3);
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    // The control moves into the cell, which takes its place in the header grid, with the control
    // stretching and the button at its right.
    control->setParent(cell);
    row->addWidget(control, 1);
    auto *button = new QToolButton(cell);
    button->setObjectName(c.button);
    button->setText(QStringLiteral("…"));
    button->setToolTip(c.buttonHint);
    button->setAccessibleName(c.buttonHint.isEmpty() ? c.button : c.buttonHint);
    // NoFocus keeps the button out of the focus chain, so moving focus goes from edit to edit.
    button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, control] {
        runCommand([&] {
            // Only a DBEdit reacts; always=true makes DBEditExit open the lookup even when the
            // edit already holds a value.
            if (auto *edit = qobject_cast<DBEdit *>(control))
                DBEditExit(edit, true);
        });
    });
    return cell;
}

void TfrmComDj::buildHeader()
{
    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setAccessibleName(u("单据头"));
    m_headerLayout = new QGridLayout(Panel3);
    m_headerLayout->setContentsMargins(4, 2, 4, 2);
    m_headerLayout->setHorizontalSpacing(6);
    // Each logical column takes two grid columns, label then control, so 3 columns use grid
    // columns 0 to 5; a setting of 0 or less still gives one.
    const int columns = qMax(1, m_settings.headerColumns);
    int cell = 0;
    const auto place = [&](QLabel *label, QWidget *control, int span) {
        // A span that does not fit in the rest of the row moves to the next row: with 3 columns,
        // cell 4 and span 3, 1+3>3 so cell becomes 6 (row 2), and the control covers grid columns
        // 1 to 5.
        span = qBound(1, span, columns);
        if (cell % columns + span > columns)
            cell += columns - cell % columns; // to the next row
        const int row = cell / columns, col = (cell % columns) * 2;
        m_headerLayout->addWidget(label, row, col, Qt::AlignRight);
        m_headerLayout->addWidget(control, row, col + 1, 1, span * 2 - 1);
        label->setBuddy(control);
        // The accessible name drops ASCII and full-width colons, so only the field's name is read;
        // an editable combo's line edit gets the same name.
        const QString name = label->text().remove(u':').remove(u'：').trimmed();
        control->setAccessibleName(name);
        if (auto *combo = qobject_cast<QComboBox *>(control); combo && combo->lineEdit())
            combo->lineEdit()->setAccessibleName(name);
        cell += span;
    };
    // DBEdit1 always comes first, at row 0 column 0, from firstField and firstLabel, ahead of the
    // configured controls.
    DBEdit1 = bound<DBEdit>(Panel3, m_zbSource, m_settings.firstField);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    auto *first = new QLabel(m_settings.firstLabel, Panel3);
    first->setObjectName(QStringLiteral("Label2"));
    place(first, DBEdit1, 1);
    // m_headerControls maps field to control for headerControl().
    m_headerControls.append({m_settings.firstField, DBEdit1});
    const data::DataSet &zb = m_data->dataSet(m_settings.zbDataSet);
    for (const HeaderControl &c : m_settings.header) {
        QWidget *control = makeHeaderControl(c);
        auto *label = new QLabel(headerLabel(zb, c), Panel3);
        label->setObjectName(QStringLiteral("lab") + c.field);
        // With a lookup button, place sets the buddy and name on the cell, so the two lines after
        // it put them on the control itself, which is also what m_headerControls stores.
        place(label, c.button.isEmpty() ? control : withLookupButton(control, c), c.span);
        label->setBuddy(control);
        control->setAccessibleName(label->text().remove(u':').remove(u'：').trimmed());
        m_headerControls.append({c.field, control});
    }
    // Only the control columns (odd grid columns) stretch; label columns keep their natural width.
    for (int col = 1; col < columns * 2; col += 2)
        m_headerLayout->setColumnStretch(col, 1);
}

void TfrmComDj::buildTotals()
{
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAccessibleName(u("合计"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    auto *totals = new QHBoxLayout(Panel2);
    totals->setContentsMargins(6, 2, 6, 2);
    auto *label = new QLabel(u("合计"), Panel2);
    label->setObjectName(QStringLiteral("labTotal"));
    totals->addWidget(label);
    // One read-only, right-aligned edit per total field, bound to the header source; each also
    // goes into m_headerControls, so headerControl finds totals too.
    for (const QString &field : m_settings.totalFields) {
        auto *shown = bound<DBEdit>(Panel2, m_zbSource, field);
        shown->setObjectName(QStringLiteral("db") + field);
        shown->setDataReadOnly(true);
        shown->setAlignment(Qt::AlignRight);
        shown->setAccessibleName(schemaLabel(m_data->dataSet(m_settings.zbDataSet), field));
        shown->setMaximumWidth(160);
        totals->addWidget(shown);
        m_headerControls.append({field, shown});
    }
    totals->addStretch(1);
}

QWidget *TfrmComDj::headerControl(const QString &fieldName) const
{
    // Case-insensitive, first match wins: a field both in the header and in the totals returns the
    // header's control.
    for (const auto &[field, control] : m_headerControls)
        if (field.compare(fieldName, Qt::CaseInsensitive) == 0)
            return control;
    return nullptr;
}

} // namespace jxc::documents
