#pragma once
// The rows of a grid's dataset for a report: fetched to the end, read without
// moving the cursor, while the dataset's controls stay frozen.

#include "printing/RowSource.h"
#include "widgets/DBGrid.h"

#include <QPointer>
#include <vector>

namespace jxc::data {
class DataSet;
class Field;
} // namespace jxc::data

namespace jxc::printing {

class DataSetRows : public RowSource {
public:
    // grid: the grid the rows are shown in (lookup texts, column alignment); may be null.
    DataSetRows(data::DataSet &dataSet, const DBGrid *grid);

    FieldInfo field(const QString &fieldName) const override;
    int rowCount() override;
    void bind(const QStringList &fieldNames) override;
    void readRow(int row, QString *texts, double *numbers) override;

private:
    data::DataSet &m_dataSet;
    QPointer<const DBGrid> m_grid;
    FrozenDisplay m_frozen;
    struct Bound {
        data::Field *field = nullptr;
        bool lookup = false;
        bool numeric = false;
    };
    std::vector<Bound> m_bound;
};

} // namespace jxc::printing
