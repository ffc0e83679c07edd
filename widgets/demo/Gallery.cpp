/*
 * Builds the gallery window over a local service whose database file lives in a temporary folder.
 * The constructor creates the folder and the service, logs in and inserts fixture rows, then opens
 * the datasets of TData and builds one tab per page. Each page method creates its widgets, binds
 * them to the shared data sources and returns the page to the tab widget. The window owns the
 * folder, service and data module through unique_ptrs. The destructor removes the widgets first.
 */
#include "widgets/demo/Gallery.h"

#include "widgets/demo/ToolsPage.h"

#include "data/DataModule.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "widgets/ActionList.h"
#include "widgets/Components.h"
#include "widgets/DBChoices.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBNavigator.h"
#include "widgets/DBText.h"
#include "widgets/EnterNavigation.h"
#include "widgets/MessageBox.h"
#include "widgets/OpeningPanel.h"
#include "widgets/Rtf.h"
#include "printing/PrintHost.h"
#include "server/net/LocalService.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>

namespace jxc::demo {

namespace {
// A few rows in the real tables, enough to try every widget.
const char *const kFixtureRows[] = {
    "insert into CK (ID, XH, MC, WZ, BZ) values (1, 1, '总仓', '一楼', '常用仓库')",
    "insert into CK (ID, XH, MC, WZ, BZ) values (2, 2, '门市', '临街', '')",
    "insert into CK (ID, XH, MC, WZ, BZ) values (3, 3, '退货仓', '二楼', '待处理的退货')",
    "insert into HPLB (ID, MC, BZ) values (1, '文具', '')",
    "insert into HPLB (ID, MC, BZ) values (2, '纸品', '')",
    "insert into HPHSFF (ID, MC, LB) values (1, '移动加权平均', 1)",
    "insert into HP (ID, BH, HPLBID, PM, DW, HPHSFFID, HPSXID, JJ, QCJE, ZT) "
    "values (1, 'A001', 1, '圆珠笔', '支', 1, 1, 1.5, 0, false)",
    "insert into HP (ID, BH, HPLBID, PM, DW, HPHSFFID, HPSXID, JJ, QCJE, ZT) "
    "values (2, 'A002', 1, '铅笔', '支', 1, 1, 0.8, 0, false)",
    "insert into HP (ID, BH, HPLBID, PM, DW, HPHSFFID, HPSXID, JJ, QCJE, ZT) "
    "values (3, 'B001', 2, '打印纸', '箱', 1, 1, 120, 0, false)",
    "insert into HP (ID, BH, HPLBID, PM, DW, HPHSFFID, HPSXID, JJ, QCJE, ZT) "
    "values (4, 'B002', 2, '笔记本', '本', 1, 1, 3.2, 0, true)",
    "insert into YG (ID, BH, XM, XB, RZRQ, BZ) values (1, '001', '张三', '男', #2024-03-01#, '')",
};
} // namespace

Gallery::Gallery() : m_dir(std::make_unique<QTemporaryDir>())
{
    setWindowTitle(QStringLiteral("JXC 控件示例"));
    setObjectName(QStringLiteral("frmGallery"));
    // Throwing here stops construction, since the database file needs this folder.
    if (!m_dir->isValid())
        throw std::runtime_error("cannot create a temporary folder");
    m_service = std::make_unique<LocalService>(m_dir->filePath(QStringLiteral("data.db")));
    // The fixture rows below are written through this logged-in service, so the login must succeed
    // first.
    if (m_service->login(QStringLiteral("SYS"), QString(), QStringLiteral("gallery")).status != LoginResult::Ok)
        throw std::runtime_error("cannot log in to the in-process server");
    // Rows are inserted before TData is created and the datasets are opened, so the first open
    // already returns them.
    addFixtureRows();
    m_data = std::make_unique<data::TData>(*m_service);
    m_goods = &m_data->dataSet(QStringLiteral("Hp"));
    m_categories = &m_data->dataSet(QStringLiteral("Hplb"));
    m_warehouses = &m_data->dataSet(QStringLiteral("Ck"));
    m_staff = &m_data->dataSet(QStringLiteral("Yg"));
    // The goods set is opened last, after the category set that the grid's HPLBID lookup reads.
    for (data::DataSet *ds : {m_categories, m_warehouses, m_staff, m_goods})
        ds->open();
    // Each page binds its widgets to these three source pointers.
    m_source = &m_data->dataSource(QStringLiteral("sHp"));
    m_warehouseSource = &m_data->dataSource(QStringLiteral("sCk"));
    m_staffSource = &m_data->dataSource(QStringLiteral("sYg"));

    auto *tabs = new QTabWidget(this);
    tabs->addTab(gridPage(), QStringLiteral("表格"));
    tabs->addTab(editorPage(), QStringLiteral("编辑框"));
    tabs->addTab(messagePage(), QStringLiteral("消息框"));
    tabs->addTab(richTextPage(), QStringLiteral("多格式文本"));
    // The tools page shares the same TData and keeps its files in the temporary folder.
    tabs->addTab(new ToolsPage(*m_data, m_dir->path()), QStringLiteral("查询工具"));
    setCentralWidget(tabs);

    // The form's actions; aDel is denied as a group's permissions would.
    auto *actions = new ActionList(this);
    actions->add({{QStringLiteral("aNew"), QStringLiteral("增加(&A)"), QKeySequence(Qt::Key_Insert)},
                  {QStringLiteral("aDel"), QStringLiteral("删除(&D)"), QKeySequence(Qt::CTRL | Qt::Key_Delete)},
                  {QStringLiteral("aRefresh"), QStringLiteral("刷新(&R)"), QKeySequence(Qt::Key_F5)},
                  {QStringLiteral("aOpen"), QStringLiteral("打开面板(&O)"), QKeySequence(Qt::Key_F6)}});
    actions->deny(QStringLiteral("aDel"));
    QToolBar *bar = addToolBar(QStringLiteral("ToolBar1"));
    for (QAction *a : actions->actions())
        bar->addAction(a);
    // Only aNew, aRefresh and aOpen get handlers here; aDel has none.
    connect(actions->action(QStringLiteral("aNew")), &QAction::triggered, this, [this] { m_goods->append(); });
    connect(actions->action(QStringLiteral("aRefresh")), &QAction::triggered, this, [this] { m_goods->refresh(); });
    auto *panel = new OpeningPanel(tabs);
    // begin and end bracket a 1.5-second sleep on the GUI thread, during which no events are
    // processed.
    connect(actions->action(QStringLiteral("aOpen")), &QAction::triggered, this, [panel] {
        panel->begin(OpeningPanel::textFor(QStringLiteral("客户资料(&K)")));
        QThread::msleep(1500); // a blocking server call
        panel->end();
    });
    resize(900, 560);
}

// After this body the unique_ptr members are destroyed in reverse order of declaration: TData
// first, then the service, then the temporary folder holding the database.
Gallery::~Gallery()
{
    // The controls let go of the datasets before the server goes.
    delete takeCentralWidget();
}

void Gallery::addFixtureRows()
{
    // Each statement runs through execute on the pTmp provider of the Datas object, and the
    // returned count is ignored. In the generated rows, id 7 gives BH 'C007', HPLBID 2 (1 + 7 %
    // 2), JJ 8.75, QCJE 262.50, SX 107 and XX 5. The generated goods therefore alternate between
    // the two categories.
    for (const char *statement : kFixtureRows)
        m_service->execute(ServerObject::Datas, QStringLiteral("pTmp"), QString::fromUtf8(statement));
    // Enough goods for a report of several pages.
    for (int id = 5; id <= 99; ++id)
        m_service->execute(ServerObject::Datas, QStringLiteral("pTmp"),
                           QStringLiteral("insert into HP (ID, BH, HPLBID, PM, DW, HPHSFFID, HPSXID, JJ, QCJE, SX, XX, ZT) "
                                          "values (%1, 'C%2', %3, '办公用品 %1 号', '个', 1, 1, %4, %5, %6, 5, false)")
                               .arg(id)
                               .arg(id, 3, 10, QLatin1Char('0'))
                               .arg(1 + id % 2)
                               .arg(id * 1.25, 0, 'f', 2)
                               .arg(id * 37.5, 0, 'f', 2)
                               .arg(100 + id));
}

// The navigator and grid share the goods source. The grid's default columns are adjusted by field
// name before setColumns, and two buttons print or preview the grid.
QWidget *Gallery::gridPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *nav = new DBNavigator(page);
    nav->setDataSource(m_source);
    nav->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last,
                            DBNavigator::Insert, DBNavigator::Delete, DBNavigator::Post, DBNavigator::Cancel,
                            DBNavigator::Refresh});
    auto *grid = new DBGrid(page);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setDataSource(m_source);
    // defaultColumns yields a copy; the changes made in the loop take effect only when setColumns
    // is called below.
    GridColumns columns = grid->defaultColumns();
    for (GridColumn &c : columns) {
        c.titleAlignment = Qt::AlignHCenter;
        if (c.fieldName == QLatin1String("BH"))
            c.button = ColumnButton::Ellipsis;
        if (c.fieldName == QLatin1String("DW"))
            c.pickList = QStringList{QStringLiteral("支"), QStringLiteral("本"), QStringLiteral("箱"),
                                     QStringLiteral("个")};
        if (c.fieldName == QLatin1String("HPLBID"))
            c.alignment = Qt::AlignLeft; // shows the category's name
        if (c.fieldName == QLatin1String("ID")) {
            c.readOnly = true;
            // The ID column is both read-only and shown in the read-only grey.
            c.colour = tcolor::kReadOnly;
        }
    }
    grid->setColumns(columns);
    // HPLBID shows the MC of the category whose ID equals its value, which is why that column is
    // left-aligned above.
    grid->setLookup(QStringLiteral("HPLBID"), m_categories, QStringLiteral("ID"), QStringLiteral("MC"));
    grid->setEnterWalksColumns(true);
    grid->setAllowInsert(true);
    // The hook ignores its row argument and reads ZT from the goods dataset, drawing the text red
    // when that flag is true.
    grid->setCellColourHook([this](int, const GridColumn &, CellColours &colours) {
        if (m_goods->fieldByName(QStringLiteral("ZT")).asBoolean())
            colours.text = Qt::red;
    });
    auto *hint = new QLabel(QStringLiteral("Enter 逐栏录入; 末行按 ↓ 增加新行; F4 / Alt+↓ 打开输入辅助; 编号栏的 ... 按钮; 红色 = 停用"), page);
    // Printing the grid as the list forms do.
    auto *printing = new QHBoxLayout;
    // previewMode 0 is passed for printing and 1 for preview; each button's lambda captures its
    // own value.
    for (const auto &[caption, previewMode] : {std::pair{QStringLiteral("打印"), 0}, std::pair{QStringLiteral("预览"), 1}}) {
        auto *b = new QPushButton(caption, page);
        connect(b, &QPushButton::clicked, this,
                [this, grid, previewMode] { printing::showPrintDialog(this, grid, grid->dataSet(), previewMode); });
        printing->addWidget(b);
    }
    printing->addStretch();
    // A column's edit button only shows an information message here; BH is the column given the
    // ellipsis button.
    connect(grid, &DBGrid::editButtonClicked, this, [this](int) {
        MessageBox::information(this, QStringLiteral("这里打开商品查找窗口。"), QStringLiteral("提示"));
    });
    layout->addWidget(nav);
    layout->addWidget(grid, 1);
    layout->addWidget(hint);
    layout->addLayout(printing);
    return page;
}

// Puts one data-aware control per goods field on a form. It adds a date edit bound to the staff
// source, a memo bound to the warehouse source and one unbound masked edit. The navigator moves
// only the goods record.
QWidget *Gallery::editorPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    auto *code = new DBEdit(page);
    code->setDataSource(m_source);
    code->setFieldName(QStringLiteral("BH"));
    auto *name = new DBEdit(page);
    name->setDataSource(m_source);
    name->setFieldName(QStringLiteral("PM"));
    auto *id = new DBEdit(page);
    id->setDataSource(m_source);
    id->setFieldName(QStringLiteral("ID"));
    id->setDataReadOnly(true);
    auto *price = new DBEdit(page);
    price->setDataSource(m_source);
    price->setFieldName(QStringLiteral("JJ"));
    auto *stopped = new DBCheckBox(QStringLiteral("停用"), page);
    stopped->setDataSource(m_source);
    stopped->setFieldName(QStringLiteral("ZT"));
    auto *unit = new DBRadioGroup(QStringLiteral("单位"), page);
    // The same four units as the grid's DW pick list.
    unit->setItems({QStringLiteral("支"), QStringLiteral("本"), QStringLiteral("箱"), QStringLiteral("个")});
    unit->setDataSource(m_source);
    unit->setFieldName(QStringLiteral("DW"));
    auto *category = new DBLookupComboBox(page);
    category->setDataSource(m_source);
    category->setFieldName(QStringLiteral("HPLBID"));
    // ID is the key field and MC the shown field of the category list.
    category->setListSource(m_categories, QStringLiteral("ID"), QStringLiteral("MC"));
    auto *date = new DBDateEdit(page);
    // This control follows the staff source, so the goods navigator does not move it.
    date->setDataSource(m_staffSource);
    date->setFieldName(QStringLiteral("RZRQ"));
    auto *note = new DBMemo(page);
    note->setDataSource(m_warehouseSource);
    note->setFieldName(QStringLiteral("BZ"));
    note->setMaximumHeight(60);
    auto *spacing = new DBEdit(page);
    // This edit has no data source; it only shows the 9.9 edit mask applied to the text 1.5.
    spacing->setEditMask(QStringLiteral("9.9"));
    spacing->setText(QStringLiteral("1.5"));
    auto *shown = new DBText(page);
    shown->setDataSource(m_source);
    shown->setFieldName(QStringLiteral("PM"));
    auto *nav = new DBNavigator(page);
    nav->setDataSource(m_source);

    form->addRow(nav);
    form->addRow(QStringLiteral("ID (只读):"), id);
    form->addRow(QStringLiteral("编号:"), code);
    form->addRow(QStringLiteral("品名:"), name);
    form->addRow(QStringLiteral("进价:"), price);
    form->addRow(QString(), stopped);
    form->addRow(unit);
    form->addRow(QStringLiteral("类别:"), category);
    form->addRow(QStringLiteral("员工入职日期:"), date);
    form->addRow(QStringLiteral("仓库说明:"), note);
    form->addRow(QStringLiteral("行距 (9.9):"), spacing);
    form->addRow(QStringLiteral("当前品名:"), shown);
    // Called once the form is complete, so every control already exists on the page.
    EnterNavigation::install(page);
    return page;
}

// Each button opens one message box and writes the answer to the label under the buttons. The last
// button throws from its slot instead.
QWidget *Gallery::messagePage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *result = new QLabel(page);
    // page and layout are captured by reference; this is fine because addButton runs only inside
    // this function.
    const auto addButton = [&](const QString &caption, std::function<void()> run) {
        auto *b = new QPushButton(caption, page);
        connect(b, &QPushButton::clicked, page, std::move(run));
        layout->addWidget(b);
    };
    addButton(QStringLiteral("删除询问 (默认 否)"), [this, result] {
        const auto a = MessageBox::question(this, QStringLiteral("确定要删除此项资料吗?"), QStringLiteral("资料删除"),
                                            MessageBox::Yes | MessageBox::No, MessageBox::No);
        result->setText(a == MessageBox::Yes ? QStringLiteral("是") : QStringLiteral("否"));
    });
    addButton(QStringLiteral("保存询问 (是/否/取消)"), [this, result] {
        const auto a = MessageBox::question(this, QStringLiteral("是否保存对当前资料的修改?"), QStringLiteral("资料保存"),
                                            MessageBox::Yes | MessageBox::No | MessageBox::Cancel);
        // The answer appears as its integer value, since the three-way choice has no text mapping
        // here.
        result->setText(QString::number(int(a)));
    });
    addButton(QStringLiteral("警告"), [this] {
        MessageBox::warning(this, QStringLiteral("'品名'未录入, 请继续录入!"), QStringLiteral("录入错误"));
    });
    // The exception leaves the slot uncaught; the caption says it reaches the shared error
    // handling.
    addButton(QStringLiteral("未处理的错误 (经统一的错误处理)"), [] { throw std::runtime_error("Key violation."); });
    layout->addWidget(result);
    layout->addStretch();
    return page;
}

// Pairs a rich text editor with a plain view of its RTF. One button writes the document as RTF
// bytes into the view, and the other parses the view's text back into the document.
QWidget *Gallery::richTextPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *editor = new QTextEdit(page);
    editor->setHtml(QStringLiteral("<p align=center><b style='font-size:18pt'>北京某某商贸有限公司</b></p>"
                                   "<p style='white-space:pre'>操作员: [当前操作员]    打印日期: <span style='color:red'>[当前日期]</span></p>"));
    auto *rtf = new QPlainTextEdit(page);
    rtf->setReadOnly(true);
    auto *toRtf = new QPushButton(QStringLiteral("写成 RTF ↓"), page);
    auto *fromRtf = new QPushButton(QStringLiteral("读回 RTF ↑"), page);
    connect(toRtf, &QPushButton::clicked, page,
            [editor, rtf] { rtf->setPlainText(QString::fromLatin1(rtf::write(*editor->document()))); });
    connect(fromRtf, &QPushButton::clicked, page,
            [editor, rtf] { rtf::read(rtf->toPlainText().toLatin1(), editor->document()); });
    layout->addWidget(editor, 1);
    layout->addWidget(toRtf);
    layout->addWidget(fromRtf);
    layout->addWidget(rtf, 1);
    return page;
}

} // namespace jxc::demo
