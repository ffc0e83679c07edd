/*
 * Builds a page for trying the query tools on the goods grid and on staff entry fields. The
 * constructor points the global tool environment and current user at this data and folder, then
 * builds the labels, grid, toolbar actions and fields. It then restores the saved column layout
 * and sort. Clicks on the two labels and the toolbar actions call the tool functions. The window's
 * close is watched so the layout can be offered for saving.
 */
#include "widgets/demo/ToolsPage.h"

#include "app/CurrentUser.h"
#include "data/DataModule.h"
#include "tools/ColumnLayouts.h"
#include "tools/DefDateFile.h"
#include "tools/EntryAid.h"
#include "tools/RememberedValues.h"
#include "tools/SavedSort.h"
#include "tools/TfrmSetCal.h"
#include "tools/TfrmWnl.h"
#include "tools/ToolEnvironment.h"
#include "widgets/ActionList.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/ErrorHandler.h"

#include <QAction>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace jxc::demo {

ToolsPage::ToolsPage(data::TData &data, const QString &dataFolder, QWidget *parent)
    : QWidget(parent), m_data(data)
{
    setObjectName(QStringLiteral("frmGalleryTools"));
    // toolEnvironment and currentUser are global, so these assignments hold for every later tool
    // call, not only this page's.
    tools::toolEnvironment() = {&data, dataFolder};
    // The Column, Filter and System subfolders are made under the data folder before any tool uses
    // them; mkpath also succeeds when they exist.
    for (const char *folder : {"Column", "Filter", "System"})
        QDir(dataFolder).mkpath(QString::fromLatin1(folder));
    app::currentUser().ID = 1;
    app::currentUser().uCode = QStringLiteral("demo");

    m_search = new QLabel(tools::noSearchCaption(), this);
    m_search->setObjectName(QStringLiteral("labSearch"));
    m_search->setToolTip(QStringLiteral("数据查询 (F3)"));
    m_sort = new QLabel(tools::noSortCaption(), this);
    m_sort->setObjectName(QStringLiteral("labSort"));
    m_sort->setToolTip(QStringLiteral("数据排序 (Ctrl+S)"));
    // Each label's starting text becomes its accessible name. The event filter turns a mouse
    // release on a label into search or sort.
    for (QLabel *label : {m_search, m_sort}) {
        label->setAccessibleName(label->text());
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
    }

    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setAccessibleName(QStringLiteral("货品列表"));
    m_grid->setDataSource(&data.dataSource(QStringLiteral("sHp")));
    GridColumns design;
    // Only these fields are kept, in the order of the default columns rather than of this list.
    for (const GridColumn &c : m_grid->defaultColumns())
        if (QStringList{"BH", "PM", "DW", "JJ", "SX", "XX", "aHPLBMC"}.contains(c.fieldName))
            design << c;
    m_grid->setColumns(design);

    m_actions = new ActionList(this);
    m_actions->add({tools::toolactions::aSearch(),
                    {QStringLiteral("aAll"), QStringLiteral("全部(&L)"), QKeySequence(Qt::CTRL | Qt::Key_A)},
                    tools::toolactions::aSetColumn(), tools::toolactions::aSetSort(), tools::toolactions::aDefDate(),
                    tools::toolactions::aCalendar(), tools::toolactions::aCalculator()});
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    for (QAction *a : m_actions->actions())
        bar->addAction(a);
    // Connects the named action's triggered signal to run, with this page as the context object.
    const auto on = [this](const char *name, auto &&run) {
        connect(m_actions->action(QString::fromLatin1(name)), &QAction::triggered, this, run);
    };
    on("aSearch", [this] { search(); });
    on("aAll", [this] { showAll(); });
    on("aSetColumn", [this] { tools::SetColumnLayout(*this, *m_grid); });
    on("aSetSort", [this] { tools::SetSortOrder(*this, *m_grid); });
    on("aDefDate", [this] { tools::SetDefaultDateRange(this); });
    on("aCalendar", [] { tools::ShowCalendar(); });
    on("aCalculator", [this] { tools::StartCalculator(this); });

    auto *labels = new QHBoxLayout;
    labels->addWidget(m_search, 1);
    labels->addWidget(m_sort, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(labels);
    layout->addWidget(m_grid, 1);
    layout->addWidget(entryFields());

    // Restored only after the grid has its columns and the page its object name, which
    // RestoreSavedSort reads.
    tools::ApplySavedLayout(this, *m_grid);
    tools::RestoreSavedSort(objectName(), *m_grid, m_sort);
}

// F4 in each: the remembered choices of a name, the calculator for a price,
// the date dialog for a date; new and saved employees run the default and
// remembering operations.
QWidget *ToolsPage::entryFields()
{
    m_fields = new QWidget(this);
    m_fields->setObjectName(QStringLiteral("pnlFields"));
    auto *form = new QFormLayout(m_fields);
    // Both sources come from the TData the gallery shares.
    data::DataSource &goods = m_data.dataSource(QStringLiteral("sHp"));
    data::DataSource &staff = m_data.dataSource(QStringLiteral("sYg"));
    const auto edit = [&](data::DataSource &source, const char *field, const QString &label) {
        auto *e = new DBEdit(m_fields);
        e->setDataSource(&source);
        e->setFieldName(QString::fromLatin1(field));
        e->setAccessibleName(label);
        form->addRow(label + QStringLiteral(":"), e);
    };
    edit(goods, "PM", QStringLiteral("品名 (F4 资料选择)"));
    edit(goods, "JJ", QStringLiteral("进价 (F4 计算器)"));
    edit(staff, "XM", QStringLiteral("员工姓名 (F4 资料选择)"));
    auto *date = new DBDateEdit(m_fields);
    date->setDataSource(&staff);
    date->setFieldName(QStringLiteral("RZRQ"));
    date->setAccessibleName(QStringLiteral("入职日期"));
    form->addRow(QStringLiteral("入职日期 (F4 日期选择):"), date);
    auto *add = new QPushButton(QStringLiteral("增加员工"), m_fields);
    auto *save = new QPushButton(QStringLiteral("保存员工"), m_fields);
    connect(add, &QPushButton::clicked, this, &ToolsPage::newEmployee);
    connect(save, &QPushButton::clicked, this, &ToolsPage::saveEmployee);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(save);
    buttons->addStretch();
    form->addRow(buttons);
    // Installed last, when every field already exists under m_fields.
    tools::InstallEntryAids(m_fields);
    return m_fields;
}

void ToolsPage::search()
{
    const QString condition = tools::AskFilterCondition(*this, *m_grid);
    // An empty condition means nothing was asked for, and the current filter stays.
    if (condition.isEmpty())
        return;
    try {
        // The filter is set on the server for Hp, then the grid's dataset is refreshed and moved
        // to its first row. Any exception goes to ErrorHandler instead of leaving the slot.
        m_data.service().setFilter(ServerObject::Datas, QStringLiteral("Hp"), condition);
        m_grid->dataSet()->refresh();
        m_grid->dataSet()->first();
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
    }
}

void ToolsPage::showAll()
{
    m_search->setText(tools::noSearchCaption());
    // An empty condition clears the server filter before the refresh.
    m_data.service().setFilter(ServerObject::Datas, QStringLiteral("Hp"), QString());
    m_grid->dataSet()->refresh();
}

void ToolsPage::newEmployee()
{
    data::DataSet &staff = m_data.dataSet(QStringLiteral("Yg"));
    // The new row must exist before the default operations fill the fields that show it.
    staff.append();
    tools::DefaultChoiceForNewRecord(tools::editFields(m_fields));
    tools::DefaultDatesForNewRecord(tools::editFields(m_fields));
}

void ToolsPage::saveEmployee()
{
    data::DataSet &staff = m_data.dataSet(QStringLiteral("Yg"));
    // SetID is called before post and applyUpdates send the row. The remembering steps run only
    // after the save.
    m_data.SetID(staff);
    staff.post();
    staff.applyUpdates();
    tools::LearningAfterSave(tools::editFields(m_fields));
    tools::RememberEnteredDatesAfterSave(tools::editFields(m_fields));
}

void ToolsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // This page is created without a parent and added to a tab later, so window() is the gallery
    // only once the page is shown. The flag stops the filter from being installed twice.
    if (!m_watchingClose) {
        m_watchingClose = true;
        window()->installEventFilter(this); // the layout is offered for saving as the gallery closes
    }
}

bool ToolsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && event->type() == QEvent::Close)
        tools::OfferToSaveLayout(this);
    if (event->type() == QEvent::MouseButtonRelease && watched == m_search)
        search();
    if (event->type() == QEvent::MouseButtonRelease && watched == m_sort)
        tools::SetSortOrder(*this, *m_grid);
    // The base class result is returned, so no watched event is consumed.
    return QWidget::eventFilter(watched, event);
}

} // namespace jxc::demo
