/*
 * Replays and keeps each goods' running stock and cost. CostState::apply advances the state one
 * event at a time; movementQuery builds, per stock rule, a SELECT of movements whose columns
 * postingKeyAt and costEventAt read back by position. The state after the last event is upserted
 * into jxc_goods_cost by storeState and read back by storedState, so a later save can continue
 * from it instead of replaying. forgetStates drops rows so those goods replay. createGoodsTables
 * must have run before any of these statements.
 */
#include "server/posting/GoodsHistory.h"

#include "server/posting/LineSequence.h"
#include "server/posting/PostingRules.h"
#include "server/posting/Sql.h"

#include <QStringList>

#include <limits>

namespace jxc::posting {

// Example: q 10 at a 5, then a receipt of m 10 at cost 8 gives a = (50 + 80) / 20 = 6.5 and q 20;
// an issue of m -4 then leaves a at 6.5 and q at 16.
void CostState::apply(const CostEvent &e)
{
    // A revaluation changes only the average, never the quantity, even when its line carries a
    // quantity.
    if (e.setPrice) {
        a = e.price; // the revaluation sets the new average
    } else if (e.m > 0) {
        // A receipt after the stock ran out sets the cost; otherwise it blends in.
        a = q <= 1e-9 ? e.cost : (q * a + e.m * e.cost) / (q + e.m);
        q += e.m;
    } else {
        q += e.m; // issues at the current average
    }
    // Each purchase shifts the previous purchase price into JJJ before taking the event's price as
    // JJ.
    if (e.purchase) {
        jjj = jj;
        jj = e.price;
    }
    // Every event, in any branch, becomes the last one, which storeState keeps and continuation
    // compares against.
    last = e.key;
}

// Columns by position: 0 HPID, 1 CKID, 2 m, 3 c, 4 role, 5 purchase, 6 dj, 7 d, 8 seq, 9 hh, 10
// part; a line's own RQ overrides its header's.
QString movementColumns(int part, const char *warehouse, const char *sign, const char *unitCost, int role,
                        bool purchasePrice)
{
    return QStringLiteral("M.HPID AS HPID, %1 AS CKID, %3 * coalesce(M.SL, 0) AS m, %4 AS c, %5 AS role, "
                          "%6 AS purchase, coalesce(M.DJ, 0) AS dj, "
                          "coalesce(M.RQ, Z.RQ) AS d, M.%7 AS seq, M.HH AS hh, %2 AS part")
        .arg(QString::fromLatin1(warehouse))
        .arg(part)
        .arg(QString::fromLatin1(sign), QString::fromLatin1(unitCost))
        .arg(role)
        .arg(purchasePrice ? 1 : 0)
        .arg(QString::fromLatin1(kSequenceColumn));
}

QString movementQuery(const store::Database &db, int rule, const QString &condition)
{
    const StockRule &r = stockRules()[size_t(rule)];
    // Lines whose header has no RQ never count as movements.
    return QStringLiteral("SELECT %1 FROM %2 M %3 %4 Z ON Z.ID = M.ZBID WHERE Z.RQ IS NOT NULL AND %5")
        .arg(movementColumns(rule, r.warehouse, r.sign, r.unitCost, int(r.cost), r.purchasePrice),
             QString::fromLatin1(r.lines), orderedJoin(db), QString::fromLatin1(r.header), condition);
}

PostingKey postingKeyAt(const Sql &q, int first)
{
    // SQLite sorts a missing line number before every number.
    const double lineNo = q.isNull(first + 2) ? -std::numeric_limits<double>::infinity() : q.real(first + 2);
    // Reads four consecutive columns: date, sequence, line number and part, in that order.
    return {q.real(first), q.integer(first + 1), lineNo, int(q.integer(first + 3))};
}

CostEvent costEventAt(const Sql &q, bool setPrice)
{
    // Uses the movementColumns positions: m at 2, cost at 3, price at 6, purchase flag at 5.
    return {postingKeyAt(q, 7), q.real(2), q.real(3), q.real(6), setPrice, q.integer(5) != 0};
}

store::KeptTable goodsStartTable()
{
    // Starting values entered before the goods had documents.
    return {QStringLiteral("jxc_goods_start"),
            {QStringLiteral("HPID"), QStringLiteral("JQJ"), QStringLiteral("JJ"), QStringLiteral("JJJ")},
            QStringLiteral("CREATE TABLE IF NOT EXISTS jxc_goods_start "
                           "(HPID INTEGER PRIMARY KEY, JQJ DOUBLE PRECISION, JJ DOUBLE PRECISION, JJJ DOUBLE PRECISION)")};
}

void createGoodsTables(store::Database &db)
{
    run(db, goodsStartTable().definition);
    // The running figures after each goods' last cost event (D, SEQ, HH, PART; Null when
    // none). An earlier layout is dropped: every goods then replays once.
    run(db, QStringLiteral("DROP TABLE IF EXISTS jxc_goods_replay"));
    // A goods' lines of one day or period, found without reading its other days.
    for (const StockRule &r : stockRules())
        run(db, QStringLiteral("CREATE INDEX IF NOT EXISTS jxc_day_%1 ON %1 (HPID, RQ)").arg(QString::fromLatin1(r.lines)));
    // D, SEQ, HH and PART stay Null while the goods has had no cost event.
    run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS jxc_goods_cost "
                           "(HPID INTEGER PRIMARY KEY, Q DOUBLE PRECISION NOT NULL, A DOUBLE PRECISION NOT NULL, "
                           "JJ DOUBLE PRECISION NOT NULL, JJJ DOUBLE PRECISION NOT NULL, D DOUBLE PRECISION, SEQ BIGINT, "
                           "HH DOUBLE PRECISION, PART INTEGER)"));
}

QString stateQuery()
{
    return QStringLiteral("SELECT Q, A, JJ, JJJ, D, SEQ, HH, PART FROM jxc_goods_cost WHERE HPID = ?");
}

std::optional<CostState> storedState(Sql &select, qint64 goods)
{
    select.reset();
    select.bind(1, goods);
    // No stored row means the goods has no kept state and must be replayed.
    if (!select.next())
        return std::nullopt;
    CostState s;
    s.q = select.real(0);
    s.a = select.real(1);
    s.jj = select.real(2);
    s.jjj = select.real(3);
    if (!select.isNull(4))
        s.last = postingKeyAt(select, 4);
    return s;
}

QString storeStateQuery()
{
    return QStringLiteral("INSERT INTO jxc_goods_cost (HPID, Q, A, JJ, JJJ, D, SEQ, HH, PART) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (HPID) DO UPDATE SET Q = excluded.Q, "
                          "A = excluded.A, JJ = excluded.JJ, JJJ = excluded.JJJ, D = excluded.D, SEQ = excluded.SEQ, "
                          "HH = excluded.HH, PART = excluded.PART");
}

void storeState(Sql &upsert, qint64 goods, const CostState &s)
{
    upsert.reset();
    upsert.bind(1, goods).bind(2, s.q).bind(3, s.a).bind(4, s.jj).bind(5, s.jjj);
    if (s.last) {
        upsert.bind(6, s.last->date).bind(7, s.last->seq).bind(9, qint64(s.last->part));
        // The reverse of postingKeyAt: a missing line number is stored as Null again.
        if (s.last->lineNo == -std::numeric_limits<double>::infinity())
            upsert.bindNull(8);
        else
            upsert.bind(8, s.last->lineNo);
    } else {
        upsert.bindNull(6).bindNull(7).bindNull(8).bindNull(9);
    }
    upsert.run();
}

void forgetStates(store::Database &db, const QString &goodsCondition)
{
    // The condition is appended right after HPID, for example the text returned by inScope.
    run(db, QStringLiteral("DELETE FROM jxc_goods_cost WHERE HPID %1").arg(goodsCondition));
}

} // namespace jxc::posting
