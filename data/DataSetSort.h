#pragma once
// Local indexes: a dataset's rows put in the order of some of their fields,
// each ascending or descending, on the client, without asking the server
// again. The order is a permutation of the dataset's rows worked out from the
// rows' field values only, so it does not depend on how the rows are stored.
//
// The order of the current index holds the whole list: making an index current
// fetches the rows still on the server first, and the order is kept as the
// dataset is refreshed or reopened and as rows are posted, until the index is
// replaced or the index name is set empty, which brings back the order in which
// the server delivered the rows.
//
// Text compares in the database's collation (pinyin order, letter case
// ignored), numbers and dates by value, yes/no with No first; Null comes below
// every value. Rows that compare equal keep their delivery order.

#include <QList>
#include <QString>

#include <vector>

namespace jxc::data {

class DataSet;
class Field;

struct IndexDef {
    QString name;
    QString fields;     // field names joined by ";", in priority order
    QString descFields; // those of them that sort descending, joined by ";"
    bool operator==(const IndexDef &) const = default;
};

// The index name that marks AddIndexDef's index ("IndexTmp", also followed by digits).
inline QString indexTmpPrefix() { return QStringLiteral("IndexTmp"); }

// AddIndexDef(dataSet, "BH;MC", "MC"): orders the rows by BH, then by MC
// descending, through the dataset's one "IndexTmp" index (renamed when it
// exists, so that it is built again); empty fields remove the order. Throws
// DataError when a field is missing.
void AddIndexDef(DataSet &dataSet, const QString &fields, const QString &descFields);

// The state a dataset keeps for its local indexes, and the sorting itself.
class DataSetSort {
public:
    QList<IndexDef> defs;
    QString current; // the current index name; empty = delivery order

    const IndexDef *active() const;

    // Puts every row in the current index's order, fetching the rest first;
    // the delivery order when no index is current.
    static void orderAll(DataSet &dataSet);
    // Moves the row just posted to its place; its new position, or -1 when it stays.
    static int placeRow(DataSet &dataSet, int row);
};

} // namespace jxc::data
