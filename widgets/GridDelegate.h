#pragma once
// In-place editors of the grid, chosen by the column and its field: lookup
// list, pick list, date with a calendar, text cut to the field's GBK width
// (with an ellipsis button where the column has one); and the painting of
// the selected row in a grid without the focus.

#include <QStyledItemDelegate>

namespace jxc {

class DBGrid;

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(DBGrid *grid);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *editor, QEvent *event) override;

private:
    DBGrid *m_grid;
    // True while a committed text is being written: a lookup the form opens
    // from that write takes the focus, and the editor must not commit again.
    mutable bool m_writing = false;
};

} // namespace jxc
