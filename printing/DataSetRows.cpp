/*
 * Presents a data set, and optionally the grid that shows it, as a row source for printing.
 * field() describes one column, taking numeric type and format from the field and horizontal
 * alignment from the grid when the grid has that column. bind() resolves a list of names once into
 * m_bound; readRow() then fills two parallel arrays, texts and numbers, for one row in that same
 * order. So bind must come before readRow, and both arrays need at least as many slots as names
 * were bound.
 */
#include "printing/DataSetRows.h"

#include "data/DataSet.h"

namespace jxc::printing {

DataSetRows::DataSetRows(data::DataSet &dataSet, const DBGrid *grid)
    : m_dataSet(dataSet), m_grid(grid), m_frozen(&dataSet)
{
}

RowSource::FieldInfo DataSetRows::field(const QString &fieldName) const
{
    FieldInfo info;
    const data::Field *f = m_dataSet.findField(fieldName);
    if (!f)
        return info;
    info.exists = true;
    info.numeric = f->isNumeric();
    info.displayFormat = f->displayFormat();
    // Numbers default to right alignment and other fields to left; a grid column for the field
    // overrides this, keeping only its horizontal part.
    info.alignment = f->isNumeric() ? Qt::AlignRight : Qt::AlignLeft;
    if (m_grid) {
        const int c = m_grid->indexOfField(fieldName);
        if (c >= 0)
            info.alignment = m_grid->column(c).alignment & Qt::AlignHorizontal_Mask;
    }
    return info;
}

int DataSetRows::rowCount()
{
    // A closed data set counts as having no rows.
    if (!m_dataSet.isActive())
        return 0;
    // Only the rows are fetched: calculated fields are worked out as each row is read.
    m_dataSet.fetchAll();
    return m_dataSet.recordCount();
}

void DataSetRows::bind(const QStringList &fieldNames)
{
    m_bound.clear();
    for (const QString &name : fieldNames) {
        Bound b;
        b.field = m_dataSet.findField(name);
        // A bound name counts as a lookup only when the grid has a lookup for it; without a grid
        // nothing is a lookup.
        b.lookup = m_grid && m_grid->lookupFor(name);
        b.numeric = b.field && b.field->isNumeric();
        m_bound.push_back(b);
    }
}

void DataSetRows::readRow(int row, QString *texts, double *numbers)
{
    // The scope places the data set on `row`, so each field read in the loop gives that row's
    // value.
    data::RecordScope scope(m_dataSet, row);
    for (size_t i = 0; i < m_bound.size(); ++i) {
        const Bound &b = m_bound[i];
        // Reset first, so a missing field, a non-numeric field or a failed read all leave 0.
        numbers[i] = 0;
        if (!b.field) {
            texts[i].clear();
            continue;
        }
        try {
            if (b.lookup) {
                // Lookup columns print the grid's lookup text for the stored value, matching what
                // the grid displays.
                texts[i] = m_grid->lookupText(b.field->fieldName(), b.field->value());
            } else {
                texts[i] = b.field->displayText();
            }
            if (b.numeric)
                numbers[i] = b.field->asFloat();
        } catch (const std::exception &) {
            texts[i].clear(); // a converter or calculation that fails prints nothing, as the grid shows nothing
        }
    }
}

} // namespace jxc::printing
