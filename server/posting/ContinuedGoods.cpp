// Stock and cost of goods whose transaction only added lines after their last
// event (the everyday sale or receipt): continued from the figures stored after
// that event, so a save costs the same on a long history as on a short one.
#include "server/posting/Expected.h"
#include "server/posting/GoodsHistory.h"
#include "server/posting/LineSequence.h"
#include "server/posting/PostingRules.h"
#include "server/posting/Sql.h"

#include <QStringList>
#include <algorithm>
#include <map>
#include <vector>

namespace jxc::posting {

namespace {

struct NewEvent {
    qint64 goods = 0;
    qint64 warehouse = 0;
    bool movesStock = false; // a warehouse to move, and not a revaluation
    bool costs = false;      // takes part in the cost
    CostEvent event;
};

// Per stock rule: the movements of the lines whose identities are given in one
// parameter (a JSON array on SQLite, an array on PostgreSQL).
QString addedLinesQuery(const store::Database &db, int rule)
{
    const QString added = onPostgres(db) ? QStringLiteral("M.%1 = ANY (?::bigint[])").arg(lineIdentity(db))
                                         : QStringLiteral("M.rowid IN (SELECT value FROM json_each(?))");
    return movementQuery(db, rule, QStringLiteral("M.HPID IS NOT NULL AND ") + added);
}

// The added lines of one line table, through each stock rule of that table.
void readNewEvents(store::Database &db, const char *lines, const QList<qint64> &ids, QList<NewEvent> &out)
{
    QStringList texts;
    for (qint64 id : ids)
        texts << QString::number(id);
    const QString list = onPostgres(db) ? QLatin1Char('{') + texts.join(QLatin1Char(',')) + QLatin1Char('}')
                                        : QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']');
    const auto rules = stockRules();
    for (size_t i = 0; i < rules.size(); ++i) {
        const StockRule &r = rules[i];
        if (qstrcmp(r.lines, lines) != 0)
            continue;
        Sql q(db, addedLinesQuery(db, int(i)));
        q.bind(1, list);
        while (q.next()) {
            NewEvent e;
            e.goods = q.integer(0);
            e.movesStock = r.cost != CostRole::SetPrice && !q.isNull(1);
            e.warehouse = e.movesStock ? q.integer(1) : 0;
            e.costs = r.cost != CostRole::None;
            e.event = {postingKeyAt(q, 7), q.real(2), q.real(3), q.real(6), r.cost == CostRole::SetPrice, r.purchasePrice};
            out.append(e);
        }
    }
}

} // namespace

QList<Expected> continuedGoodsFigures(store::Database &db, const QSet<qint64> &candidates,
                                      const QHash<int, QList<qint64>> &newLines, QSet<qint64> &replay)
{
    QList<Expected> out;
    if (candidates.isEmpty())
        return out;

    QList<NewEvent> events;
    const auto kinds = documentKinds();
    for (auto it = newLines.cbegin(); it != newLines.cend(); ++it)
        readNewEvents(db, kinds[size_t(it.key())].lines, it.value(), events);
    std::map<qint64, QList<const NewEvent *>> byGoods;
    for (const NewEvent &e : events)
        if (candidates.contains(e.goods))
            byGoods[e.goods].append(&e);

    Sql goods(db, QStringLiteral("SELECT H.JQJ, H.JJ, H.JJJ, EXISTS (SELECT 1 FROM jxc_goods_start S WHERE S.HPID = H.ID) "
                                 "FROM HP H WHERE H.ID = ?"));
    Sql stored(db, stateQuery());
    Sql stock(db, QStringLiteral("SELECT JCS FROM HPKC WHERE CKID = ? AND HPID = ?"));
    Sql keep(db, storeStateQuery());
    for (auto &[id, mine] : byGoods) {
        std::sort(mine.begin(), mine.end(), [](const NewEvent *x, const NewEvent *y) { return x->event.key < y->event.key; });
        goods.reset();
        goods.bind(1, id);
        std::optional<CostState> st;
        // The stored state is trusted only where it agrees with what HP shows.
        if (goods.next() && goods.integer(3))
            st = storedState(stored, id);
        if (!st || differs(goods.value(0), st->a) || differs(goods.value(1), st->jj) || differs(goods.value(2), st->jjj)) {
            replay.insert(id);
            continue;
        }
        std::map<qint64, double> moved;
        QList<CostEvent> costs;
        for (const NewEvent *e : mine) {
            if (e->movesStock)
                moved[e->warehouse] += e->event.m;
            if (e->costs)
                costs.append(e->event);
        }
        // A new line is numbered after every stored one, so it comes after the goods'
        // last event unless it is dated before that event's day: then the goods replays.
        bool continues = costs.isEmpty() || !st->last || *st->last < costs.first().key;
        if (continues)
            for (const CostEvent &e : costs)
                st->apply(e);
        QList<Expected> rows;
        for (const auto &[warehouse, m] : moved) {
            stock.reset();
            stock.bind(1, warehouse).bind(2, id);
            if (!stock.next() || stock.isNull(0)) {
                continues = false; // a new stock row: the replay finds every movement into it
                break;
            }
            rows.append({QStringLiteral("HPKC"), {{QStringLiteral("CKID"), warehouse}, {QStringLiteral("HPID"), id}},
                         QStringLiteral("JCS"), stock.value(0), stock.real(0) + m, false, true});
        }
        if (!continues) {
            replay.insert(id);
            continue;
        }
        out << rows;
        storeState(keep, id, *st);
        appendGoodsFigures(out, id, goods.value(0), goods.value(1), goods.value(2), *st);
    }
    return out;
}

} // namespace jxc::posting
