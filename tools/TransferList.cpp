/*
 * A list accepts drags only from its partner, or from itself when it is reorderable. A drop from
 * the partner becomes the receivedFromPartner signal, and the dialog moves the entries itself.
 */
#include "tools/TransferList.h"

#include <QDropEvent>

namespace jxc::tools {

TransferList::TransferList(bool reorderable, QWidget *parent) : MoveList(parent), m_reorderable(reorderable)
{
    // A drag moves by default; a partner drop turns itself into a copy in dropEvent.
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

void TransferList::dragEnterEvent(QDragEnterEvent *event)
{
    // Enter and move must agree: a drag refused here never reaches dropEvent, and every other
    // source is ignored.
    if (event->source() == m_partner)
        event->acceptProposedAction();
    else if (event->source() == this && m_reorderable)
        MoveList::dragEnterEvent(event);
    else
        event->ignore();
}

void TransferList::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() == m_partner)
        event->acceptProposedAction();
    else if (event->source() == this && m_reorderable)
        MoveList::dragMoveEvent(event);
    else
        event->ignore();
}

void TransferList::dropEvent(QDropEvent *event)
{
    if (event->source() == m_partner) {
        // The dialog moves the entries; the partner must not remove them again.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        Q_EMIT receivedFromPartner();
        return;
    }
    // A move within a reorderable list uses MoveList's own drop handling.
    if (event->source() == this && m_reorderable) {
        MoveList::dropEvent(event);
        return;
    }
    event->ignore();
}

} // namespace jxc::tools
