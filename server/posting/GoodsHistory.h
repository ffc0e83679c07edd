#pragma once
// What the weighted cost and purchase prices of a goods item are made of: its
// events in posting order, the running state they build, and the stored state
// after its last event, from which a transaction that only adds later events
// continues instead of replaying the whole history.

#include "server/store/Database.h"
#include "server/store/Migration.h"

#include <QList>
#include <QString>
#include <compare>
#include <optional>

namespace jxc::posting {

// Where an event stands in posting order: the line's date, the order in which the
// server first stored the line among all line tables (LineSequence.h), its line
// number (a missing one first), then the rule part (a transfer's two sides).
struct PostingKey {
    double date = 0;
    qint64 seq = 0;
    double lineNo = 0;
    int part = 0;
    auto operator<=>(const PostingKey &) const = default;
};

// One line of a goods item as the cost sees it.
struct CostEvent {
    PostingKey key;
    double m = 0;     // signed quantity
    double cost = 0;  // unit cost of an inbound quantity
    double price = 0; // DJ: the new average of a revaluation, the price of a purchase
    bool setPrice = false;
    bool purchase = false;
};

// The running figures of one goods item.
struct CostFigures {
    double q = 0, a = 0, jj = 0, jjj = 0;
};

struct CostState : CostFigures {
    std::optional<PostingKey> last; // the last event applied

    void apply(const CostEvent &e);
};

// The columns of a movement part, in this order: HPID, CKID, m, c, role,
// purchase, dj, then the posting key (d, seq, hh, part).
QString movementColumns(int part, const char *warehouse, const char *sign, const char *unitCost, int role,
                        bool purchasePrice);
// The movements of stock rule `rule` (its lines counted once their header exists and
// is dated, as in the stock movement report) whose line M meets condition.
QString movementQuery(const store::Database &db, int rule, const QString &condition);
// Reads the posting key from the columns after dj (column 7 onwards).
class Sql;
PostingKey postingKeyAt(const Sql &q, int first);

// The cost event of a row of movementColumns().
CostEvent costEventAt(const Sql &q, bool setPrice);

// The stored state after each goods' last event (internal table jxc_goods_cost).
void createGoodsTables(store::Database &db);
// The table of the goods' starting values: data no document holds.
store::KeptTable goodsStartTable();
std::optional<CostState> storedState(Sql &select, qint64 goods); // select: see stateQuery()
QString stateQuery();                                             // one parameter: HPID
void storeState(Sql &upsert, qint64 goods, const CostState &s);  // upsert: see storeStateQuery()
QString storeStateQuery();
void forgetStates(store::Database &db, const QString &goodsCondition); // "HPID ..." condition

} // namespace jxc::posting
