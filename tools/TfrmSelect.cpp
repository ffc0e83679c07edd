/*
 * Implements the shared pick-list dialog, which writes one chosen text into a dataset field.
 * execFor loads the stored list for the dataset and field with readChoices. Each entry keeps its
 * raw text in UserRole and shows a numbered copy. Every way of closing passes through done, which
 * saves the entries, the auto-update flag and the default row with storeChoices. EntryDelegate
 * edits entries in place, the number box jumps to an entry by its position, and eventFilter maps
 * the list's keys.
 */
#include "tools/TfrmSelect.h"

#include "data/DataSet.h"
#include "tools/DialogParts.h"
#include "tools/MoveList.h"
#include "tools/RememberedValues.h"
#include "tools/SharedDialogs.h"
#include "tools/ToolEnvironment.h"
#include "widgets/ErrorHandler.h"
#include "widgets/ScreenPlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace jxc::tools {

namespace {

// Edits an entry in place: the box over the entry shows its number and text;
// Enter, Esc and leaving the box all keep what was typed.
class EntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // The number is a label child of the line edit, not part of its text. The left text margin
        // reserves the label's width plus 4 pixels, so typing starts after it.
        auto *edit = new QLineEdit(parent);
        edit->setAccessibleName(QStringLiteral("资料"));
        auto *number = new QLabel(TfrmSelect::numbered(index.row() + 1, QString()), edit);
        number->setAttribute(Qt::WA_TransparentForMouseEvents);
        const int width = number->fontMetrics().horizontalAdvance(number->text()) + 4;
        number->resize(width, edit->sizeHint().height());
        edit->setTextMargins(width, 0, 0, 0);
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The editor shows the raw text from UserRole, not the numbered display text.
        static_cast<QLineEdit *>(editor)->setText(index.data(Qt::UserRole).toString());
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const QString text = static_cast<QLineEdit *>(editor)->text();
        // Both roles are written, so the entry stays numbered without a full renumber.
        model->setData(index, text, Qt::UserRole);
        model->setData(index, TfrmSelect::numbered(index.row() + 1, text), Qt::DisplayRole);
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        editor->setGeometry(option.rect);
        // The number label is fitted to the cell height each time the editor is placed.
        if (auto *number = editor->findChild<QLabel *>())
            number->setGeometry(2, 0, number->width(), option.rect.height());
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        // Esc normally discards an edit. Here it commits first, so Esc keeps the typed text just
        // as Enter does.
        if (editor && event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            Q_EMIT commitData(editor);
            Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
            return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
};

QListWidgetItem *newEntry(const QString &text)
{
    auto *item = new QListWidgetItem;
    item->setData(Qt::UserRole, text);
    // The editable flag is what lets editItem open an editor on the entry; the numbered display
    // text is set later.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

} // namespace

QString TfrmSelect::numbered(int number, const QString &text)
{
    // The number is right-aligned in three places. For example, numbered(7, "abc") gives "  7.
    // abc"; numbers above 999 simply widen the prefix.
    return QStringLiteral("%1. ").arg(number, 3) + text;
}

TfrmSelect::TfrmSelect(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelect"));
    setWindowTitle(QStringLiteral("资料选择"));
    setAccessibleName(windowTitle());

    m_list = new MoveList(this);
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->setAccessibleName(windowTitle());
    m_list->setItemDelegate(new EntryDelegate(m_list));
    // With no edit triggers, editing starts only from addEntry and editEntry, so a double click
    // chooses the entry instead.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setMinimumSize(260, 240);
    m_list->installEventFilter(this);
    connect(m_list, &MoveList::entriesChanged, this, [this] {
        renumber();
        updateButtons();
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TfrmSelect::choose);
    // When an entry editor closes, focus returns to the list so its key handling in eventFilter
    // resumes.
    connect(m_list->itemDelegate(), &QAbstractItemDelegate::closeEditor, m_list, [this] { m_list->setFocus(); });

    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("edtNumber"));
    // The jump box accepts up to four digits. The default-row box below accepts up to three, and
    // its length is capped to match.
    m_number->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), m_number));
    m_number->setMaximumWidth(60);
    m_number->installEventFilter(this);
    connect(m_number, &QLineEdit::textEdited, this, &TfrmSelect::selectNumber);
    m_defaultRow = new QLineEdit(this);
    m_defaultRow->setObjectName(QStringLiteral("edtDefaultRow"));
    m_defaultRow->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), m_defaultRow));
    m_defaultRow->setMaxLength(3);
    m_defaultRow->setMaximumWidth(60);
    m_autoUpdate = new QCheckBox(QStringLiteral("自动更新"), this);
    m_autoUpdate->setObjectName(QStringLiteral("CheckBox1"));

    auto *add = button(this, QStringLiteral("增加"), QStringLiteral("增加一行 (Insert)"));
    auto *modify = button(this, QStringLiteral("修改"), QStringLiteral("修改选定的一行 (Ctrl+Enter)"));
    auto *remove = button(this, QStringLiteral("删除"), QStringLiteral("删除选定的一行 (Ctrl+Delete)"));
    auto *up = button(this, QStringLiteral("上移"), QStringLiteral("上移一行 (Ctrl+Up)"));
    auto *down = button(this, QStringLiteral("下移"), QStringLiteral("下移一行 (Ctrl+Down)"));
    auto *choose = button(this, QStringLiteral("选中"), QStringLiteral("选中当前一行 (Enter)"));
    auto *back = button(this, QStringLiteral("返回"), QStringLiteral("返回 (Esc)"));
    connect(add, &QPushButton::clicked, this, &TfrmSelect::addEntry);
    connect(modify, &QPushButton::clicked, this, &TfrmSelect::editEntry);
    connect(remove, &QPushButton::clicked, this, &TfrmSelect::deleteEntry);
    connect(up, &QPushButton::clicked, this, [this] { m_list->moveCurrent(-1); m_list->setFocus(); });
    connect(down, &QPushButton::clicked, this, [this] { m_list->moveCurrent(1); m_list->setFocus(); });
    connect(choose, &QPushButton::clicked, this, &TfrmSelect::choose);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    m_needEntries = {modify, remove, up, down, choose};

    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(labelFor(this, QStringLiteral("序号: "), m_number));
    numberRow->addWidget(m_number);
    auto *defaultRow = new QHBoxLayout;
    defaultRow->addWidget(labelFor(this, QStringLiteral("默认行"), m_defaultRow));
    defaultRow->addWidget(m_defaultRow);
    auto *side = new QVBoxLayout;
    side->addLayout(numberRow);
    for (QPushButton *b : {add, modify, remove, up, down, choose, back})
        side->addWidget(b);
    side->addStretch();
    side->addWidget(m_autoUpdate);
    side->addLayout(defaultRow);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(side);
}

bool TfrmSelect::execFor(data::DataSet &dataSet, const QString &fieldName)
{
    m_dataSet = &dataSet;
    m_field = fieldName;
    m_chosen = false;
    ChoiceList stored;
    // If reading fails, the error is reported and execFor returns false without showing the
    // dialog.
    try {
        stored = readChoices(dataSet.name(), fieldName);
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
        m_dataSet = nullptr;
        return false;
    }
    {
        // Model signals are blocked during the fill so entriesChanged does not fire once per
        // entry. renumber and updateButtons then run once.
        const QSignalBlocker block(m_list->model());
        m_list->clear();
        for (const QString &c : stored.choices)
            m_list->addItem(newEntry(c));
    }
    renumber();
    m_autoUpdate->setChecked(stored.autoUpdate);
    // A default row of 0 or less shows as an empty box; done stores an empty box back as 0.
    m_defaultRow->setText(stored.defaultRow > 0 ? QString::number(stored.defaultRow) : QString());
    m_number->clear();
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    updateButtons();
    m_list->setFocus();
    place();
    exec();
    // Clearing m_dataSet makes choose do nothing and done skip saving until the next execFor.
    m_dataSet = nullptr;
    return m_chosen;
}

void TfrmSelect::place()
{
    // Puts the dialog at the screen's left edge, with its bottom 4 pixels above the bottom of the
    // main window (or of the screen), but never above the screen top. For example, a main bottom
    // of 1000 and a 400-high frame give y 596.
    adjustSize();
    const QRect screen = placement::screenArea(this);
    const QWidget *main = mainWindow();
    const int bottom = main ? main->frameGeometry().bottom() : screen.bottom();
    move(screen.left(), qMax(screen.top(), bottom - 4 - frameGeometry().height()));
}

QStringList TfrmSelect::choices() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out << m_list->item(i)->data(Qt::UserRole).toString();
    return out;
}

void TfrmSelect::renumber()
{
    const QSignalBlocker block(m_list->model());
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setData(Qt::DisplayRole, numbered(i + 1, m_list->item(i)->data(Qt::UserRole).toString()));
    m_list->viewport()->update();
}

void TfrmSelect::updateButtons()
{
    const bool any = m_list->count() > 0;
    for (QPushButton *b : m_needEntries)
        b->setEnabled(any);
    m_number->setEnabled(any);
}

void TfrmSelect::addEntry()
{
    // A new entry goes just below the current entry when that entry is selected; otherwise it goes
    // at the top.
    const int row = m_list->currentItem() && m_list->currentItem()->isSelected() ? m_list->currentRow() + 1 : 0;
    QListWidgetItem *item = newEntry(QString());
    m_list->insertItem(row, item);
    m_list->setCurrentItem(item);
    m_list->setFocus();
    m_list->editItem(item);
}

void TfrmSelect::editEntry()
{
    if (QListWidgetItem *item = m_list->currentItem()) {
        m_list->setFocus();
        m_list->editItem(item);
    }
}

void TfrmSelect::deleteEntry()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    // takeItem removes the item without deleting it, so it is freed here. selectRowOrLast then
    // picks the same position, or the last entry.
    delete m_list->takeItem(row);
    m_list->selectRowOrLast(row);
    m_list->setFocus();
}

void TfrmSelect::choose()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item || !m_dataSet)
        return;
    try {
        // The raw text is written into the field. If writing throws, the error is reported, the
        // dialog stays open and nothing is marked as chosen.
        writeField(*m_dataSet, m_field, item->data(Qt::UserRole).toString());
    } catch (...) {
        ErrorHandler::handle(std::current_exception());
        return;
    }
    m_chosen = true;
    accept();
}

void TfrmSelect::selectNumber(const QString &typed)
{
    // Typing 0 clears the box. Other numbers are clamped to the list and the box is corrected to
    // match: with 12 entries, typing 40 shows 12 and selects the last entry, and typing 05 shows
    // 5.
    if (typed == QLatin1String("0")) {
        m_number->clear();
        return;
    }
    if (typed.isEmpty() || m_list->count() == 0)
        return;
    const int n = qBound(1, typed.toInt(), m_list->count());
    if (QString::number(n) != typed)
        m_number->setText(QString::number(n));
    m_list->setCurrentRow(n - 1);
}

// Whatever the way out, the list is stored.
void TfrmSelect::done(int result)
{
    // An entry still being edited keeps what was typed.
    if (QWidget *focus = QApplication::focusWidget(); focus && focus != m_list && m_list->isAncestorOf(focus))
        m_list->setFocus();
    // The list is saved on 返回 and Esc as well, so additions and reordering survive a cancel. A
    // save error is reported, but the dialog still closes.
    if (m_dataSet) {
        ChoiceList list;
        list.choices = choices();
        list.autoUpdate = m_autoUpdate->isChecked();
        // toInt of an empty box gives 0, which is stored as no default row.
        list.defaultRow = m_defaultRow->text().toInt();
        try {
            storeChoices(m_dataSet->name(), m_field, list);
        } catch (...) {
            ErrorHandler::handle(std::current_exception());
        }
    }
    QDialog::done(result);
}

bool TfrmSelect::eventFilter(QObject *watched, QEvent *event)
{
    // On entering the number box, it shows the current entry's position, so editing starts from
    // where the list is.
    if (watched == m_number && event->type() == QEvent::FocusIn && m_list->currentRow() >= 0)
        m_number->setText(QString::number(m_list->currentRow() + 1));
    // Keys an open entry editor passes on (its Enter) are not the list's.
    if (watched != m_list || event->type() != QEvent::KeyPress || QApplication::focusWidget() != m_list)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Plain Enter chooses and Ctrl+Enter edits; Insert adds and Ctrl+Delete deletes. All other
    // keys, including plain Delete, reach the list.
    if (enter && mods == Qt::NoModifier) {
        choose();
        return true;
    }
    if (enter && mods == Qt::ControlModifier) {
        editEntry();
        return true;
    }
    if (key->key() == Qt::Key_Insert && mods == Qt::NoModifier) {
        addEntry();
        return true;
    }
    if (key->key() == Qt::Key_Delete && mods == Qt::ControlModifier) {
        deleteEntry();
        return true;
    }
    return false;
}

JXC_REGISTER_SHARED_DIALOG(TfrmSelect);

} // namespace jxc::tools
