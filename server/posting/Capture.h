#pragma once
// Records which goods, parties, accounts and documents a transaction touched.
// Temporary triggers on this connection write (what, a, b) rows into the
// temporary table jxc_touched for every insert, update and delete, whatever
// path the write took (change logs, statements, the demo generator). Being a
// temporary table it rolls back with the transaction. While the postings write
// the kept columns themselves, capture is paused so they do not feed back.

#include "server/store/Database.h"

#include <QList>

namespace jxc::posting {

enum class Touch : int {
    Goods = 1,         // a: HPID, b: 1 when its history must be replayed, 0 when lines were only added
    Customer = 2,      // a: KH.ID
    Supplier = 3,      // a: GYS.ID
    Account = 4,       // a: ZH.ID
    Header = 5,        // a: document kind index, b: header ID
    DeletedHeader = 6, // a: document kind index, b: header ID
    Line = 7,          // a: document kind index, b: ZBID of a line written
    Allocation = 8,    // a: allocation rule index, b: ID of the invoice or purchase receipt
    ReturnedQty = 9,   // a: ZBID of the other stock change, b: HPID
    ReturnPrice = 10,  // a: ZBID, b: HPID of a change line whose DJ was changed
    Opening = 11,      // a: opening rule index, b: party ID
    GoodsStart = 12,   // a: HPID whose JQJ, JJ or JJJ the client wrote
    NewLine = 13,      // a: document kind index of a stock line table, b: rowid of a line inserted
    LineDeleted = 14,  // a: total rule index, b: ZBID of a line deleted
    HeaderWritten = 15, // a: total rule index, b: ID of a header inserted, changed or deleted
};

struct Touched {
    Touch what;
    qint64 a, b;
};

// Creates the temporary tables, the capture switch and the triggers on this
// connection. Returns false when they already exist.
bool installCapture(store::Database &db);

// Takes every captured row out of the capture table.
QList<Touched> drainCapture(store::Database &db);

// Pauses capture for its lifetime.
class CapturePause {
public:
    explicit CapturePause(store::Database &db);
    ~CapturePause();
private:
    store::Database &m_db;
    bool m_was;
};

} // namespace jxc::posting
