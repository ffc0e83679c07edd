#pragma once
// What the postings refuse inside the transaction: each check throws
// jxc::ServiceError with a message for the user, and the whole call rolls back.

#include "server/posting/Expected.h"

#include <QSet>

namespace jxc::posting {

using DocumentKey = QPair<int, qint64>; // document kind index, header ID

// A line whose ZBID names no header.
void refuseOrphanLines(store::Database &db, const QSet<DocumentKey> &writtenLines);

// For the invoices and purchase receipts in scope: collected above the total, a
// collected document deleted, switched to cash or moved to another party, or an
// allocation to a document that does not exist.
void refuseBadAllocations(store::Database &db);

// An advance (YXJE) driven below zero by this transaction: more was allocated
// than received plus the advance available.
void refuseNegativeAdvances(const QList<Expected> &partyBalances);

// A cash document whose account does not exist.
void refuseMissingAccounts(store::Database &db, const QSet<DocumentKey> &headers);

// An order deleted (not saved again in the same call) while lines of an existing
// invoice or purchase receipt were taken from it (DDID).
void refuseDeletedOrdersInUse(store::Database &db, const QSet<DocumentKey> &deleted);

} // namespace jxc::posting
