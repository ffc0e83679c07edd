/*
 * A single-selection list that reorders entries by taking an item out and reinserting it at the
 * target row. The constructor wires three model signals to entriesChanged, so each take and each
 * insert signals; a move signals twice.
 */
#include "tools/MoveList.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>

namespace jxc::tools {

MoveList::MoveList(QWidget *parent) : QListWidget(parent)
{
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(model(), &QAbstractItemModel::rowsMoved, this, &MoveList::entriesChanged);
    connect(model(), &QAbstractItemModel::rowsInserted, this, &MoveList::entriesChanged);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &MoveList::entriesChanged);
}

bool MoveList::moveCurrent(int step)
{
    if (count() == 0)
        return false;
    const int row = currentRow();
    // A current row that is not selected counts as no selection: the first entry becomes current
    // and nothing moves.
    if (row < 0 || !currentItem()->isSelected()) {
        setCurrentRow(0);
        return false;
    }
    const int target = row + step;
    // Example: row 0 with step -1 gives target -1, which beeps and leaves the list unchanged.
    if (target < 0 || target >= count()) {
        QApplication::beep();
        return false;
    }
    QListWidgetItem *item = takeItem(row);
    insertItem(target, item);
    setCurrentRow(target);
    return true;
}

void MoveList::selectRowOrLast(int row)
{
    if (count() == 0)
        return;
    setCurrentRow(qBound(0, row, count() - 1));
}

void MoveList::keyPressEvent(QKeyEvent *event)
{
    // The keypad modifier is masked out, so Ctrl with the keypad arrows also moves.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        moveCurrent(event->key() == Qt::Key_Up ? -1 : 1);
        return;
    }
    QListWidget::keyPressEvent(event);
}

void MoveList::dropEvent(QDropEvent *event)
{
    // Only drags started in this list are accepted.
    if (event->source() != this) {
        event->ignore();
        return;
    }
    const int from = currentRow();
    QListWidgetItem *target = itemAt(event->position().toPoint());
    // A drop where no item lies, such as below the last entry, targets the last row.
    const int to = target ? row(target) : count() - 1;
    // Copy, so that the drag does not remove the entry it started from.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The move is done here by take and insert; dropping onto the same row does nothing.
    if (from >= 0 && to >= 0 && from != to) {
        QListWidgetItem *item = takeItem(from);
        insertItem(to, item);
        setCurrentRow(to);
    }
}

} // namespace jxc::tools
