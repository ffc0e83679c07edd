#pragma once
// The rows a report prints, as the grid shows them: display texts (formats,
// converters, lookups) in the dataset's current order, and the numbers the
// sums add up.

#include <QString>
#include <QStringList>

namespace jxc::printing {

class RowSource {
public:
    struct FieldInfo {
        bool exists = false;
        bool numeric = false;
        QString displayFormat;
        Qt::Alignment alignment = Qt::AlignLeft; // as the grid aligns the field's column
    };

    virtual ~RowSource() = default;
    virtual FieldInfo field(const QString &fieldName) const = 0;
    // Every row, fetched to the end.
    virtual int rowCount() = 0;
    // The fields the next readRow() calls read, in this order.
    virtual void bind(const QStringList &fieldNames) = 0;
    // The bound fields' texts and values (0 for null and for texts).
    virtual void readRow(int row, QString *texts, double *numbers) = 0;
};

} // namespace jxc::printing
