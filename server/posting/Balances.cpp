// Receivables, payables, advances, account balances, collected and paid amounts
// and returned quantities, each from the documents that define it.
#include "server/posting/Expected.h"
#include "server/posting/PostingRules.h"
#include "server/posting/Sql.h"

#include <QMap>
#include <QStringList>

namespace jxc::posting {

namespace {

// An empty condition adds nothing; any other condition X becomes " AND X" after the WHERE clause
// it extends.
QString condition(const char *c)
{
    return *c ? QStringLiteral(" AND ") + QString::fromLatin1(c) : QString();
}

// Maps a party to the scope kind that lists which of its rows need checking.
Touch partyTouch(Party p) { return p == Party::Customer ? Touch::Customer : Touch::Supplier; }

// A key made of the single column ID.
QList<QPair<QString, qint64>> idKey(qint64 id) { return {{QStringLiteral("ID"), id}}; }

} // namespace

void createBalanceIndexes(store::Database &db)
{
    // Each balance sums one party's or account's documents: an index that holds the
    // party or account, then every column the rule reads, answers it without the rows.
    // One index per table and leading column; rules sharing them add their columns.
    QMap<QPair<QString, QString>, QStringList> wanted;
    // Rules are grouped by table and leading column. The first rule fixes the column order, and
    // later rules only append the columns that are not there yet.
    auto want = [&](const char *header, const QStringList &leading, const char *condition, const char *amount) {
        QStringList &columns = wanted[{QString::fromLatin1(header), leading.first()}];
        for (const QString &c : leading + headerColumnsIn(condition) + headerColumnsIn(amount))
            if (!columns.contains(c))
                columns << c;
    };
    for (const PartyRule &r : partyRules())
        want(r.header, {QString::fromLatin1(partyTable(r.party).key)}, r.condition, r.amount);
    for (const CashRule &r : cashRules())
        want(r.header, {QString::fromLatin1(r.account), QStringLiteral("RQ")}, r.condition, "Z.JE");
    // The index name joins the table and its columns. For example, table T with columns A and B
    // gives jxc_sum_T_A_B on T (A, B), so a changed column set makes a new name and a new index.
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        run(db, QStringLiteral("CREATE INDEX IF NOT EXISTS jxc_sum_%1_%2 ON %1 (%3)")
                    .arg(it.key().first, it.value().join(QLatin1Char('_')), it.value().join(QLatin1String(", "))));
}

QList<Expected> expectedPartyBalances(store::Database &db)
{
    QList<Expected> out;
    for (const PartyTable &p : partyTables()) {
        for (const char *column : {"QMJE", "YXJE"}) {
            // The term list starts at "0", so a column with no rule still sums to 0. Each matching
            // rule then adds "+ (subquery)" or "- (subquery)", depending on its sign.
            QStringList terms{QStringLiteral("0")};
            for (const PartyRule &r : partyRules())
                if (r.party == p.party && qstrcmp(r.column, column) == 0)
                    terms << QStringLiteral("%1 (SELECT total(%2) FROM %3 Z WHERE Z.%4 = P.ID%5)")
                                 .arg(r.sign < 0 ? QStringLiteral("-") : QStringLiteral("+"),
                                      QString::fromLatin1(r.amount), QString::fromLatin1(r.header),
                                      QString::fromLatin1(p.key), condition(r.condition));
            // Only parties in the check scope are read. Column 1 is the stored figure, and column
            // 2 is the sum the rules compute.
            Sql q(db, QStringLiteral("SELECT P.ID, P.%1, %2 FROM %3 P WHERE P.ID %4")
                          .arg(QString::fromLatin1(column), terms.join(QLatin1Char(' ')),
                               QString::fromLatin1(p.table), inScope(partyTouch(p.party))));
            while (q.next())
                out.append(moneyFigure(QString::fromLatin1(p.table), idKey(q.integer(0)), QString::fromLatin1(column),
                                       q.value(1), q.real(2)));
        }
    }
    return out;
}

QList<Expected> expectedAccountBalances(store::Database &db)
{
    // Only dated documents count, as in the cash ledger up to any last date.
    QStringList terms{QStringLiteral("coalesce(P.QCJE, 0)")};
    for (const CashRule &r : cashRules())
        terms << QStringLiteral("%1 (SELECT total(Z.JE) FROM %2 Z WHERE Z.%3 = P.ID AND Z.RQ IS NOT NULL%4)")
                     .arg(r.sign < 0 ? QStringLiteral("-") : QStringLiteral("+"), QString::fromLatin1(r.header),
                          QString::fromLatin1(r.account), condition(r.condition));
    QList<Expected> out;
    Sql q(db, QStringLiteral("SELECT P.ID, P.QMJE, %1 FROM ZH P WHERE P.ID %2")
                  .arg(terms.join(QLatin1Char(' ')), inScope(Touch::Account)));
    while (q.next())
        out.append(moneyFigure(QStringLiteral("ZH"), idKey(q.integer(0)), QStringLiteral("QMJE"), q.value(1), q.real(2)));
    return out;
}

QList<Expected> expectedAllocations(store::Database &db)
{
    QList<Expected> out;
    const auto rules = allocationRules();
    // The rule's position i is the same number the capture triggers record as the scope's "a" for
    // Allocation. The query relies on that match.
    for (size_t i = 0; i < rules.size(); ++i) {
        const AllocationRule &r = rules[i];
        // Sums the JE of the allocation lines that point at document D. The join to the header
        // counts only lines whose header row exists.
        Sql q(db, QStringLiteral("SELECT D.ID, D.%1, (SELECT total(L.JE) FROM %2 L JOIN %3 Z ON Z.ID = L.ZBID "
                                 "WHERE L.DDID = D.ID) FROM %4 D "
                                 "WHERE D.ID IN (SELECT b FROM jxc_scope WHERE what = %5 AND a = %6)")
                      .arg(QString::fromLatin1(r.column), QString::fromLatin1(r.lines), QString::fromLatin1(r.header),
                           QString::fromLatin1(r.target))
                      .arg(int(Touch::Allocation))
                      .arg(i));
        while (q.next())
            out.append(moneyFigure(QString::fromLatin1(r.target), idKey(q.integer(0)), QString::fromLatin1(r.column),
                                   q.value(1), q.real(2)));
    }
    return out;
}

QList<Expected> expectedReturnedQuantities(store::Database &db)
{
    QList<Expected> out;
    // DISTINCT returns each pair of ZBID, HPID and THSL once, even when several change lines share
    // it. The subquery totals SL over every return line of that document and goods.
    Sql q(db, QStringLiteral("SELECT DISTINCT Q.ZBID, Q.HPID, Q.THSL, (SELECT total(T.SL) FROM %1 T "
                             "WHERE T.ZBID = Q.ZBID AND T.HPID = Q.HPID) FROM %2 Q "
                             "WHERE (Q.ZBID, Q.HPID) IN (SELECT a, b FROM jxc_scope WHERE what = %3)")
                  .arg(QString::fromLatin1(kReturnLines), QString::fromLatin1(kChangeLines))
                  .arg(int(Touch::ReturnedQty)));
    while (q.next())
        out.append({QString::fromLatin1(kChangeLines),
                    {{QStringLiteral("ZBID"), q.integer(0)}, {QStringLiteral("HPID"), q.integer(1)}},
                    QStringLiteral("THSL"), q.value(2), q.real(3), false});
    return out;
}

} // namespace jxc::posting
