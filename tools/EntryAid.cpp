/*
 * Decides and runs the F4 / Alt+Down entry aid. entryAidFor and gridEntryAidFor choose a kind from
 * the control or column and its field. OpenEntryAid and OpenGridEntryAid then act on that kind:
 * they resend F4 for a lookup, drop down a combo box's list, or open a shared dialog that a
 * callback positions. InstallEntryAids wires up a form's edits, date edits and grids, and marks
 * each one with a property so that a repeated call does not connect it twice.
 */
#include "tools/EntryAid.h"

#include "data/DataSet.h"
#include "tools/SharedDialogs.h"
#include "tools/TfrmSelect.h"
#include "tools/TfrmSetCal.h"
#include "tools/TfrmSetDate.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/ScreenPlacement.h"

#include <QApplication>
#include <QKeyEvent>

namespace jxc::tools {

namespace {

const FieldDataLink *linkOf(const QWidget *control)
{
    // Only these three control types have a field link. Any other widget gives null, which
    // entryAidFor turns into None.
    if (const auto *edit = qobject_cast<const DBEdit *>(control))
        return edit->link();
    if (const auto *date = qobject_cast<const DBDateEdit *>(control))
        return date->link();
    if (const auto *box = qobject_cast<const DBLookupComboBox *>(control))
        return box->link();
    return nullptr;
}

bool isAidKey(const QKeyEvent *key)
{
    // The keypad modifier is masked out, so the arrow key on the numeric keypad also counts as
    // Alt+Down.
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_F4 && mods == Qt::NoModifier)
           || (key->key() == Qt::Key_Down && mods == Qt::AltModifier);
}

// Runs the dialog of a date or number field, placed at `at`.
void openFieldDialog(EntryAidKind kind, data::DataSet &dataSet, const QString &field,
                     const std::function<void(QWidget *)> &place)
{
    // Only the date dialog and the calculator are positioned through place; the choices dialog
    // runs without it.
    if (kind == EntryAidKind::Choices) {
        sharedDialog<TfrmSelect>().execFor(dataSet, field);
    } else if (kind == EntryAidKind::Date) {
        auto &dialog = sharedDialog<TfrmSetDate>();
        place(&dialog);
        dialog.execFor(dataSet, field);
    } else if (kind == EntryAidKind::Calculator) {
        auto &dialog = sharedDialog<TfrmSetCal>();
        place(&dialog);
        dialog.execFor(dataSet, field);
    }
}

QSize sizeOf(const QWidget *dialog)
{
    // Before a dialog has been shown, its frame may be smaller than its size hint, so the larger
    // value is taken in each dimension.
    return dialog->frameGeometry().size().expandedTo(dialog->sizeHint());
}

// F4 / Alt+Down of the date edits, before their own calendar pops up.
class DateEditAid : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning true consumes the key, so the date edit's own calendar does not also pop up.
        // All other events pass through.
        if (event->type() == QEvent::KeyPress && isAidKey(static_cast<QKeyEvent *>(event))) {
            OpenEntryAid(static_cast<QWidget *>(watched));
            return true;
        }
        return false;
    }
};

} // namespace

EntryAidKind entryAidForField(const data::Field *field)
{
    if (!field)
        return EntryAidKind::None;
    if (field->isText())
        return EntryAidKind::Choices;
    if (field->isDate())
        return EntryAidKind::Date;
    if (field->isNumeric())
        return EntryAidKind::Calculator;
    return EntryAidKind::None;
}

EntryAidKind entryAidFor(const QWidget *control)
{
    const FieldDataLink *link = linkOf(control);
    // A control with no link, no field, or a read-only link offers no aid at all.
    if (!link || !link->field() || link->isReadOnly())
        return EntryAidKind::None;
    // The control type decides before the field type does. An edit with a lookup handler does a
    // Lookup, a lookup combo box does a DropDown, and a date edit always does Date.
    if (const auto *edit = qobject_cast<const DBEdit *>(control); edit && edit->hasLookupHandler())
        return EntryAidKind::Lookup;
    if (qobject_cast<const DBLookupComboBox *>(control))
        return EntryAidKind::DropDown;
    if (qobject_cast<const DBDateEdit *>(control))
        return EntryAidKind::Date;
    return entryAidForField(link->field());
}

EntryAidKind gridEntryAidFor(const DBGrid &grid, int column)
{
    if (!grid.isColumnEditable(column))
        return EntryAidKind::None;
    // An ellipsis column is treated as a lookup, which OpenGridEntryAid runs through the grid's
    // editButtonClicked signal.
    if (grid.column(column).button == ColumnButton::Ellipsis)
        return EntryAidKind::Lookup;
    return entryAidForField(grid.dataSet()->findField(grid.column(column).fieldName));
}

QPoint besidePanel(const QRect &panel, const QSize &dialog, const QRect &screen)
{
    // The dialog's right edge is lined up with the panel's right edge. For a panel at x 100 that
    // is 500 wide, right() is 599, so a 200-wide dialog starts at 599 + 1 - 200 = 400, at the
    // panel's top. insideScreen then keeps the result on the screen.
    return placement::insideScreen(QRect(QPoint(panel.right() + 1 - dialog.width(), panel.top()), dialog), screen);
}

void OpenEntryAid(QWidget *control)
{
    const EntryAidKind kind = entryAidFor(control);
    if (kind == EntryAidKind::None)
        return;
    if (kind == EntryAidKind::Lookup) {
        // The edit runs its own lookup on F4.
        QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
        QCoreApplication::sendEvent(control, &f4);
        return;
    }
    if (kind == EntryAidKind::DropDown) {
        // entryAidFor returns DropDown only for a DBLookupComboBox, so this cast to QComboBox
        // holds.
        static_cast<QComboBox *>(control)->showPopup(); // the box fills its list first
        return;
    }
    const FieldDataLink *link = linkOf(control);
    // The link cannot be null here, because a kind other than None was found through the same
    // linkOf.
    openFieldDialog(kind, *link->dataSet(), link->fieldName(),
                    [control](QWidget *dialog) { placement::placeBeside(dialog, control); });
}

void OpenGridEntryAid(DBGrid &grid, int column, const QWidget *alignTo)
{
    const EntryAidKind kind = gridEntryAidFor(grid, column);
    if (kind == EntryAidKind::None)
        return;
    if (kind == EntryAidKind::Lookup) {
        Q_EMIT grid.editButtonClicked(column);
        return;
    }
    // The panel falls back to the grid itself; InstallEntryAids passes the grid's parent.
    const QWidget *panel = alignTo ? alignTo : &grid;
    openFieldDialog(kind, *grid.dataSet(), grid.column(column).fieldName, [panel](QWidget *dialog) {
        // The panel's rectangle is mapped to global coordinates, because the dialog is a top-level
        // window and moves in screen coordinates.
        const QRect rect(panel->mapToGlobal(QPoint(0, 0)), panel->size());
        dialog->move(besidePanel(rect, sizeOf(dialog), placement::screenArea(panel)));
    });
}

void InstallEntryAids(QWidget *form, bool grids)
{
    static const char *const kInstalled = "jxcEntryAid";
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (w->property(kInstalled).toBool())
            continue;
        if (auto *edit = qobject_cast<DBEdit *>(w)) {
            QObject::connect(edit, &DBEdit::entryAidRequested, edit, [edit] { OpenEntryAid(edit); });
        } else if (auto *date = qobject_cast<DBDateEdit *>(w)) {
            // The filter object is parented to the date edit, so it is deleted together with it.
            date->installEventFilter(new DateEditAid(date));
        } else if (auto *grid = qobject_cast<DBGrid *>(w); grid && grids) {
            QObject::connect(grid, &DBGrid::entryAidRequested, grid,
                             [grid](int column) { OpenGridEntryAid(*grid, column, grid->parentWidget()); });
        } else {
            continue;
        }
        w->setProperty(kInstalled, true);
    }
}

} // namespace jxc::tools
