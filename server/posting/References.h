#pragma once
// What the check lists for a person to decide, and repair leaves alone: rows that
// name a goods, warehouse, customer, supplier, account, payment method, category,
// stock change type, price kind or header that does not exist (a document taken
// from an order or collecting an invoice that does not exist, too), and stored
// values no column may hold (store/ValueGuards.h). Nothing is invented for them.

#include "server/api/Service.h"
#include "server/store/Database.h"

#include <QList>

namespace jxc::posting {

// Their differences carry in expected a text that says what is wrong, where the
// figures of the postings carry a number.
QList<CheckDifference> brokenReferences(store::Database &db);
QList<CheckDifference> impossibleValues(store::Database &db);
// True for a difference of the two above: repair leaves it to a person.
bool forPerson(const CheckDifference &d);

} // namespace jxc::posting
