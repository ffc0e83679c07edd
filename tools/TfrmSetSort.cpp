/*
 * The sort dialog fills its left list with the grid's visible columns that have a dataset field
 * and are not calculated. The user moves them to the right list, whose order is the sort priority
 * and whose tick marks a descending column. Buttons, Ctrl+arrow keys caught by the event filter,
 * double clicks and drops from the partner list all end in addSelected or removeSelected, which
 * call transfer and then updateButtons. confirm turns the right list into a SortRecord, stores it
 * under key(), applies it to the dataset and shows it in the host's labSort. initialise deletes
 * the stored record and clears the dataset's sort instead.
 */
#include "tools/TfrmSetSort.h"

#include "data/DataSet.h"
#include "tools/DialogParts.h"
#include "tools/SavedSort.h"
#include "tools/SharedDialogs.h"
#include "tools/ToolEnvironment.h"
#include "tools/ToolHost.h"
#include "tools/TransferList.h"
#include "widgets/BusyCursor.h"
#include "widgets/DBGrid.h"
#include "widgets/ErrorHandler.h"
#include "widgets/MessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace jxc::tools {

namespace {

// The rows of the selected entries, top first.
QList<int> selectedRows(const QListWidget *list)
{
    QList<int> rows;
    for (const QListWidgetItem *item : list->selectedItems())
        rows << list->row(item);
    // selectedItems need not come in row order; transfer relies on ascending rows so it can take
    // them out from the bottom up.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Moves the rows of one list to the end of the other; the source keeps the
// focus with its selection at the first moved row, or the last row when that
// row is gone (the first when nothing was selected).
void transfer(MoveList *from, MoveList *to, const QList<int> &rows, bool checkable)
{
    QList<QListWidgetItem *> moved;
    // Taking from the bottom keeps the indexes of the rows above valid, and prepend restores the
    // top-to-bottom order: rows {1, 3} take row 3, then row 1, giving moved = [row 1, row 3].
    for (int k = int(rows.size()) - 1; k >= 0; --k)
        moved.prepend(from->takeItem(rows[k]));
    for (QListWidgetItem *item : moved) {
        item->setSelected(false);
        // Entries entering the right list get an unticked box, which means ascending; entries
        // going back to the left lose the box.
        if (checkable) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        } else {
            // The box is drawn while CheckStateRole holds data, so the data is cleared as well as
            // the flag.
            item->setData(Qt::CheckStateRole, QVariant());
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        }
        to->addItem(item);
    }
    from->clearSelection();
    // rows.first() is the top moved row because the rows are sorted. Example: with five entries
    // and rows {3, 4} moved, three remain, row 3 is gone, and the last row, 2, is chosen.
    from->selectRowOrLast(rows.isEmpty() ? 0 : rows.first());
    // The current entry is selected explicitly so the next add or remove acts on it;
    // removeSelected ignores a current entry that is not selected.
    if (QListWidgetItem *current = from->currentItem())
        current->setSelected(true);
    from->setFocus();
}

} // namespace

TfrmSetSort::TfrmSetSort(QWidget *parent) : GridToolDialog(parent)
{
    setObjectName(QStringLiteral("frmSetSort"));
    setWindowTitle(QStringLiteral("数据排序"));
    setAccessibleName(windowTitle());

    // Only the right list may be reordered by dragging within itself, because its order is the
    // sort priority.
    m_left = new TransferList(false, this);
    m_left->setObjectName(QStringLiteral("ListBox1"));
    // Only the left list gets extended selection; removeSelected moves just the right list's
    // current entry.
    m_left->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_right = new TransferList(true, this);
    m_right->setObjectName(QStringLiteral("ListBox2"));
    // Each list accepts drags only from its partner, or from itself when reorderable; see
    // TransferList.
    m_left->setPartner(m_right);
    m_right->setPartner(m_left);
    for (QListWidget *list : {static_cast<QListWidget *>(m_left), static_cast<QListWidget *>(m_right)}) {
        list->setMinimumSize(170, 260);
        // The filter gives both lists the Ctrl+arrow shortcuts that the buttons' tooltips name.
        list->installEventFilter(this);
    }
    QLabel *leftLabel = labelFor(this, QStringLiteral("可排序栏目:"), m_left);
    QLabel *rightLabel = labelFor(this, QStringLiteral("需排序栏目:"), m_right);

    m_add = button(this, QStringLiteral("→"), QStringLiteral("增加一个排序栏目 (Ctrl+Right)"));
    m_remove = button(this, QStringLiteral("←"), QStringLiteral("取消当前所选定的排序栏目 (Ctrl+Left)"));
    m_up = button(this, QStringLiteral("↑"), QStringLiteral("将需排序栏目上移一行 (Ctrl+Up)"));
    m_down = button(this, QStringLiteral("↓"), QStringLiteral("将需排序栏目下移一行 (Ctrl+Down)"));
    m_add->setAccessibleName(QStringLiteral("增加一个排序栏目"));
    m_remove->setAccessibleName(QStringLiteral("取消当前所选定的排序栏目"));
    m_up->setAccessibleName(QStringLiteral("将需排序栏目上移一行"));
    m_down->setAccessibleName(QStringLiteral("将需排序栏目下移一行"));
    auto *ok = button(this, QStringLiteral("确认(&O)"));
    auto *reset = button(this, QStringLiteral("初始化 "), QStringLiteral("设置成系统默认的排序方式"));
    auto *cancel = button(this, QStringLiteral("取消(&C)"));

    connect(m_add, &QPushButton::clicked, this, &TfrmSetSort::addSelected);
    connect(m_remove, &QPushButton::clicked, this, &TfrmSetSort::removeSelected);
    // Focus goes back to the right list so the keys keep acting on the moved entry.
    connect(m_up, &QPushButton::clicked, this, [this] { m_right->moveCurrent(-1); m_right->setFocus(); });
    connect(m_down, &QPushButton::clicked, this, [this] { m_right->moveCurrent(1); m_right->setFocus(); });
    connect(m_left, &QListWidget::itemDoubleClicked, this, &TfrmSetSort::addSelected);
    connect(m_right, &QListWidget::itemDoubleClicked, this, &TfrmSetSort::removeSelected);
    // The drop only signals; the move itself is done as for the → button, from the left list's
    // selection.
    connect(m_right, &TransferList::receivedFromPartner, this, &TfrmSetSort::addSelected);
    // A drop on the left list moves only the right list's selected current entry, as ← does.
    connect(m_left, &TransferList::receivedFromPartner, this, &TfrmSetSort::removeSelected);
    connect(m_left, &MoveList::entriesChanged, this, &TfrmSetSort::updateButtons);
    connect(m_right, &MoveList::entriesChanged, this, &TfrmSetSort::updateButtons);
    connect(ok, &QPushButton::clicked, this, &TfrmSetSort::confirm);
    connect(reset, &QPushButton::clicked, this, &TfrmSetSort::initialise);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *moves = new QVBoxLayout;
    moves->addStretch();
    for (QWidget *w : {m_add, m_remove, m_up, m_down})
        moves->addWidget(w);
    moves->addStretch();
    auto *legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("提示:"), this));
    // The two check boxes are a legend showing how ascending and descending entries look.
    for (const auto &[caption, checked] : {std::pair{QStringLiteral("升序"), false}, std::pair{QStringLiteral("降序"), true}}) {
        auto *sample = new QCheckBox(caption, this);
        sample->setChecked(checked);
        sample->setAttribute(Qt::WA_TransparentForMouseEvents); // a legend, not a choice
        sample->setFocusPolicy(Qt::NoFocus);
        sample->setAccessibleName(caption);
        legend->addWidget(sample);
    }
    legend->addStretch();

    auto *grid = new QGridLayout(this);
    grid->addWidget(leftLabel, 0, 0);
    grid->addWidget(rightLabel, 0, 2);
    grid->addWidget(m_left, 1, 0);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(m_right, 1, 2);
    grid->addLayout(legend, 2, 0, 1, 3);
    grid->addLayout(buttonRow({ok, reset, cancel}), 3, 0, 1, 3);
}

QString TfrmSetSort::key() const
{
    // Example: form "frmKh" with grid "DBGrid1" gives "frmKhDBGrid1". confirm stores the sort
    // under this key and initialise deletes it under the same key.
    return m_host->formName() + m_grid->objectName();
}

void TfrmSetSort::fill()
{
    m_left->clear();
    m_right->clear();
    const data::DataSet *ds = m_grid->dataSet();
    // Columns are skipped when hidden, when the grid has no dataset, when the dataset has no such
    // field, or when the field is calculated.
    for (const GridColumn &c : m_grid->columns()) {
        const data::Field *f = ds ? ds->findField(c.fieldName) : nullptr;
        if (!c.visible || !f || f->isCalculated())
            continue;
        auto *item = new QListWidgetItem(c.title, m_left);
        // The title is what the user sees; UserRole keeps the field name that the sort uses.
        item->setData(Qt::UserRole, c.fieldName);
    }
    // The first entry is selected at once so → works without a click.
    if (m_left->count() > 0) {
        m_left->setCurrentRow(0);
        m_left->item(0)->setSelected(true);
    }
    m_left->setFocus();
    updateButtons();
}

void TfrmSetSort::updateButtons()
{
    // → stays enabled with nothing selected; transfer then moves nothing and only resets the
    // selection.
    m_add->setEnabled(m_left->count() > 0);
    for (QPushButton *b : {m_remove, m_up, m_down})
        b->setEnabled(m_right->count() > 0);
}

void TfrmSetSort::addSelected()
{
    transfer(m_left, m_right, selectedRows(m_left), true);
    updateButtons();
}

void TfrmSetSort::removeSelected()
{
    QList<int> rows;
    // Without a selected current entry, rows stays empty and transfer only reselects row 0 of the
    // right list.
    if (m_right->currentItem() && m_right->currentItem()->isSelected())
        rows << m_right->currentRow();
    transfer(m_right, m_left, rows, false);
    updateButtons();
}

void TfrmSetSort::confirm()
{
    // With no sort column the stored sort is left untouched and the dialog is rejected, so the
    // caller gets false.
    if (m_right->count() == 0) {
        MessageBox::warning(this, QStringLiteral("没有选择有效的排序栏目, 本次操作将被取消."), QStringLiteral("数据排序"));
        reject();
        return;
    }
    QStringList fields, descending, captions;
    for (int i = 0; i < m_right->count(); ++i) {
        const QListWidgetItem *item = m_right->item(i);
        const QString field = item->data(Qt::UserRole).toString();
        const bool desc = item->checkState() == Qt::Checked;
        fields << field;
        if (desc)
            descending << field;
        // Example: 名称 unticked then 日期 ticked, with fields mc and rq, gives fields "mc;rq",
        // descending fields "rq" and captions "名称;日期<降>".
        captions << item->text().trimmed() + (desc ? QStringLiteral("<降>") : QString());
    }
    const SortRecord record{fields.join(u';'), descending.join(u';'), captions.join(u';')};
    // Any exception from storing or applying goes to ErrorHandler, and the dialog is still
    // accepted, so the caller gets true either way.
    try {
        BusyCursor busy;
        storeSortRecord(key(), record);
        if (data::DataSet *ds = m_grid->dataSet())
            data::AddIndexDef(*ds, record.iFields, record.iDescFields);
        // Only a list form with a labSort label shows the new sort; other hosts show nothing.
        if (m_host->isListForm() && m_host->labSort())
            m_host->labSort()->setText(sortCaption(record));
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
    }
    accept();
}

void TfrmSetSort::initialise()
{
    try {
        BusyCursor busy;
        deleteSortRecord(key());
        // Empty field lists remove the dataset's local sort.
        if (data::DataSet *ds = m_grid->dataSet())
            data::AddIndexDef(*ds, QString(), QString());
        if (m_host->isListForm() && m_host->labSort())
            m_host->labSort()->setText(noSortCaption());
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
    }
    accept();
}

bool TfrmSetSort::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is masked so Ctrl with the keypad arrows counts too; any other modifier,
        // such as Shift or Alt, passes through.
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            switch (key->key()) {
            case Qt::Key_Right: addSelected(); return true;
            case Qt::Key_Left: removeSelected(); return true;
            case Qt::Key_Up: m_right->moveCurrent(-1); m_right->setFocus(); return true;
            case Qt::Key_Down: m_right->moveCurrent(1); m_right->setFocus(); return true;
            default: break;
            }
        }
    }
    // Every other event, including arrow keys without Ctrl, goes on to the lists' normal handling.
    return QDialog::eventFilter(watched, event);
}

bool SetSortOrder(ToolHost &host, DBGrid &grid)
{
    // The dialog is the one shared TfrmSetSort instance registered below.
    return sharedDialog<TfrmSetSort>().execFor(host, grid);
}

JXC_REGISTER_SHARED_DIALOG(TfrmSetSort);

} // namespace jxc::tools
