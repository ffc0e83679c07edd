#pragma once
// The opening balance of a customer (supplier) is kept as an undated credit
// invoice (purchase receipt) with ID = -(party ID) and no lines, so that the
// ledgers, the ageing and the allocation of receipts all see the opening debt.

#include "server/api/Service.h"
#include "server/posting/PostingRules.h"
#include "server/store/Database.h"

namespace jxc::posting {

// Brings the opening item of one party in line with its QCJE. With write false
// only reports; differences are appended to diffs when given.
void syncOpeningItem(store::Database &db, const OpeningRule &rule, qint64 partyId, bool write,
                     QList<CheckDifference> *diffs);

// The same for every party and every stray opening item.
void syncAllOpeningItems(store::Database &db, bool write, QList<CheckDifference> *diffs);

} // namespace jxc::posting
