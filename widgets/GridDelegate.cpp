/*
 * Creates, fills and commits the grid's in-place editors and paints selected cells. createEditor()
 * picks the editor for the cell's field, setEditorData() loads the cell text and records it on the
 * editor, and setModelData() writes back only a changed value with m_writing raised. eventFilter()
 * maps Enter to commit, close and a grid move, and F4 or Alt+Down to the column's ellipsis action.
 */
#include "widgets/GridDelegate.h"

#include "data/DataSet.h"
#include "data/DataSetModel.h"
#include "data/Gbk.h"
#include "widgets/DBGrid.h"
#include "widgets/DateEdit.h"
#include "widgets/TColor.h"

#include <QComboBox>
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScopedValueRollback>

namespace jxc {

namespace {

// Property name under which the editor keeps its starting text, for setModelData() to compare
// against.
const char *kInitialText = "jxcInitialText";

// The ellipsis button at the right end of a cell's line editor. It lives
// inside the editor, so the editor the view holds is the widget with the
// focus: no inner widget keeps the delegate's event filter once the view
// has let the editor go (that would commit an editor the view no longer has).
void addEllipsisButton(QLineEdit *edit, std::function<void()> clicked)
{
    QPixmap dots(16, 16);
    dots.fill(Qt::transparent);
    {
        QPainter p(&dots);
        p.setPen(edit->palette().color(QPalette::ButtonText));
        p.drawText(dots.rect(), Qt::AlignCenter, QStringLiteral("..."));
    }
    QAction *button = edit->addAction(QIcon(dots), QLineEdit::TrailingPosition);
    button->setText(QStringLiteral("..."));
    button->setToolTip(QStringLiteral("... (F4)"));
    // The editor is the context, so the connection ends with it.
    QObject::connect(button, &QAction::triggered, edit, std::move(clicked));
}

// Keeps typed text within the field's width in GBK bytes.
void limitToGbkWidth(QLineEdit *edit, int maxBytes)
{
    if (maxBytes <= 0)
        return;
    // textEdited fires only for user edits, so text set by setEditorData() is never cut and the
    // setText() below does not re-enter this handler.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, maxBytes](const QString &text) {
        if (data::Gbk::byteLength(text) <= maxBytes)
            return;
        const int cursor = edit->cursorPosition();
        edit->setText(data::Gbk::cut(text, maxBytes));
        // The cursor keeps its place unless the cut text is shorter than that position.
        edit->setCursorPosition(qMin(cursor, int(edit->text().size())));
    });
}

} // namespace

GridDelegate::GridDelegate(DBGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Without a mapped grid column, a dataset or the named field there is no editor, so the cell
    // is not edited in place.
    const int c = m_grid->columnOfSection(index.column());
    data::DataSet *ds = m_grid->dataSet();
    if (c < 0 || !ds)
        return nullptr;
    const GridColumn &column = m_grid->column(c);
    data::Field *field = ds->findField(column.fieldName);
    if (!field)
        return nullptr;

    // Tried in the order lookup, pick list, date, line edit; a lookup column ignores its pick
    // list.
    if (const GridLookup *lookup = m_grid->lookupFor(column.fieldName); lookup && lookup->list) {
        auto *combo = new QComboBox(parent);
        data::DataSet *list = lookup->list;
        data::Field *key = list->findField(lookup->keyField);
        data::Field *text = list->findField(lookup->listField);
        if (key && text && list->isActive()) {
            // Fetched in full so recordCount() covers every row; items show the list field's text
            // and carry the key as data. A missing field or an inactive list leaves the combo
            // empty.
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
        auto *date = new DateEdit(parent);
        date->setFrame(false);
        return date;
    }
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    if (column.button == ColumnButton::Ellipsis)
        addEllipsisButton(edit, [grid = m_grid, c] { Q_EMIT grid->editButtonClicked(c); });
    if (m_grid->isLatinInput(column.fieldName))
        edit->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
    if (field->isText())
        limitToGbkWidth(edit, field->size());
    Q_UNUSED(option);
    return edit;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    editor->setProperty(kInitialText, text);
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        if (combo->isEditable()) {
            combo->setEditText(text);
        } else {
            // Matched by key, not text; an unknown key gives index -1, and setModelData() then
            // writes nothing.
            const QVariant key = index.data(data::DataSetModel::ValueRole);
            combo->setCurrentIndex(combo->findData(key));
        }
    } else if (auto *date = qobject_cast<DateEdit *>(editor)) {
        // Text not in yyyy-MM-dd form, an empty cell included, gives an invalid date.
        date->setDate(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")));
        date->selectAll();
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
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
            // Reselecting the current key writes nothing; a new key goes in as its string form.
            if (key == index.data(data::DataSetModel::ValueRole))
                return;
            model->setData(index, key.toString(), Qt::EditRole);
            return;
        }
    } else if (auto *date = qobject_cast<DateEdit *>(editor)) {
        if (!date->commitText())
            return; // refused with its message; the cell keeps its value
        text = date->date().toString(QStringLiteral("yyyy-MM-dd"));
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        text = edit->text();
    }
    // An editor left as it was changes nothing (and starts no edit).
    if (text == editor->property(kInitialText).toString())
        return;
    // Resets m_writing even if setData() throws; the flag is mutable because this method is const.
    QScopedValueRollback writing(m_writing, true);
    model->setData(index, text, Qt::EditRole);
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event)
{
    // Returning false skips the base filter's commit-and-close on focus loss; the editor itself
    // still receives the event.
    if (event->type() == QEvent::FocusOut && m_writing)
        return false; // the focus went to a window the write opened; this commit is still running
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *editor = qobject_cast<QWidget *>(object);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        auto *combo = qobject_cast<QComboBox *>(editor);
        // With a combo's list open, Enter is left to the combo.
        const bool popupOpen = combo && combo->view() && combo->view()->isVisible();
        if (enter && editor && !popupOpen) {
            const bool backwards = key->modifiers() & Qt::ShiftModifier;
            // Commit precedes close so the value is written while the editor still exists.
            Q_EMIT commitData(editor);
            Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
            m_grid->enterFromEditor(backwards);
            return true;
        }
        if ((key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier)
            || (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier)) {
            const int c = m_grid->selectedColumn();
            // On other columns the key goes through to the base filter and the editor.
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
    // Without the focus a selected cell gets the pale inactive-selection background and window
    // text, in both colour groups so whichever the style uses matches.
    if (!m_grid->hasFocus() && (opt.state & QStyle::State_Selected)) {
        const QColor pale = tcolor::toColor(tcolor::kInactiveSelection);
        const QColor text = opt.palette.color(QPalette::WindowText);
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            opt.palette.setColor(g, QPalette::Highlight, pale);
            opt.palette.setColor(g, QPalette::HighlightedText, text);
        }
    }
    // A row drawn in colours of its own (a report's red returns) keeps them
    // while selected, as the cell colour hook gave them for the selected row.
    if (opt.state & QStyle::State_Selected) {
        const QVariant background = index.data(Qt::BackgroundRole);
        const QVariant text = index.data(Qt::ForegroundRole);
        // Needs both colours: GridModel returns an invalid value for an unset one, so such a cell
        // keeps the selection colours. Running last, this overrides the pale ones too.
        if (background.isValid() && text.isValid())
            for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
                opt.palette.setColor(g, QPalette::Highlight, background.value<QColor>());
                opt.palette.setColor(g, QPalette::HighlightedText, text.value<QColor>());
            }
    }
    QStyledItemDelegate::paint(painter, opt, index);
}

} // namespace jxc
