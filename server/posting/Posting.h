#pragma once
// Keeps stock, weighted cost, purchase prices, receivables, payables, advances,
// account balances, collected and paid amounts and returned quantities equal to
// their definitions over the saved documents, in the transaction of every write.

#include "server/api/Service.h"
#include "server/store/Database.h"
#include "server/store/Migration.h"

#include <QList>

namespace jxc::posting {

// Makes every transaction of this database post before it commits. Call once per
// opened database (connection); further calls do nothing.
void install(store::Database &db);

// Recomputes every kept column from its definition and lists where the stored
// value differs. With repair the expected values are written, in one transaction.
QList<CheckDifference> check(store::Database &db, bool repair);

// The check of a whole file: check() above, then the rows that name what does not
// exist and the values no column may hold, which repair leaves to a person
// (References.h).
QList<CheckDifference> checkDatabase(store::Database &db, bool repair);

// The tables the postings keep that hold what no document does (the starting values
// of goods, the line sequence's counter): a copy of the database takes them along.
QList<store::KeptTable> keptTables();
// The columns the postings add to the line tables (the line sequence), likewise.
QList<store::KeptColumn> keptColumns();
// Before rows are copied into db: lines keep the sequence numbers they bring along
// (install() numbers new lines again).
void prepareCopyTarget(store::Database &db);

} // namespace jxc::posting
