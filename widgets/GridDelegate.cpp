#include "widgets/GridDelegate.h"

#include "data/DataSet.h"
#include "data/DataSetModel.h"
#include "data/Gbk.h"
#include "widgets/DBGrid.h"
#include "widgets/TColor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace jxc {

namespace {

const char *kInitialText = "jxcInitialText";

// A line editor with an ellipsis button at its right end.
class EllipsisEditor : public QWidget {
public:
    EllipsisEditor(QWidget *parent, std::function<void()> clicked) : QWidget(parent), edit(new QLineEdit(this))
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *button = new QToolButton(this);
        button->setText(QStringLiteral("..."));
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(edit, 1);
        layout->addWidget(button);
        setFocusProxy(edit);
        QObject::connect(button, &QToolButton::clicked, this, std::move(clicked));
    }
    QLineEdit *edit;
};

QLineEdit *lineEditOf(QWidget *editor)
{
    if (auto *e = dynamic_cast<EllipsisEditor *>(editor))
        return e->edit;
    return qobject_cast<QLineEdit *>(editor);
}

// Keeps typed text within the field's width in GBK bytes.
void limitToGbkWidth(QLineEdit *edit, int maxBytes)
{
    if (maxBytes <= 0)
        return;
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, maxBytes](const QString &text) {
        if (data::Gbk::byteLength(text) <= maxBytes)
            return;
        const int cursor = edit->cursorPosition();
        edit->setText(data::Gbk::cut(text, maxBytes));
        edit->setCursorPosition(qMin(cursor, int(edit->text().size())));
    });
}

} // namespace

GridDelegate::GridDelegate(DBGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int c = m_grid->columnOfSection(index.column());
    data::DataSet *ds = m_grid->dataSet();
    if (c < 0 || !ds)
        return nullptr;
    const GridColumn &column = m_grid->column(c);
    data::Field *field = ds->findField(column.fieldName);
    if (!field)
        return nullptr;

    if (const GridLookup *lookup = m_grid->lookupFor(column.fieldName); lookup && lookup->list) {
        auto *combo = new QComboBox(parent);
        data::DataSet *list = lookup->list;
        data::Field *key = list->findField(lookup->keyField);
        data::Field *text = list->findField(lookup->listField);
        if (key && text && list->isActive()) {
            list->fetchAll();
            for (int row = 0; row < list->recordCount(); ++row)
                combo->addItem(list->displayTextAt(row, *text), list->valueAt(row, *key));
        }
        return combo;
    }
    if (!column.pickList.isEmpty()) {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->addItems(column.pickList);
        if (field->isText())
            limitToGbkWidth(combo->lineEdit(), field->size());
        return combo;
    }
    if (field->isDate()) {
        auto *date = new QDateEdit(parent);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        date->setCalendarPopup(true);
        return date;
    }
    QLineEdit *edit = nullptr;
    QWidget *editor = nullptr;
    if (column.button == ColumnButton::Ellipsis) {
        const int col = c;
        auto *e = new EllipsisEditor(parent, [grid = m_grid, col] { Q_EMIT grid->editButtonClicked(col); });
        edit = e->edit;
        editor = e;
    } else {
        edit = new QLineEdit(parent);
        editor = edit;
    }
    edit->setFrame(false);
    if (field->isText())
        limitToGbkWidth(edit, field->size());
    if (editor != edit)
        edit->installEventFilter(const_cast<GridDelegate *>(this));
    Q_UNUSED(option);
    return editor;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    editor->setProperty(kInitialText, text);
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        if (combo->isEditable()) {
            combo->setEditText(text);
        } else {
            const QVariant key = index.data(data::DataSetModel::ValueRole);
            combo->setCurrentIndex(combo->findData(key));
        }
    } else if (auto *date = qobject_cast<QDateEdit *>(editor)) {
        const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        date->setDate(d.isValid() ? d : QDate::currentDate());
    } else if (QLineEdit *edit = lineEditOf(editor)) {
        edit->setText(text);
        edit->selectAll();
    }
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    QString text;
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        if (combo->isEditable()) {
            text = combo->currentText();
        } else {
            if (combo->currentIndex() < 0)
                return;
            const QVariant key = combo->currentData();
            if (key == index.data(data::DataSetModel::ValueRole))
                return;
            model->setData(index, key.toString(), Qt::EditRole);
            return;
        }
    } else if (auto *date = qobject_cast<QDateEdit *>(editor)) {
        text = date->date().toString(QStringLiteral("yyyy-MM-dd"));
    } else if (QLineEdit *edit = lineEditOf(editor)) {
        text = edit->text();
    }
    // An editor left as it was changes nothing (and starts no edit).
    if (text == editor->property(kInitialText).toString())
        return;
    model->setData(index, text, Qt::EditRole);
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        QWidget *editor = qobject_cast<QWidget *>(object);
        // The line editor inside an ellipsis editor reports for its container.
        if (editor && editor->parentWidget() && dynamic_cast<EllipsisEditor *>(editor->parentWidget()))
            editor = editor->parentWidget();
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        auto *combo = qobject_cast<QComboBox *>(editor);
        const bool popupOpen = combo && combo->view() && combo->view()->isVisible();
        if (enter && editor && !popupOpen) {
            const bool backwards = key->modifiers() & Qt::ShiftModifier;
            Q_EMIT commitData(editor);
            Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
            m_grid->enterFromEditor(backwards);
            return true;
        }
        if ((key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier)
            || (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier)) {
            const int c = m_grid->selectedColumn();
            if (c >= 0 && m_grid->column(c).button == ColumnButton::Ellipsis) {
                Q_EMIT m_grid->editButtonClicked(c);
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    if (!m_grid->hasFocus() && (opt.state & QStyle::State_Selected)) {
        const QColor pale = tcolor::toColor(tcolor::kInactiveSelection);
        const QColor text = opt.palette.color(QPalette::WindowText);
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            opt.palette.setColor(g, QPalette::Highlight, pale);
            opt.palette.setColor(g, QPalette::HighlightedText, text);
        }
    }
    QStyledItemDelegate::paint(painter, opt, index);
}

} // namespace jxc
