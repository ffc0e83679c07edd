// Stock per warehouse and the goods' cost and purchase prices, from the lines.
#include "server/posting/Expected.h"
#include "server/posting/PostingRules.h"
#include "server/posting/Sql.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <cmath>
#include <map>

namespace jxc::posting {

namespace {

// Lines count once their header exists and is dated, as in the stock movement report.
QString movementPart(const StockRule &r, const QString &columns)
{
    return QStringLiteral("SELECT %1 FROM %2 M CROSS JOIN %3 Z ON Z.ID = M.ZBID WHERE Z.RQ IS NOT NULL AND M.HPID %4")
        .arg(columns, QString::fromLatin1(r.lines), QString::fromLatin1(r.header), inScope(Touch::Goods));
}

// Every movement and revaluation of the goods in scope, in posting order: the
// line's date, then the order the line was stored, then its line number.
QString history()
{
    QStringList parts;
    const auto rules = stockRules();
    for (size_t i = 0; i < rules.size(); ++i) {
        const StockRule &r = rules[i];
        parts << movementPart(r, QStringLiteral("M.HPID AS HPID, %1 AS CKID, coalesce(M.RQ, Z.RQ) AS d, "
                                                "M.rowid AS seq, M.HH AS hh, %2 AS part, %3 * coalesce(M.SL, 0) AS m, "
                                                "%4 AS c, %5 AS role, %6 AS purchase, coalesce(M.DJ, 0) AS dj")
                                     .arg(QString::fromLatin1(r.warehouse))
                                     .arg(i)
                                     .arg(QString::fromLatin1(r.sign), QString::fromLatin1(r.unitCost))
                                     .arg(int(r.cost))
                                     .arg(r.purchasePrice ? 1 : 0));
    }
    return QStringLiteral("SELECT HPID, CKID, m, c, role, purchase, dj FROM (%1) ORDER BY HPID, d, seq, hh, part")
        .arg(parts.join(QLatin1String(" UNION ALL ")));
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

void createStartTable(store::Database &db)
{
    run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS jxc_goods_start "
                           "(HPID INTEGER PRIMARY KEY, JQJ REAL, JJ REAL, JJJ REAL)"));
}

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
    createStartTable(db);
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
    struct State {
        double q = 0, a = 0, jj = 0, jjj = 0;
        bool started = false;
    };
    QHash<qint64, State> state;
    auto begin = [&](qint64 id, Start &s) -> State & {
        State &st = state[id];
        if (!st.started) {
            st.started = true;
            st.q = s.openingQty;
            st.a = (s.openingQty != 0 && s.openingValue != 0) ? s.openingCost : s.startJqj;
            st.jj = s.startJj;
            st.jjj = s.startJjj;
        }
        return st;
    };

    struct Event {
        double m, c, dj;
        bool setPrice, purchase;
    };
    // One pass over the lines gives both the stock per warehouse and the cost history.
    QHash<qint64, QList<Event>> history;
    std::map<std::pair<qint64, qint64>, double> moved;
    {
        Sql q(db, posting::history());
        while (q.next()) {
            const auto role = CostRole(q.integer(4));
            const double m = q.real(2);
            if (role != CostRole::SetPrice && !q.isNull(1))
                moved[{q.integer(1), q.integer(0)}] += m;
            if (role != CostRole::None)
                history[q.integer(0)].append({m, q.real(3), q.real(6), role == CostRole::SetPrice, q.integer(5) != 0});
        }
    }
    for (auto it = history.cbegin(); it != history.cend(); ++it) {
        auto found = goods.find(it.key());
        if (found == goods.end())
            continue; // lines of goods that no longer exist
        found->hasCostEvents = true;
        for (const Event &e : it.value())
            found->hasPurchases = found->hasPurchases || e.purchase;
    }

    // Starting values: what the client entered while the goods had no documents.
    // Goods the postings have not met yet take them from HP where no document has
    // moved them, else 0 (a file written without the postings).
    Sql upsert(db, QStringLiteral("INSERT OR REPLACE INTO jxc_goods_start (HPID, JQJ, JJ, JJJ) VALUES (?, ?, ?, ?)"));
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

    for (auto it = history.cbegin(); it != history.cend(); ++it) {
        auto found = goods.find(it.key());
        if (found == goods.end())
            continue;
        State &st = begin(it.key(), found.value());
        for (const Event &e : it.value()) {
            if (e.setPrice) {
                st.a = e.dj; // the revaluation sets the new average
            } else if (e.m > 0) {
                st.a = st.q <= 1e-9 ? e.c : (st.q * st.a + e.m * e.c) / (st.q + e.m);
                st.q += e.m;
            } else {
                st.q += e.m;
            }
            if (e.purchase) {
                st.jjj = st.jj;
                st.jj = e.dj;
            }
        }
    }

    QList<Expected> out = stockRows(db, std::move(moved));
    for (auto it = goods.begin(); it != goods.end(); ++it) {
        Start &s = it.value();
        State &st = begin(it.key(), s);
        const QList<QPair<QString, qint64>> key{{QStringLiteral("ID"), it.key()}};
        out.append({QStringLiteral("HP"), key, QStringLiteral("JQJ"), s.jqj, st.a, false});
        out.append({QStringLiteral("HP"), key, QStringLiteral("JJ"), s.jj, st.jj, false});
        out.append({QStringLiteral("HP"), key, QStringLiteral("JJJ"), s.jjj, st.jjj, false});
    }
    return out;
}

} // namespace jxc::posting
