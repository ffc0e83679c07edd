#pragma once
// What the grid adds to the dataset model: column titles and alignments,
// colours (the column's and the grid's hook), lookup texts and read-only
// columns.

#include <QIdentityProxyModel>

namespace jxc {

class DBGrid;

class GridModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit GridModel(DBGrid *grid);

    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    DBGrid *m_grid;
};

} // namespace jxc
