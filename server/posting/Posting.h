#pragma once
// Keeps stock, weighted cost, purchase prices, receivables, payables, advances,
// account balances, collected and paid amounts and returned quantities equal to
// their definitions over the saved documents, in the transaction of every write.

#include "server/api/Service.h"
#include "server/store/Database.h"

#include <QList>

namespace jxc::posting {

// Makes every transaction of this database post before it commits. Call once per
// opened database; further calls do nothing.
void install(store::Database &db);

// Recomputes every kept column from its definition and lists where the stored
// value differs. With repair the expected values are written, in one transaction.
QList<CheckDifference> check(store::Database &db, bool repair);

// The check of a whole file: check() above, then the rows that name what does not
// exist and the values no column may hold, which repair leaves to a person
// (References.h).
QList<CheckDifference> checkDatabase(store::Database &db, bool repair);

} // namespace jxc::posting
