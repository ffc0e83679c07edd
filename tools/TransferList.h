#pragma once
// A MoveList that takes entries dragged from its partner list: the drop is
// reported (receivedFromPartner) and the dialog moves the entries itself.
// Lists that keep no order of their own refuse moves within themselves.

#include "tools/MoveList.h"

namespace jxc::tools {

class TransferList : public MoveList {
    Q_OBJECT
public:
    explicit TransferList(bool reorderable, QWidget *parent = nullptr);
    void setPartner(QListWidget *partner) { m_partner = partner; }

Q_SIGNALS:
    void receivedFromPartner();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool m_reorderable;
    QListWidget *m_partner = nullptr;
};

} // namespace jxc::tools
