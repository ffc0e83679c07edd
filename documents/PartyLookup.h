#pragma once
// The party of a document (customer or supplier): its typed code resolved to
// its ID and name, its lookup, and the salesperson whose code is typed in the
// 业务员 box. Shared by every document that names a party.

#include "documents/TradeSettings.h"

#include <QString>

class QWidget;

namespace jxc::data {
class DataSet;
class TData;
} // namespace jxc::data

namespace jxc::documents {

// Reads the party whose code BH is in the header's code field and sets its ID
// and name; false (nothing changed) when there is none.
bool resolvePartyCode(data::TData &data, data::DataSet &header, const Party &party);

// Opens the party's lookup on the header, its code box holding what is typed;
// OK writes the chosen code into the code field. True after OK.
bool choosePartyInLookup(data::TData &data, QWidget *owner, const QString &dataFolder, data::DataSet &header,
                         const Party &party);

// The name XM of the staff member whose code BH is the typed text; empty when none.
QString salespersonName(data::TData &data, const QString &typed);

// The customer details "客户资料" of one customer, read-only.
void showCustomerDetails(data::TData &data, QWidget *parent, qint64 customerId);

} // namespace jxc::documents
