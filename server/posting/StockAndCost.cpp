// Stock per warehouse and the goods' cost and purchase prices, from the lines.
#include "server/posting/Expected.h"
#include "server/posting/GoodsHistory.h"
#include "server/posting/PostingRules.h"
#include "server/posting/Sql.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <map>

namespace jxc::posting {

namespace {

// Every movement and revaluation of the goods in scope, in no order: the caller
// puts each goods' events in posting order (sorting them here costs more than the
// reading on a long history).
QString history(const store::Database &db)
{
    QStringList parts;
    for (size_t i = 0; i < stockRules().size(); ++i)
        parts << movementQuery(db, int(i), QStringLiteral("M.HPID ") + inScope(Touch::Goods));
    return parts.join(QLatin1String(" UNION ALL "));
}

struct Start {
    QVariant jqj, jj, jjj;       // stored in HP
    double openingQty = 0;       // sum of QCS
    double openingValue = 0;     // QCJE
    double openingCost = 0;      // QCJQJ
    bool known = false;          // starting values are kept
    double startJqj = 0, startJj = 0, startJjj = 0;
    bool hasCostEvents = false, hasPurchases = false;
};

} // namespace

namespace {

QList<Expected> stockRows(store::Database &db, std::map<std::pair<qint64, qint64>, double> moved)
{
    QList<Expected> out;
    Sql q(db, QStringLiteral("SELECT CKID, HPID, QCS, JCS FROM HPKC WHERE HPID %1").arg(inScope(Touch::Goods)));
    while (q.next()) {
        const std::pair<qint64, qint64> key{q.integer(0), q.integer(1)};
        double expected = q.real(2);
        if (auto it = moved.find(key); it != moved.end()) {
            expected += it->second;
            moved.erase(it);
        }
        out.append({QStringLiteral("HPKC"), {{QStringLiteral("CKID"), key.first}, {QStringLiteral("HPID"), key.second}},
                    QStringLiteral("JCS"), q.value(3), expected, false});
    }
    // Stock moved into a warehouse that has no row for the goods yet.
    for (const auto &[key, m] : moved)
        out.append({QStringLiteral("HPKC"), {{QStringLiteral("CKID"), key.first}, {QStringLiteral("HPID"), key.second}},
                    QStringLiteral("JCS"), QVariant(), m, true});
    return out;
}

} // namespace

QList<Expected> expectedGoodsFigures(store::Database &db, bool persistStart, const QSet<qint64> &startWritten)
{
    QHash<qint64, Start> goods;
    {
        Sql q(db, QStringLiteral("SELECT H.ID, H.JQJ, H.JJ, H.JJJ, coalesce(H.QCJE, 0), coalesce(H.QCJQJ, 0), "
                                 "(SELECT total(QCS) FROM HPKC K WHERE K.HPID = H.ID), S.HPID IS NOT NULL, "
                                 "coalesce(S.JQJ, 0), coalesce(S.JJ, 0), coalesce(S.JJJ, 0) "
                                 "FROM HP H LEFT JOIN jxc_goods_start S ON S.HPID = H.ID WHERE H.ID %1")
                      .arg(inScope(Touch::Goods)));
        while (q.next()) {
            Start &s = goods[q.integer(0)];
            s.jqj = q.value(1);
            s.jj = q.value(2);
            s.jjj = q.value(3);
            s.openingValue = q.real(4);
            s.openingCost = q.real(5);
            s.openingQty = q.real(6);
            s.known = q.integer(7) != 0;
            s.startJqj = q.real(8);
            s.startJj = q.real(9);
            s.startJjj = q.real(10);
        }
    }

    // One pass over the lines gives both the stock per warehouse and the cost history.
    QHash<qint64, QList<CostEvent>> history;
    std::map<std::pair<qint64, qint64>, double> moved;
    {
        Sql q(db, posting::history(db));
        while (q.next()) {
            const auto role = CostRole(q.integer(4));
            const double m = q.real(2);
            if (role != CostRole::SetPrice && !q.isNull(1))
                moved[{q.integer(1), q.integer(0)}] += m;
            if (role != CostRole::None)
                history[q.integer(0)].append(costEventAt(q, role == CostRole::SetPrice));
        }
    }
    // Posting order: the line's date, then the order in which the server first
    // stored it, then its line number and rule part.
    for (auto it = history.begin(); it != history.end(); ++it)
        std::stable_sort(it->begin(), it->end(), [](const CostEvent &x, const CostEvent &y) { return x.key < y.key; });
    for (auto it = history.cbegin(); it != history.cend(); ++it) {
        auto found = goods.find(it.key());
        if (found == goods.end())
            continue; // lines of goods that no longer exist
        found->hasCostEvents = true;
        for (const CostEvent &e : it.value())
            found->hasPurchases = found->hasPurchases || e.purchase;
    }

    // Starting values: what the client entered while the goods had no documents.
    // Goods the postings have not met yet take them from HP where no document has
    // moved them, else 0 (a file written without the postings).
    Sql upsert(db, QStringLiteral("INSERT INTO jxc_goods_start (HPID, JQJ, JJ, JJJ) VALUES (?, ?, ?, ?) ON CONFLICT (HPID) "
                                   "DO UPDATE SET JQJ = excluded.JQJ, JJ = excluded.JJ, JJJ = excluded.JJJ"));
    for (auto it = goods.begin(); it != goods.end(); ++it) {
        Start &s = it.value();
        const bool written = startWritten.contains(it.key());
        if (s.known && !written)
            continue;
        const bool costStart = !s.hasCostEvents && (s.openingQty == 0 || s.openingValue == 0);
        if (costStart || (!s.known && written))
            s.startJqj = s.jqj.toDouble();
        if (!s.hasPurchases || (!s.known && written)) {
            s.startJj = s.jj.toDouble();
            s.startJjj = s.jjj.toDouble();
        }
        s.known = true;
        if (persistStart) {
            upsert.reset();
            upsert.bind(1, it.key()).bind(2, s.startJqj).bind(3, s.startJj).bind(4, s.startJjj).run();
        }
    }

    // Replay each goods from its starting values. Where the figures are written,
    // keep where it ended too, so that a later transaction adding only newer lines
    // can continue from there.
    if (persistStart)
        forgetStates(db, QStringLiteral("%1 AND HPID NOT IN (SELECT ID FROM HP)").arg(inScope(Touch::Goods)));
    Sql keep(db, storeStateQuery());
    QList<Expected> out = stockRows(db, std::move(moved));
    for (auto it = goods.begin(); it != goods.end(); ++it) {
        const Start &s = it.value();
        CostState st;
        st.q = s.openingQty;
        st.a = (s.openingQty != 0 && s.openingValue != 0) ? s.openingCost : s.startJqj;
        st.jj = s.startJj;
        st.jjj = s.startJjj;
        for (const CostEvent &e : history.value(it.key()))
            st.apply(e);
        if (persistStart)
            storeState(keep, it.key(), st);
        appendGoodsFigures(out, it.key(), s.jqj, s.jj, s.jjj, st);
    }
    return out;
}

void appendGoodsFigures(QList<Expected> &out, qint64 goods, const QVariant &jqj, const QVariant &jj,
                        const QVariant &jjj, const CostState &st)
{
    const QList<QPair<QString, qint64>> key{{QStringLiteral("ID"), goods}};
    out.append({QStringLiteral("HP"), key, QStringLiteral("JQJ"), jqj, st.a, false});
    out.append({QStringLiteral("HP"), key, QStringLiteral("JJ"), jj, st.jj, false});
    out.append({QStringLiteral("HP"), key, QStringLiteral("JJJ"), jjj, st.jjj, false});
}

} // namespace jxc::posting
