// TfrmComDj: the keyboard (the form sees keys before its controls), the entry
// aids of F4 / Alt+Down and the lookups that open when a code is left empty.

#include "documents/TfrmComDj.h"

#include "data/DataSet.h"
#include "documents/DocumentTools.h"
#include "documents/FieldLists.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace jxc::documents {

namespace {

Qt::KeyboardModifiers modifiersOf(const QKeyEvent &key)
{
    return key.modifiers() & ~Qt::KeypadModifier; // keypad Enter is Enter
}

bool isEnter(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

QKeySequence sequenceOf(const QKeyEvent &key)
{
    return QKeySequence(QKeyCombination(modifiersOf(key), Qt::Key(key.key())));
}

} // namespace

void TfrmComDj::connectEntryAids()
{
    for (DBEdit *edit : findChildren<DBEdit *>())
        connect(edit, &DBEdit::entryAidRequested, this, [this, edit] {
            runCommand([edit] {
                if (data::Field *f = edit->field())
                    tools::EntryAid(edit, *f);
            });
        });
    connect(DBGrid1, &DBGrid::entryAidRequested, this,
            [this](int column) { runCommand([&] { tools::GridEntryAid(DBGrid1, column, DBGrid1); }); });
}

// The keys the form decides about before its controls and the shortcut system.
bool TfrmComDj::claimsKey(const QKeyEvent &key) const
{
    if (isEnter(key))
        return true;
    if (key.key() == Qt::Key_Escape && modifiersOf(key) == Qt::NoModifier)
        return true;
    const QKeySequence sequence = sequenceOf(key);
    for (QAction *a : m_actions->actions())
        if (!a->shortcut().isEmpty() && a->shortcut() == sequence)
            return true;
    return false;
}

bool TfrmComDj::FormKeyDown(QKeyEvent &key)
{
    if (isEnter(key))
        return handleEnter(key);
    if (key.key() == Qt::Key_Escape && modifiersOf(key) == Qt::NoModifier)
        return handleEscape();
    // An action's shortcut, also inside a line editor or the grid (Ctrl+Home,
    // Ctrl+Up, Ctrl+Down and Ctrl+End move between documents there too).
    const QKeySequence sequence = sequenceOf(key);
    for (QAction *a : m_actions->actions()) {
        if (a->shortcut().isEmpty() || a->shortcut() != sequence || !a->isEnabled())
            continue;
        a->trigger();
        return true;
    }
    return false;
}

bool TfrmComDj::handleEnter(QKeyEvent &key)
{
    const Qt::KeyboardModifiers mods = modifiersOf(key);
    QWidget *focus = QApplication::focusWidget();
    const bool inGrid = focus && (focus == DBGrid1 || DBGrid1->isAncestorOf(focus));
    if (mods == Qt::ControlModifier) {
        if (inGrid) {
            if (ReturnControl && ReturnControl->isEnabled() && ReturnControl->isVisible())
                ReturnControl->setFocus();
            else
                walkFocus(true);
        } else {
            ReturnControl = focus;
            DBGrid1->setFocus();
        }
        return true;
    }
    if (inGrid || (mods != Qt::NoModifier && mods != Qt::ShiftModifier))
        return false; // the grid walks its editable columns itself
    if (auto *text = qobject_cast<QPlainTextEdit *>(focus); text && !text->isReadOnly())
        return false;
    walkFocus(mods == Qt::NoModifier);
    return true;
}

// Esc takes back the cell or line being edited first; only from browsing does it close the form.
bool TfrmComDj::handleEscape()
{
    if (DBGrid1->isEditing())
        return false; // the cell editor goes back to the field's value
    if (MxSet && (MxSet->state() == data::DataSetState::Edit || MxSet->state() == data::DataSetState::Insert)) {
        MxSet->cancel();
        return true;
    }
    if (auto *edit = qobject_cast<DBEdit *>(QApplication::focusWidget()); edit && edit->hasPendingText())
        return false; // the edit shows the field's value again
    action(QStringLiteral("aExit"))->trigger();
    return true;
}

// The next (previous) control that takes the focus, skipping read-only edits.
void TfrmComDj::walkFocus(bool forward)
{
    QWidget *start = QApplication::focusWidget();
    if (!start || !isAncestorOf(start))
        return;
    QWidget *target = start;
    for (int guard = 0; guard < 1000; ++guard) {
        target = forward ? target->nextInFocusChain() : target->previousInFocusChain();
        if (!target || target == start)
            return;
        if (isAncestorOf(target) && target->isVisible() && target->isEnabled()
            && (target->focusPolicy() & Qt::TabFocus) && !target->focusProxy()) {
            target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void TfrmComDj::DBGrid1ColExit(int column)
{
    if (EditMode == QLatin1String("V") || DBGrid1->isReadOnly() || column < 0 || column >= DBGrid1->columnCount())
        return;
    const GridColumn &c = DBGrid1->column(column);
    if (c.button != ColumnButton::Ellipsis || !inFieldList(MxHelpFields, c.fieldName))
        return;
    const data::Field *f = MxSet->findField(c.fieldName);
    if (f && !MxSet->isEmpty() && f->displayText().isEmpty())
        DBGrid1EditButtonClick();
}

// Leaving a hooked header edit empty opens its lookup, as a double click does.
void TfrmComDj::DBEditExit(DBEdit *edit, bool always)
{
    if (m_closed || !isVisible() || (!always && !edit->text().isEmpty()))
        return;
    const QPointF at(1, 1);
    QMouseEvent click(QEvent::MouseButtonDblClick, at, edit->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(edit, &click);
}

} // namespace jxc::documents
