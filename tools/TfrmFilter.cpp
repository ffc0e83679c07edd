/*
 * Implements the shared filter dialog and the delegate for its cells. execFor keeps the grid from
 * the last opening when the same form asks again with 保存查询内容 checked; otherwise it rebuilds the
 * grid. A rebuild takes the offered items from offeredItems, their comparisons from the user's
 * AppFilter rows for the form, and the starting row from the form's FilterHistory file.
 * FilterDelegate turns columns 0, 1 and 3 into combo boxes filled by choicesFor, and eventFilter
 * handles the grid's keys and those of the recent-values popup. confirm passes the rows to
 * buildFilter, records the values and comparisons used, and leaves the condition in m_condition
 * for execFor to return.
 */
#include "tools/TfrmFilter.h"

#include "data/DataModule.h"
#include "data/SqlLiterals.h"
#include "tools/DialogParts.h"
#include "tools/FilterHistory.h"
#include "tools/SharedDialogs.h"
#include "tools/ToolEnvironment.h"
#include "tools/ToolHost.h"
#include "tools/UserFiles.h"
#include "widgets/BusyCursor.h"
#include "widgets/DBGrid.h"
#include "widgets/ErrorHandler.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace jxc::tools {

namespace {

// These indexes serve both as QTableWidget columns and to choose the delegate's editor. FilterLine
// fields follow the same order.
enum Column { Item = 0, Comparison = 1, Value = 2, Connector = 3 };

const QColor kInfoBackground(255, 255, 225); // the information-background colour
const QString kCaption = QStringLiteral("资料查询");

// Restricts AppFilter statements to the current user's rows for one form. The form name passes
// through QuotedStr before it is spliced into the SQL text.
QString whereForm(const QString &formName)
{
    return QStringLiteral(" where uID = %1 and FormCaption = %2").arg(userId()).arg(data::QuotedStr(formName));
}

} // namespace

// The drop-down lists of columns 0, 1 and 3; column 2 takes typing.
class FilterDelegate : public QStyledItemDelegate {
public:
    explicit FilterDelegate(TfrmFilter *dialog) : QStyledItemDelegate(dialog), m_dialog(dialog) {}

    // Column 2 gets the default line editor. The other columns get a combo box whose popup opens
    // on the next event-loop turn, after the view has placed the editor. Picking an entry commits
    // it and closes the editor. The move to the next cell is queued so it runs only after the view
    // has finished closing the editor.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.column() == Value)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *box = new QComboBox(parent);
        box->addItems(m_dialog->choicesFor(index.column()));
        box->setAccessibleName(m_dialog->m_grid->horizontalHeaderItem(index.column())->text());
        const int row = index.row(), column = index.column();
        connect(box, &QComboBox::activated, this, [this, box, row, column] {
            // commitData and closeEditor are signals of the delegate, and a const member can emit
            // them only through a non-const pointer.
            auto *self = const_cast<FilterDelegate *>(this);
            Q_EMIT self->commitData(box);
            Q_EMIT self->closeEditor(box, QAbstractItemDelegate::NoHint);
            QMetaObject::invokeMethod(m_dialog, [d = m_dialog, row, column] { d->moveRightFrom(row, column); },
                                      Qt::QueuedConnection);
        });
        QTimer::singleShot(0, box, [box] { box->showPopup(); });
        return box;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The combo starts on the cell's current text. Text not in the list, including an empty
        // cell, selects the first entry: findText gives -1 and qMax makes it 0.
        if (auto *box = qobject_cast<QComboBox *>(editor))
            box->setCurrentIndex(qMax(0, box->findText(index.data().toString())));
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *box = qobject_cast<QComboBox *>(editor);
        if (!box) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        // The combo's text is stored as the shown value. In the item column, the combo's index is
        // stored in UserRole as well. The combo is filled from m_items in order, so that index is
        // the position in m_items that lines() reads back.
        model->setData(index, box->currentText());
        if (index.column() == Item)
            model->setData(index, box->currentIndex(), Qt::UserRole); // the row now searches that field
    }

private:
    TfrmFilter *m_dialog;
};

TfrmFilter::TfrmFilter(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFilter"));
    setWindowTitle(kCaption);
    setAccessibleName(kCaption);

    m_grid = new QTableWidget(0, 4, this);
    m_grid->setObjectName(QStringLiteral("StringGrid1"));
    m_grid->setAccessibleName(kCaption);
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("查询项目"), QStringLiteral("比较方式"), QStringLiteral("查询内容"), QStringLiteral("组合方式")});
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Typing or the edit key starts an edit. A click opens the combo columns through cellClicked
    // below, and with Tab navigation off, Tab leaves the grid instead of walking its cells.
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    m_grid->setTabKeyNavigation(false);
    m_grid->setItemDelegate(new FilterDelegate(this));
    m_grid->setColumnWidth(Item, 110);
    m_grid->setColumnWidth(Comparison, 80);
    m_grid->setColumnWidth(Value, 170);
    m_grid->setColumnWidth(Connector, 70);
    m_grid->horizontalHeader()->setSectionResizeMode(Value, QHeaderView::Stretch);
    m_grid->setMinimumSize(460, 280);
    // The grid's own key handling is done in eventFilter.
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column != Value)
            m_grid->editItem(m_grid->item(row, column));
    });
    // Any cell change recolours the rows. colourRows blocks the grid's signals, so its own
    // background changes do not call it again.
    connect(m_grid, &QTableWidget::itemChanged, this, &TfrmFilter::colourRows);
    connect(m_grid, &QTableWidget::currentCellChanged, this, &TfrmFilter::placeRecentButton);
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, &TfrmFilter::placeRecentButton);
    // Queued so the editor has closed and the current cell is settled before focus moves. Only
    // SubmitModelCache, the Enter hint, is acted on. Enter on a typed value moves focus to the OK
    // button, Enter on an empty value leaves the cursor where it is, and Enter in other columns
    // advances the cursor.
    connect(m_grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                if (hint != QAbstractItemDelegate::SubmitModelCache)
                    return;
                const int row = m_grid->currentRow(), column = m_grid->currentColumn();
                if (column == Value && !m_grid->item(row, Value)->text().trimmed().isEmpty())
                    m_ok->setFocus(); // Enter after a value
                else if (column != Value)
                    moveRightFrom(row, column);
            },
            Qt::QueuedConnection);

    // The button is a child of the viewport, so its geometry uses viewport coordinates, as
    // visualRect does. With no focus policy, clicking it does not take focus from the grid.
    m_recentButton = new QToolButton(m_grid->viewport());
    m_recentButton->setText(QStringLiteral("▼"));
    m_recentButton->setAccessibleName(QStringLiteral("最近的查询内容"));
    m_recentButton->setToolTip(QStringLiteral("最近的查询内容 (F4)"));
    m_recentButton->setFocusPolicy(Qt::NoFocus);
    m_recentButton->hide();
    connect(m_recentButton, &QToolButton::clicked, this, &TfrmFilter::showRecent);

    m_recent = new QListWidget(this);
    m_recent->setObjectName(QStringLiteral("lstRecent"));
    m_recent->setAccessibleName(QStringLiteral("最近的查询内容"));
    // As a Popup window the list closes when the user clicks outside it; its Enter and Esc keys
    // are handled in eventFilter.
    m_recent->setWindowFlag(Qt::Popup);
    m_recent->installEventFilter(this);
    m_recent->hide();
    connect(m_recent, &QListWidget::itemClicked, this, &TfrmFilter::takeRecent);

    m_ok = button(this, QStringLiteral("确定(&O)"));
    m_ok->setAutoDefault(true);
    auto *cancel = button(this, QStringLiteral("取消(&C)"));
    auto *clear = button(this, QStringLiteral("清空内容(&D)"), QStringLiteral("清空查询内窖中已输入的资料"));
    auto *reset = button(this, QStringLiteral("初始化 "), QStringLiteral("初始化查询项目的排列顺序"));
    m_keep = new QCheckBox(QStringLiteral("保存查询内容(&S)"), this);
    m_keep->setObjectName(QStringLiteral("CheckBox1"));
    connect(m_ok, &QPushButton::clicked, this, &TfrmFilter::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(clear, &QPushButton::clicked, this, &TfrmFilter::clearValues);
    connect(reset, &QPushButton::clicked, this, &TfrmFilter::initialise);

    auto *buttons = new QVBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{m_ok, cancel, clear, reset})
        buttons->addWidget(w);
    buttons->addStretch();
    buttons->addWidget(m_keep);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(640, 360);
}

// m_host is set only while exec runs, so confirm and showRecent do nothing at other times. The
// kept grid is reused only for the same form and a grid with rows, and the cursor is put back on
// row 0's value. In every other case the grid is rebuilt, which also unchecks 保存查询内容.
QString TfrmFilter::execFor(ToolHost &host, DBGrid &grid, data::DataSet *dataSet)
{
    m_host = &host;
    m_condition.clear();
    if (host.formName() == m_lastForm && m_keep->isChecked() && m_grid->rowCount() > 0)
        m_grid->setCurrentCell(0, Value);
    else
        rebuild(host, grid, dataSet);
    m_grid->setFocus();
    exec();
    // The popup is a separate window, so it is hidden explicitly once exec returns.
    m_recent->hide();
    m_host = nullptr;
    return m_condition;
}

void TfrmFilter::rebuild(const ToolHost &host, const DBGrid &grid, data::DataSet *dataSet)
{
    // Rows are read in descending use count, and only the first row of each caption is kept. A
    // caption with several rows therefore takes the comparison of its most used row. If reading
    // fails, the error is reported and the grid is built with no remembered comparisons.
    m_lastForm = host.formName();
    m_keep->setChecked(false);
    m_items = offeredItems(grid, dataSet);
    QHash<QString, QString> remembered;
    try {
        data::ScratchUse tmp(dataModule().AcquireScratchDataSet());
        tmp->setCommandText(QStringLiteral("select * from AppFilter") + whereForm(m_lastForm)
                            + QStringLiteral(" order by UseCount desc, FieldIndex"));
        tmp->open();
        const data::Field &caption = tmp->fieldByName(QStringLiteral("FieldCaption"));
        const data::Field &comparison = tmp->fieldByName(QStringLiteral("Bjfs"));
        for (; !tmp->eof(); tmp->next())
            if (!remembered.contains(caption.asString()))
                remembered.insert(caption.asString(), comparison.asString());
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
    }
    fillGrid(initialLines(m_items, remembered));
    // The stored row is 1-based, because recordUses saves row + 1. A value of 0, or one beyond the
    // grid, falls back to the first row. For example, a stored 3 with 5 rows selects row index 2.
    const int stored = FilterHistory(filterHistoryPath(dataFolder(), m_lastForm)).row();
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(stored >= 1 && stored <= m_grid->rowCount() ? stored - 1 : 0, Value);
}

void TfrmFilter::fillGrid(const QList<FilterLine> &lines)
{
    // Signals are blocked during the refill so itemChanged does not recolour once per cell;
    // colourRows runs once at the end.
    QSignalBlocker block(m_grid);
    // Setting the count to 0 first drops the old items, so every row gets new ones from the loop.
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        for (int c = 0; c < 4; ++c)
            m_grid->setItem(row, c, new QTableWidgetItem);
        setLine(row, lines[row]);
    }
    block.unblock();
    colourRows();
}

void TfrmFilter::setLine(int row, const FilterLine &line)
{
    // QList::value gives a default item, and so an empty label, for an index outside m_items.
    m_grid->item(row, Item)->setText(m_items.value(line.item).label);
    m_grid->item(row, Item)->setData(Qt::UserRole, line.item);
    m_grid->item(row, Comparison)->setText(line.comparison);
    m_grid->item(row, Value)->setText(line.value);
    m_grid->item(row, Connector)->setText(line.connector);
}

QList<FilterLine> TfrmFilter::lines() const
{
    QList<FilterLine> out;
    // The item comes from the UserRole index, not from the shown label.
    for (int row = 0; row < m_grid->rowCount(); ++row)
        out << FilterLine{m_grid->item(row, Item)->data(Qt::UserRole).toInt(), m_grid->item(row, Comparison)->text(),
                          m_grid->item(row, Value)->text(), m_grid->item(row, Connector)->text()};
    return out;
}

QStringList TfrmFilter::choicesFor(int column) const
{
    if (column == Item) {
        QStringList labels;
        for (const FilterItem &i : m_items)
            labels << i.label;
        return labels;
    }
    if (column == Comparison)
        return filterComparisons();
    // Column 3, and any other column passed in, offers the two connectors.
    return {andConnector(), orConnector()};
}

void TfrmFilter::colourRows()
{
    QSignalBlocker block(m_grid);
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        // A row counts as filled when its value is not blank or its comparison mentions 空值, which
        // needs no value. Filled rows get the information colour and all others get white.
        const bool filled = !m_grid->item(row, Value)->text().trimmed().isEmpty()
                            || m_grid->item(row, Comparison)->text().contains(QStringLiteral("空值"));
        for (int c = 0; c < 4; ++c)
            m_grid->item(row, c)->setBackground(filled ? kInfoBackground : QColor(Qt::white));
    }
}

// Places a square button, as wide as the row is high, at the right edge of the current row's value
// cell. For example, a cell whose right edge is x 369 and whose height is 24 puts the button at x
// 346 with side 24. With no current row the button is hidden.
void TfrmFilter::placeRecentButton()
{
    const int row = m_grid->currentRow();
    if (row < 0) {
        m_recentButton->hide();
        return;
    }
    const QRect cell = m_grid->visualRect(m_grid->model()->index(row, Value));
    const int side = cell.height();
    m_recentButton->setGeometry(cell.right() - side + 1, cell.top(), side, side);
    m_recentButton->show();
}

void TfrmFilter::moveRightFrom(int row, int column)
{
    // The item column moves to the comparison, and the comparison to the value. From the value or
    // connector column the cursor drops to the next row's value, and after the last row focus goes
    // to the OK button.
    if (column == Item || column == Comparison) {
        m_grid->setCurrentCell(row, column + 1);
        m_grid->setFocus();
    } else if (row + 1 < m_grid->rowCount()) {
        m_grid->setCurrentCell(row + 1, Value);
        m_grid->setFocus();
    } else {
        m_ok->setFocus();
    }
}

void TfrmFilter::showRecent()
{
    // Needs a current row and a running exec. Values are looked up by the row's item label in the
    // form's history file, and with none the dialog beeps.
    const int row = m_grid->currentRow();
    if (row < 0 || !m_host)
        return;
    const QString label = m_grid->item(row, Item)->text();
    m_recent->clear();
    m_recent->addItems(FilterHistory(filterHistoryPath(dataFolder(), m_host->formName())).values(label));
    if (m_recent->count() == 0) {
        QApplication::beep();
        return;
    }
    const QRect cell = m_grid->visualRect(m_grid->model()->index(row, Value));
    m_recent->setCurrentRow(0);
    // The popup is as wide as the value cell but at least 160 pixels. It is tall enough for the
    // number of entries, capped at FilterHistory::kLimit, plus both frames and 4 pixels, and it
    // opens just below the cell.
    m_recent->resize(qMax(cell.width(), 160),
                     qMin(FilterHistory::kLimit, m_recent->count()) * m_recent->sizeHintForRow(0) + 2 * m_recent->frameWidth() + 4);
    m_recent->move(m_grid->viewport()->mapToGlobal(cell.bottomLeft()));
    m_recent->show();
    m_recent->setFocus();
}

void TfrmFilter::takeRecent()
{
    const int row = m_grid->currentRow();
    // With no current row or no current entry, the popup still closes without changing any value.
    if (row >= 0 && m_recent->currentItem())
        m_grid->item(row, Value)->setText(m_recent->currentItem()->text());
    m_recent->hide();
    m_ok->setFocus();
}

void TfrmFilter::clearValues()
{
    // Each setText fires itemChanged, so the row colours follow.
    for (int row = 0; row < m_grid->rowCount(); ++row)
        m_grid->item(row, Value)->setText(QString());
}

void TfrmFilter::initialise()
{
    try {
        // Deletes all of the user's AppFilter rows for the last form, so the next rebuild has no
        // remembered comparisons. If the delete fails, the error is reported and the dialog still
        // closes.
        dataModule().ExecSql(QStringLiteral("delete from AppFilter") + whereForm(m_lastForm));
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
    }
    // With m_lastForm cleared, the next execFor rebuilds the grid even when 保存查询内容 is checked;
    // reject leaves the returned condition empty.
    m_lastForm.clear(); // the next opening builds the grid again
    m_condition.clear();
    reject();
}

void TfrmFilter::confirm()
{
    if (!m_host)
        return;
    m_ok->setFocus(); // an open cell editor hands in what was typed
    const QList<FilterLine> current = lines();
    FilterBuild build;
    {
        // The busy cursor covers only building and recording, so it is gone before any message box
        // appears.
        BusyCursor busy;
        build = buildFilter(m_items, current);
        if (!build.refusal)
            recordUses(build, current);
    }
    // A refused build is reported and the cursor is put on the offending cell; the dialog stays
    // open for correction.
    if (build.refusal) {
        MessageBox::warning(this, build.refusal->message, kCaption);
        m_grid->setCurrentCell(build.refusal->row, build.refusal->column);
        m_grid->setFocus();
        return;
    }
    // With no usable condition the dialog still closes as Accepted, but the empty condition it
    // returns looks like a cancel to the caller.
    if (build.condition.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("没有输入有效的查询条件, 本次查询将被取消."), kCaption);
        m_condition.clear();
        accept();
        return;
    }
    // Only list forms that have a search label show the searched captions, joined by semicolons.
    if (m_host->isListForm() && m_host->labSearch())
        m_host->labSearch()->setText(QStringLiteral("查询项目: ") + build.searched.join(u';'));
    m_condition = build.condition;
    accept();
}

// The recent values and the remembered comparisons of the rows searched with a value.
void TfrmFilter::recordUses(const FilterBuild &build, const QList<FilterLine> &current)
{
    using data::QuotedStr;
    // Each row that has a value is stored twice: its value goes into the workstation's
    // FilterHistory under the item label, and its comparison goes into AppFilter. The two stores
    // fail separately, so an error in one is reported and the other is still tried. setRow runs
    // for every such row, so the last one is the row saved for the next opening.
    const QString form = m_host->formName();
    try {
        FilterHistory history(filterHistoryPath(dataFolder(), form));
        for (int row : build.valueRows) {
            history.setRow(row + 1);
            history.record(m_items[current[row].item].label, current[row].value.trimmed());
        }
        history.save();
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
    }
    try {
        data::TData &data = dataModule();
        for (int row : build.valueRows) {
            const FilterItem &item = m_items[current[row].item];
            const QString where = whereForm(form) + QStringLiteral(" and FieldCaption = ") + QuotedStr(item.label);
            // A caption without an AppFilter row gets a new row with UseCount 1 and its field
            // index. An existing row has its count raised and its comparison replaced, which moves
            // that comparison up in rebuild's ordering.
            if (!data.RecordExists(QStringLiteral("select * from AppFilter") + where))
                data.ExecSql(QStringLiteral("Insert into AppFilter (uID, FormCaption, FieldCaption, FieldIndex, Bjfs, "
                                            "UseCount) select %1, %2, %3,%4,%5, 1")
                                 .arg(userId())
                                 .arg(QuotedStr(form), QuotedStr(item.label), QString::number(item.fieldIndex),
                                      QuotedStr(current[row].comparison)));
            else
                data.ExecSql(QStringLiteral("update AppFilter set UseCount = UseCount + 1, Bjfs = ")
                             + QuotedStr(current[row].comparison) + where);
        }
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
    }
}

bool TfrmFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses are handled here; every other event goes to the base class.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // In the popup, Enter takes the current value and Esc returns to the grid without one; all
    // other keys reach the list.
    if (watched == m_recent) {
        if (enter) {
            takeRecent();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            m_recent->hide();
            m_grid->setFocus();
            return true;
        }
        return false;
    }
    // Keys an open cell editor passes on (its Enter) are not the grid's.
    if (watched != m_grid || mods != Qt::NoModifier || QApplication::focusWidget() != m_grid)
        return QDialog::eventFilter(watched, event);
    const int row = m_grid->currentRow(), column = m_grid->currentColumn();
    if (row < 0)
        return false;
    // Enter opens the combo in columns 0, 1 and 3. In the value column it moves focus to OK when a
    // value has been typed, and otherwise moves to the next row's value. Enter is always consumed,
    // so on an empty last row nothing happens.
    if (enter) {
        if (column != Value)
            m_grid->editItem(m_grid->item(row, column));
        else if (!m_grid->item(row, Value)->text().trimmed().isEmpty())
            m_ok->setFocus();
        else if (row + 1 < m_grid->rowCount())
            m_grid->setCurrentCell(row + 1, Value);
        return true;
    }
    if (key->key() == Qt::Key_Delete) {
        // On a null-test row, Delete resets the comparison to the first listed one; on other rows
        // it clears the value.
        if (isNullTest(m_grid->item(row, Comparison)->text()))
            m_grid->item(row, Comparison)->setText(filterComparisons().first());
        else
            m_grid->item(row, Value)->setText(QString());
        return true;
    }
    if (key->key() == Qt::Key_F4 && column == Value) {
        showRecent();
        return true;
    }
    // Only the value column takes typing.
    if (column != Value && !key->text().isEmpty() && key->text().at(0).isPrint())
        return true;
    // Keys not handled above go to the grid, where typing in the value column starts an edit
    // (AnyKeyPressed).
    return false;
}

QString AskFilterCondition(ToolHost &host, DBGrid &grid, data::DataSet *dataSet)
{
    // There is one dialog for the whole run, so the grid contents and the keep box carry over from
    // one call to the next.
    return sharedDialog<TfrmFilter>().execFor(host, grid, dataSet);
}

JXC_REGISTER_SHARED_DIALOG(TfrmFilter);

} // namespace jxc::tools
