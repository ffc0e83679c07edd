/*
 * Builds the designer's column tab from two ColumnList widgets set as each other's partner; each
 * item shows a caption and keeps the full entry string. Buttons, Ctrl+arrow shortcuts, double
 * clicks and drops all lead to addColumns, removeColumns, moveUp, moveDown or the movedWithin
 * handler. Each of these edits the lists, calls showPrintedColumns so the width grid shows only
 * printed columns, and emits changed. Every command first checks its button's enabled state, so
 * updateButtons must run whenever list contents change; setEntries does not call it. The width
 * panel is a child widget laid over the whole tab while shown.
 */
#include "printing/ColumnsTab.h"

#include "printing/DesignerControls.h"
#include "printing/PrintLayout.h"
#include "widgets/DBGrid.h"

#include <QApplication>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace jxc::printing {

ColumnList::ColumnList(const QString &name, QWidget *parent) : QListWidget(parent)
{
    setObjectName(name);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

QListWidgetItem *ColumnList::itemFor(const QString &entry)
{
    // The caption is only for display; the full entry goes in UserRole, which is what entries()
    // returns.
    auto *item = new QListWidgetItem(columnentry::caption(entry));
    item->setData(Qt::UserRole, entry);
    return item;
}

QStringList ColumnList::entries() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << item(i)->data(Qt::UserRole).toString();
    return out;
}

void ColumnList::setEntries(const QStringList &entries)
{
    clear();
    for (const QString &e : entries)
        addItem(itemFor(e));
}

void ColumnList::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags from this list or its partner are accepted; anything dragged from elsewhere is
    // refused.
    if (event->source() == this || event->source() == partner)
        event->acceptProposedAction();
    else
        event->ignore();
}

void ColumnList::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() == this || event->source() == partner)
        event->acceptProposedAction();
    else
        event->ignore();
}

void ColumnList::dropEvent(QDropEvent *event)
{
    // The lists move their entries themselves; the view's own drop would copy them.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // A drop from the partner moves whatever is selected there, through addColumns or
    // removeColumns, so the items are appended at the end rather than placed at the drop point.
    if (event->source() == partner) {
        Q_EMIT droppedFromPartner();
    } else if (event->source() == this) {
        const QListWidgetItem *target = itemAt(event->position().toPoint());
        // A drop below the last item targets the last row, e.g. with 5 items, to = 4. The dragged
        // row is taken from currentRow.
        const int to = target ? row(target) : count() - 1;
        if (currentRow() >= 0)
            Q_EMIT movedWithin(currentRow(), to);
    }
}

ColumnsTab::ColumnsTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tsColumns"));
    m_src = new ColumnList(QStringLiteral("SrcList"), this);
    m_dst = new ColumnList(QStringLiteral("DstList"), this);
    m_src->partner = m_dst;
    m_dst->partner = m_src;
    const auto button = [this](const QString &name, const QString &arrow, const QString &hint) {
        auto *b = new QPushButton(arrow, this);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setAccessibleName(hint);
        return b;
    };
    m_add = button(QStringLiteral("btnAdd"), QStringLiteral("→"), QStringLiteral("增加一个打印栏目 (Ctrl+Right)"));
    m_remove = button(QStringLiteral("btnRemove"), QStringLiteral("←"), QStringLiteral("取消当前所选定的打印栏目 (Ctrl+Left)"));
    m_up = button(QStringLiteral("btnUp"), QStringLiteral("↑"), QStringLiteral("将栏目上移一行 (Ctrl+Up)"));
    m_down = button(QStringLiteral("btnDown"), QStringLiteral("↓"), QStringLiteral("将栏目下移一行 (Ctrl+Down)"));
    auto *widths = new QPushButton(QStringLiteral("设置栏目宽度"), this);
    widths->setObjectName(QStringLiteral("btnColWidth"));

    auto *lists = new QGridLayout;
    lists->addWidget(controls::label(QStringLiteral("可选栏目:"), m_src, this), 0, 0);
    lists->addWidget(controls::label(QStringLiteral("打印栏目及打印顺序:"), m_dst, this), 0, 2);
    lists->addWidget(m_src, 1, 0);
    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {m_add, m_remove, m_up, m_down})
        buttons->addWidget(b);
    buttons->addStretch();
    lists->addLayout(buttons, 1, 1);
    lists->addWidget(m_dst, 1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addWidget(widths, 0, Qt::AlignRight);

    // The column-width panel lies over the tab while it is shown.
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("pnlColWidth"));
    m_panel->setAutoFillBackground(true);
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->addWidget(new QLabel(QStringLiteral("栏目宽度设置: "), m_panel));
    panelLayout->addWidget(new QLabel(QStringLiteral("提示: 用鼠标拖动栏目标题间的坚线，即可调整宽度。"), m_panel));
    m_widths = new DBGrid(m_panel);
    m_widths->setObjectName(QStringLiteral("dbgColWidth"));
    m_widths->setAccessibleName(QStringLiteral("栏目宽度"));
    m_widths->setReadOnly(true);
    panelLayout->addWidget(m_widths, 1);
    auto *confirm = new QPushButton(QStringLiteral("确认"), m_panel);
    confirm->setObjectName(QStringLiteral("btnColWidthOk"));
    panelLayout->addWidget(confirm, 0, Qt::AlignRight);
    m_panel->hide();

    connect(m_add, &QPushButton::clicked, this, &ColumnsTab::addColumns);
    connect(m_remove, &QPushButton::clicked, this, &ColumnsTab::removeColumns);
    connect(m_up, &QPushButton::clicked, this, &ColumnsTab::moveUp);
    connect(m_down, &QPushButton::clicked, this, &ColumnsTab::moveDown);
    connect(widths, &QPushButton::clicked, this, &ColumnsTab::showWidthPanel);
    connect(confirm, &QPushButton::clicked, this, &ColumnsTab::confirmWidthPanel);
    connect(m_src, &QListWidget::itemDoubleClicked, this, &ColumnsTab::addColumns);
    connect(m_dst, &QListWidget::itemDoubleClicked, this, &ColumnsTab::removeColumns);
    connect(m_dst, &ColumnList::droppedFromPartner, this, &ColumnsTab::addColumns);
    connect(m_src, &ColumnList::droppedFromPartner, this, &ColumnsTab::removeColumns);
    connect(m_dst, &ColumnList::movedWithin, this, [this](int from, int to) {
        // Dropping an item on its own row changes nothing and emits nothing.
        if (from == to)
            return;
        // The item is taken out first, then inserted at `to`, e.g. in 5 items from 1 to 3 puts it
        // at index 3.
        m_dst->insertItem(to, m_dst->takeItem(from));
        m_dst->setCurrentRow(to);
        showPrintedColumns();
        Q_EMIT changed();
    });
    const std::pair<QKeySequence, void (ColumnsTab::*)()> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Right), &ColumnsTab::addColumns},
        {QKeySequence(Qt::CTRL | Qt::Key_Left), &ColumnsTab::removeColumns},
        {QKeySequence(Qt::CTRL | Qt::Key_Up), &ColumnsTab::moveUp},
        {QKeySequence(Qt::CTRL | Qt::Key_Down), &ColumnsTab::moveDown},
    };
    for (const auto &[key, command] : keys) {
        // WidgetWithChildrenShortcut makes the keys work while focus is anywhere inside the tab,
        // including the lists.
        auto *shortcut = new QShortcut(key, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, command);
    }
    // Both lists start empty, so all four buttons start disabled.
    updateButtons();
}

void ColumnsTab::updateButtons()
{
    m_add->setEnabled(m_src->count() > 0);
    m_remove->setEnabled(m_dst->count() > 0);
    // Up and down depend only on the printed list, and step checks only m_up.
    m_up->setEnabled(m_dst->count() > 0);
    m_down->setEnabled(m_dst->count() > 0);
}

void ColumnsTab::beep()
{
    QApplication::beep();
    // beeped lets other code notice the beep, which makes no other visible change.
    Q_EMIT beeped();
}

void ColumnsTab::move(ColumnList *from, ColumnList *to)
{
    QList<int> rows;
    for (const QListWidgetItem *item : from->selectedItems())
        rows << from->row(item);
    // Rows are sorted so that taking items from the last one down keeps the earlier row numbers
    // valid.
    std::sort(rows.begin(), rows.end());
    const int first = rows.isEmpty() ? 0 : rows.first();
    for (int i = int(rows.size()) - 1; i >= 0; --i) {
        QListWidgetItem *item = from->takeItem(rows[i]);
        // Items are taken in reverse order, and each is inserted in front of the ones already
        // moved in this call. E.g. rows 1,3,4 into a list of n items: row 4 goes to n, row 3 to n,
        // row 1 to n, so they end up appended as 1,3,4.
        to->insertItem(to->count() - int(rows.size() - 1 - i), item);
    }
    to->clearSelection();
    from->setFocus();
    if (from->count() > 0) {
        from->clearSelection();
        // The current row becomes the first removed row number, clamped to the list, e.g. after
        // removing rows 3 and 4 of 5 it is row 2.
        from->setCurrentRow(qMin(first, from->count() - 1));
    }
    showPrintedColumns();
    updateButtons();
    Q_EMIT changed();
}

void ColumnsTab::addColumns()
{
    if (m_add->isEnabled())
        move(m_src, m_dst);
}

void ColumnsTab::removeColumns()
{
    if (m_remove->isEnabled())
        move(m_dst, m_src);
}

void ColumnsTab::step(int by)
{
    if (!m_up->isEnabled())
        return;
    const int row = m_dst->currentRow();
    // With no current item, or one that is not selected, the first press only selects row 0 and
    // moves nothing.
    if (row < 0 || !m_dst->currentItem()->isSelected()) {
        m_dst->setCurrentRow(0);
        return;
    }
    const int to = row + by;
    // A move past either end beeps and leaves the list and changed untouched.
    if (to < 0 || to >= m_dst->count()) {
        beep();
        return;
    }
    m_dst->insertItem(to, m_dst->takeItem(row));
    m_dst->clearSelection();
    m_dst->setCurrentRow(to);
    showPrintedColumns();
    Q_EMIT changed();
}

void ColumnsTab::moveUp()
{
    step(-1);
}

void ColumnsTab::moveDown()
{
    step(1);
}

bool ColumnsTab::widthPanelShown() const
{
    return m_panel->isVisible();
}

void ColumnsTab::showWidthPanel()
{
    // Visibility is brought up to date before the panel appears, so only printed columns can be
    // resized.
    showPrintedColumns();
    // The panel takes the tab's rectangle at the time it is shown.
    m_panel->setGeometry(rect());
    m_panel->show();
    m_panel->raise();
    m_widths->setFocus();
}

void ColumnsTab::confirmWidthPanel()
{
    m_panel->hide();
    // Only hides the panel; the dragged widths stay in dbgColWidth's columns.
    Q_EMIT changed();
}

void ColumnsTab::showPrintedColumns()
{
    QSet<QString> printed;
    for (const QString &e : m_dst->entries())
        printed.insert(columnentry::fieldName(e).toUpper());
    GridColumns columns = m_widths->columns();
    for (GridColumn &c : columns)
        c.visible = printed.contains(c.fieldName.toUpper());
    m_widths->setColumns(columns);
}

} // namespace jxc::printing
