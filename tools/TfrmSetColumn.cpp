/*
 * Lets the user reorder a grid's visible columns and tick which of them show, then applies the
 * result to the grid and, while "保存布局" is ticked, writes it to the Cur layout file. fill lists
 * each visible column with its title, field name and opening index. confirm replays the list order
 * onto the grid's columns and turns ticks into widths, a width of zero being how a column is
 * hidden. initialise restores the Int design layout and deletes the Cur one. Both actions close
 * the dialog even after reporting an error.
 */
#include "tools/TfrmSetColumn.h"

#include "data/DataSet.h"
#include "tools/ColumnLayouts.h"
#include "tools/DialogParts.h"
#include "tools/MoveList.h"
#include "tools/SharedDialogs.h"
#include "tools/ToolEnvironment.h"
#include "tools/ToolHost.h"
#include "widgets/DBGrid.h"
#include "widgets/ErrorHandler.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace jxc::tools {

namespace {
constexpr int kColumnIndex = Qt::UserRole + 1; // the column's place when the dialog opened
}

TfrmSetColumn::TfrmSetColumn(QWidget *parent) : GridToolDialog(parent)
{
    setObjectName(QStringLiteral("frmSetColumn"));
    setWindowTitle(QStringLiteral("栏目布局"));
    setAccessibleName(windowTitle());

    m_list = new MoveList(this);
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->setAccessibleName(windowTitle());
    m_list->setMinimumSize(220, 300);

    auto *up = button(this, QStringLiteral("上移"), QStringLiteral("将栏目上移一行 (Ctrl+Up)"));
    auto *down = button(this, QStringLiteral("下移"), QStringLiteral("将栏目下移一行 (Ctrl+Down)"));
    m_keep = new QCheckBox(QStringLiteral("保存布局"), this);
    m_keep->setObjectName(QStringLiteral("CheckBox1"));
    m_keep->setAccessibleName(m_keep->text());
    m_keep->setChecked(true);
    auto *ok = button(this, QStringLiteral("确认(&O)"));
    auto *reset = button(this, QStringLiteral("初始化 "), QStringLiteral("设置成系统默认的栏目布局"));
    auto *cancel = button(this, QStringLiteral("取消(&C)"));
    // Focus goes back to the list after each move, so the keyboard keeps working on the moved
    // entry.
    connect(up, &QPushButton::clicked, this, [this] { m_list->moveCurrent(-1); m_list->setFocus(); });
    connect(down, &QPushButton::clicked, this, [this] { m_list->moveCurrent(1); m_list->setFocus(); });
    connect(ok, &QPushButton::clicked, this, &TfrmSetColumn::confirm);
    connect(reset, &QPushButton::clicked, this, &TfrmSetColumn::initialise);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QVBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{up, down, m_keep})
        buttons->addWidget(w);
    buttons->addStretch();
    for (QWidget *w : std::initializer_list<QWidget *>{ok, reset, cancel})
        buttons->addWidget(w);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
}

void TfrmSetColumn::fill()
{
    m_list->clear();
    const GridColumns columns = m_grid->columns();
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn &c = columns[i];
        // Columns that are not visible stay out of the list; confirm leaves them behind the listed
        // ones, in their old order.
        if (!c.visible)
            continue;
        auto *item = new QListWidgetItem(c.title, m_list);
        item->setData(Qt::UserRole, c.fieldName);
        item->setData(kColumnIndex, i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A tick stands for a column with width, and an unticked entry for one that is present but
        // zero-wide.
        item->setCheckState(c.width > 0 ? Qt::Checked : Qt::Unchecked);
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    m_list->setFocus();
}

void TfrmSetColumn::confirm()
{
    // Column of the n-th entry to position n, as if moved one by one.
    GridColumns columns = m_grid->columns();
    QList<int> original; // the opening index of the column now at each position
    for (int i = 0; i < columns.size(); ++i)
        original << i;
    data::DataSet *ds = m_grid->dataSet();
    for (int n = 0; n < m_list->count(); ++n) {
        const QListWidgetItem *item = m_list->item(n);
        // Take columns A, B, C where B is not listed and the list reads C, A. For n 0, C (opening
        // index 2) moves from 2 to 0, giving C A B with original 2 0 1. For n 1, A is already at
        // 1. An opening index that is no longer among the grid's columns is skipped.
        const int from = int(original.indexOf(item->data(kColumnIndex).toInt()));
        if (from < 0)
            continue;
        columns.move(from, n);
        original.move(from, n);
        GridColumn &c = columns[n];
        const bool ticked = item->checkState() == Qt::Checked;
        // A newly ticked zero-wide column gets 8 per display character of its field, or 80 without
        // a field; a column that is already wide keeps its width.
        if (ticked && c.width == 0) {
            const data::Field *f = ds ? ds->findField(c.fieldName) : nullptr;
            c.width = (f ? f->displayWidth() : 10) * 8;
        } else if (!ticked && c.width > 0) {
            c.width = 0;
        }
    }
    m_grid->setColumns(columns);
    // The grid already shows the new layout, so a failed save is reported and the dialog still
    // accepts.
    if (m_keep->isChecked()) {
        try {
            writeLayout(m_host->formName(), *m_grid, LayoutFile::Cur);
        } catch (...) {
            ErrorHandler::handle(std::current_exception());
        }
    }
    accept();
}

void TfrmSetColumn::initialise()
{
    // A record card, when the host has one, is reset along with the grid.
    if (m_host->hasRecordCard())
        m_host->resetRecordCard();
    try {
        const QString design = layoutFile(m_host->formName(), *m_grid, LayoutFile::Int);
        // Without a design file the grid keeps its current columns, but the Cur file is still
        // removed.
        if (QFile::exists(design))
            m_grid->setColumns(columnlayout::load(design));
        QFile::remove(layoutFile(m_host->formName(), *m_grid, LayoutFile::Cur));
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
    }
    accept();
}

bool SetColumnLayout(ToolHost &host, DBGrid &grid)
{
    // Runs the one shared instance for this host and grid.
    return sharedDialog<TfrmSetColumn>().execFor(host, grid);
}

JXC_REGISTER_SHARED_DIALOG(TfrmSetColumn);

} // namespace jxc::tools
