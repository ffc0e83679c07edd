// The scope of a recomputation, and writing expected values where they differ.
#include "server/posting/Expected.h"
#include "server/posting/PostingRules.h"
#include "server/posting/Sql.h"
#include "server/store/JetValues.h"
#include "server/store/ValueGuards.h"

#include <QStringList>
#include <cmath>
#include <map>
#include <memory>

namespace jxc::posting {

// Makes the connection's temporary scope table; `what` holds a Touch value and (a, b) name the
// item, e.g. a goods ID with b = 0, or an allocation rule index with a target ID. The primary key
// makes each item appear once, and IF NOT EXISTS lets every caller invoke this before using the
// table.
void createScope(store::Database &db)
{
    run(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS jxc_scope (what INTEGER NOT NULL, a BIGINT NOT NULL, "
                           "b BIGINT NOT NULL, PRIMARY KEY (what, a, b))%1")
                .arg(withoutRowid(db)));
}

void clearScope(store::Database &db)
{
    // Creating first means the DELETE cannot fail on a connection that has not used the scope yet.
    createScope(db);
    run(db, QStringLiteral("DELETE FROM jxc_scope"));
}

QString scopeInsert()
{
    return QStringLiteral("INSERT INTO jxc_scope (what, a, b) VALUES (?, ?, ?) ON CONFLICT DO NOTHING");
}

void addToScope(store::Database &db, Touch what, qint64 a, qint64 b)
{
    // Adding an item already in scope is ignored through ON CONFLICT DO NOTHING.
    Sql(db, scopeInsert())
        .bind(1, qint64(what))
        .bind(2, a)
        .bind(3, b)
        .run();
}

QString inScope(Touch what, const char *column)
{
    // Gives a fragment to follow a column, e.g. inScope(Touch::Goods, "M.HPID") tests M.HPID
    // against column a of the goods entries; b is not compared.
    return QStringLiteral("IN (SELECT %1 FROM jxc_scope WHERE what = %2)")
        .arg(QString::fromLatin1(column))
        .arg(int(what));
}

void scopeEverything(store::Database &db)
{
    // Fills the scope with everything a full recomputation covers, so the same recomputation code
    // serves both a partial and a full run.
    clearScope(db);
    auto fill = [&](Touch what, const QString &select) {
        // Each select must name its columns x and y; rows with a NULL in either are dropped,
        // because the key columns are NOT NULL.
        run(db, QStringLiteral("INSERT INTO jxc_scope (what, a, b) SELECT %1, x, y FROM (%2) AS s "
                               "WHERE x IS NOT NULL AND y IS NOT NULL ON CONFLICT DO NOTHING")
                    .arg(int(what))
                    .arg(select));
    };
    fill(Touch::Goods, QStringLiteral("SELECT ID AS x, 0 AS y FROM HP"));
    // Goods are taken from the lines and from HPKC as well as from HP, so goods that lines or
    // stock rows name but HP lacks are also covered.
    for (const StockRule &r : stockRules())
        fill(Touch::Goods, QStringLiteral("SELECT DISTINCT HPID AS x, 0 AS y FROM %1").arg(QString::fromLatin1(r.lines)));
    fill(Touch::Goods, QStringLiteral("SELECT DISTINCT HPID AS x, 0 AS y FROM HPKC"));
    fill(Touch::Customer, QStringLiteral("SELECT ID AS x, 0 AS y FROM KH"));
    fill(Touch::Supplier, QStringLiteral("SELECT ID AS x, 0 AS y FROM GYS"));
    fill(Touch::Account, QStringLiteral("SELECT ID AS x, 0 AS y FROM ZH"));
    const auto allocations = allocationRules();
    // For allocations, a is the rule's index in allocationRules() and b the target document's ID;
    // refuseBadAllocations selects them back by that index.
    for (size_t i = 0; i < allocations.size(); ++i)
        fill(Touch::Allocation,
             QStringLiteral("SELECT %1 AS x, ID AS y FROM %2").arg(i).arg(QString::fromLatin1(allocations[i].target)));
    fill(Touch::ReturnedQty,
         QStringLiteral("SELECT DISTINCT ZBID AS x, HPID AS y FROM %1").arg(QString::fromLatin1(kChangeLines)));
}

Expected moneyFigure(QString table, QList<QPair<QString, qint64>> key, QString column, QVariant stored, double sum)
{
    // Money figures are rounded to 2 decimals and flagged as compared exactly, with no row to
    // insert.
    return {std::move(table), std::move(key), std::move(column), std::move(stored), store::jetRound(sum, 2), false, true};
}

bool differs(const QVariant &stored, double expected)
{
    if (!stored.isValid() || stored.isNull())
        return true;
    bool ok = false;
    const double s = stored.toDouble(&ok);
    if (!ok)
        return true;
    // Relative tolerance with a floor of 1: expected 1000 allows a gap of 1e-4, expected 0.5
    // allows 1e-7. A NULL or non-numeric stored value always differs.
    return std::fabs(s - expected) > 1e-7 * std::max(1.0, std::fabs(expected));
}

namespace {

QString keyText(const QList<QPair<QString, qint64>> &key)
{
    // Renders a key as "CKID=3, HPID=7" for a difference a person reads.
    QStringList parts;
    for (const auto &[column, value] : key)
        parts << column + QLatin1Char('=') + QString::number(value);
    return parts.join(QLatin1String(", "));
}

QString impossibleFigure(const Expected &e)
{
    // Asks the store's value guards whether the column can hold the expected value; empty when it
    // can, or when the catalogue does not know the table or column.
    const schema::Table *t = schema::Catalogue::instance().table(e.table);
    const schema::Column *c = t ? t->column(e.column) : nullptr;
    return c ? store::valueProblem(*t, *c, QVariant(e.expected)) : QString();
}

QString writeSql(const Expected &e)
{
    // The SQL depends only on the table, column and key column names, so reconcile can reuse one
    // statement for every row of the same shape.
    QStringList columns, where;
    for (const auto &kv : e.key) {
        columns << kv.first;
        where << kv.first + QStringLiteral(" = ?");
    }
    if (e.missingRow) // a stock row for a warehouse the goods dialog did not know
        return QStringLiteral("INSERT INTO %1 (%2, QCS, %3) VALUES (%4, 0, ?)")
            .arg(e.table, columns.join(QLatin1String(", ")), e.column,
                 QStringLiteral("?, ").repeated(e.key.size()).chopped(2));
    return QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(e.table, e.column, where.join(QLatin1String(" AND ")));
}

} // namespace

void reconcile(store::Database &db, const QList<Expected> &rows, bool write, QList<CheckDifference> *diffs)
{
    std::map<QString, std::unique_ptr<Sql>> statements;
    for (const Expected &e : rows) {
        // Exact rows compare with != after rounding; others use the relative tolerance in
        // differs(). A stored NULL always counts as different.
        const bool different = e.exact ? !e.stored.isValid() || e.stored.isNull() || e.stored.toDouble() != e.expected
                                       : differs(e.stored, e.expected);
        if (!different)
            continue;
        if (diffs) {
            // A figure no column can hold (made of impossible stored values) is left, with
            // the reason, for a person; a save that would make one is refused by the store.
            const QString problem = impossibleFigure(e);
            diffs->append({e.table, keyText(e.key), e.column, e.stored,
                           problem.isEmpty() ? QVariant(e.expected) : QVariant(problem)});
            // An impossible figure is only reported, never written; with diffs null this guard
            // does not apply.
            if (!problem.isEmpty())
                continue;
        }
        if (!write)
            continue;
        const QString sql = writeSql(e);
        // One prepared statement per SQL text, reset before each use so earlier bindings and steps
        // do not carry over.
        std::unique_ptr<Sql> &st = statements[sql];
        if (!st)
            st = std::make_unique<Sql>(db, sql);
        st->reset();
        int i = 1;
        // Binding order follows the SQL: an INSERT lists the key columns before the figure, an
        // UPDATE sets the figure before its WHERE keys.
        if (e.missingRow) {
            for (const auto &kv : e.key)
                st->bind(i++, kv.second);
            st->bind(i, e.expected);
        } else {
            st->bind(i++, e.expected);
            for (const auto &kv : e.key)
                st->bind(i++, kv.second);
        }
        st->run();
    }
}

} // namespace jxc::posting
