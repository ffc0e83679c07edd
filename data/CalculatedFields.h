#pragma once
// Client-calculated columns of the data modules' datasets (cJE, cDDBH, the
// report chart labels), worked out from the dataset's entry in schema/.

#include "data/DataSet.h"
#include "schema/Datasets.h"

#include <functional>

namespace jxc::data {

// The DJBH of the order header with that ID in that table; empty when there is none.
using OrderNumberLookup = std::function<QString(const QString &table, qint64 id)>;

// Declares the entry's calculated fields on the dataset (typed and labelled by
// the schema) and installs the OnCalcFields handler that fills them.
void installCalculatedFields(DataSet &dataSet, const schema::Dataset &entry, OrderNumberLookup orderNumber);

} // namespace jxc::data
