/*
 * Layers grid-column settings over the dataset model's data, passing through everything the grid
 * does not override. Each method first maps the view section to a grid column through
 * DBGrid::columnOfSection(); an unmapped section gets the source's answer, except in flags(),
 * which makes it read-only.
 */
#include "widgets/GridModel.h"

#include "data/DataSet.h"
#include "data/DataSetModel.h"
#include "widgets/DBGrid.h"

namespace jxc {

namespace {
// Same value as GridColumn's default colour, so an unchanged column sets no background of its own.
const int kWindowColour = int(0xFF000005u);
}

GridModel::GridModel(DBGrid *grid) : QIdentityProxyModel(grid), m_grid(grid) {}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    const int c = m_grid->columnOfSection(index.column());
    if (c < 0)
        return QIdentityProxyModel::data(index, role);
    const GridColumn &column = m_grid->column(c);
    switch (role) {
    case Qt::DisplayRole:
        if (m_grid->lookupFor(column.fieldName))
            return m_grid->lookupText(column.fieldName, QIdentityProxyModel::data(index, data::DataSetModel::ValueRole));
        break;
    case Qt::TextAlignmentRole:
        return int(column.alignment | Qt::AlignVCenter);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        CellColours colours;
        if (column.colour != kWindowColour)
            colours.background = tcolor::toColor(column.colour);
        data::DataSet *ds = m_grid->dataSet();
        // Both colour roles run the hook, so it is called twice per cell; it runs inside a
        // data::RecordScope for that row, and only for rows the dataset holds.
        if (m_grid->cellColourHook() && ds && index.row() < ds->recordCount()) {
            try {
                data::RecordScope scope(*ds, index.row());
                m_grid->cellColourHook()(index.row(), column, colours);
            } catch (const std::exception &) {
                // a hook that cannot read the row leaves the cell as it is
            }
        }
        // An unset colour returns an invalid value, which GridDelegate::paint() treats as no
        // colour of the row's own.
        const QColor &c = role == Qt::BackgroundRole ? colours.background : colours.text;
        return c.isValid() ? QVariant(c) : QVariant();
    }
    default:
        break;
    }
    return QIdentityProxyModel::data(index, role);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return QVariant(); // the row header is an indicator, not a row number
    if (orientation == Qt::Horizontal) {
        const int c = m_grid->columnOfSection(section);
        if (c >= 0) {
            if (role == Qt::DisplayRole)
                return m_grid->column(c).title;
            if (role == Qt::TextAlignmentRole)
                return int(m_grid->column(c).titleAlignment | Qt::AlignVCenter);
        }
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QIdentityProxyModel::flags(index);
    const int c = m_grid->columnOfSection(index.column());
    // The grid's read-only flag overrides any column's setting.
    if (m_grid->isReadOnly() || c < 0 || m_grid->column(c).readOnly)
        f &= ~Qt::ItemIsEditable;
    return f;
}

} // namespace jxc
