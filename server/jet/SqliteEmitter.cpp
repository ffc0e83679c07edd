#include "server/jet/SqliteEmitter.h"

#include <QStringList>
#include <cmath>

namespace jxc::jet {

QString SqliteEmitter::quoteName(const QString &name) const
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString SqliteEmitter::number(double v, bool integer) const
{
    QString s;
    if (integer && std::fabs(v) < 9.0e15) {
        s = QString::number(qint64(v));
    } else {
        s = QString::number(v, 'g', 17);
        if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')) && !s.contains(QLatin1Char('n')))
            s += QLatin1String(".0");
    }
    // A minus never follows another minus: "--" would start a comment.
    return v < 0 ? QLatin1Char('(') + s + QLatin1Char(')') : s;
}

// LIMIT and ORDER BY may only end a compound select: such a branch is a subquery.
QString SqliteEmitter::unionBranch(const Select &s) const
{
    const QString text = select(s);
    return s.top >= 0 ? QLatin1String("select * from (") + text + QLatin1Char(')') : text;
}

QString SqliteEmitter::filtered(const Query &q, const Expr &condition, const QString &filterAlias) const
{
    QStringList cols;
    for (const OutColumn &c : q.columns)
        cols << filterAlias + QLatin1Char('.') + quoteName(c.name);
    // A plain select takes its sort keys along as columns and is ordered by them
    // outside: SQLite can then merge the two selects, narrow the rows while it
    // reads them and stop at the first packet, instead of numbering every row of
    // the query first (a lookup over 50,000 goods, at each keystroke).
    if (q.branches.size() == 1) {
        const Select &s = q.branches.front();
        if (s.top < 0 && !s.distinct && !s.withTies) {
            QString extra;
            QStringList keys;
            for (size_t i = 0; i < s.orderBy.size(); ++i) {
                const QString key = QStringLiteral("\"__k%1\"").arg(i);
                extra += QLatin1String(", ") + expr(*s.orderBy[i].expr) + QLatin1String(" as ") + key;
                keys << filterAlias + QLatin1Char('.') + key + (s.orderBy[i].desc ? QLatin1String(" desc") : QLatin1String(""));
            }
            QString sql = QLatin1String("select ") + cols.join(QLatin1String(", ")) + QLatin1String(" from (") + core(s, extra)
                          + QLatin1String(") as ") + filterAlias + QLatin1String(" where ") + expr(condition);
            if (!keys.isEmpty())
                sql += QLatin1String(" order by ") + keys.join(QLatin1String(", "));
            return sql;
        }
    }
    // Otherwise the row number taken over the query's own order keeps that order outside.
    return QLatin1String("select ") + cols.join(QLatin1String(", ")) + QLatin1String(" from (select *, row_number() over () as \"__o\" from (")
           + query(q) + QLatin1String(")) as ") + filterAlias + QLatin1String(" where ") + expr(condition)
           + QLatin1String(" order by ") + filterAlias + QLatin1String(".\"__o\"");
}

QString SqliteEmitter::select(const Select &s) const
{
    QStringList keys;
    for (const OrderItem &o : s.orderBy)
        keys << expr(*o.expr) + (o.desc ? QLatin1String(" desc") : QLatin1String(""));
    if (s.withTies) {
        // TOP n keeps every row tied with the n-th on the ORDER BY keys.
        QString extra;
        QStringList outer, outerKeys;
        for (size_t i = 0; i < s.orderBy.size(); ++i) {
            const QString key = QStringLiteral("\"__k%1\"").arg(i);
            extra += QLatin1String(", ") + expr(*s.orderBy[i].expr) + QLatin1String(" as ") + key;
            outerKeys << key + (s.orderBy[i].desc ? QLatin1String(" desc") : QLatin1String(""));
        }
        extra += QLatin1String(", rank() over (order by ") + keys.join(QLatin1String(", ")) + QLatin1String(") as \"__r\"");
        for (const OutColumn &c : s.outputs)
            outer << quoteName(c.name);
        return QLatin1String("select ") + outer.join(QLatin1String(", ")) + QLatin1String(" from (") + core(s, extra)
               + QLatin1String(") where \"__r\" <= ") + QString::number(s.top) + QLatin1String(" order by ")
               + outerKeys.join(QLatin1String(", "));
    }
    QString sql = core(s, {});
    if (!keys.isEmpty())
        sql += QLatin1String(" order by ") + keys.join(QLatin1String(", "));
    if (s.top >= 0)
        sql += QLatin1String(" limit ") + QString::number(s.top);
    return sql;
}

// Always a floating division; a divisor that may be 0 raises "Division by zero".
QString SqliteEmitter::divide(const Expr &e) const
{
    const Expr &l = *e.args[0];
    const Expr &r = *e.args[1];
    if (r.kind == Expr::Number && r.number != 0) {
        QString right = expr(r);
        if (precedence(r) <= precedence(e))
            right = QLatin1Char('(') + right + QLatin1Char(')');
        return QLatin1String("cast(") + expr(l) + QLatin1String(" as real) / ") + right;
    }
    return QLatin1String("jet_divide(") + expr(l) + QLatin1String(", ") + expr(r) + QLatin1Char(')');
}

QString SqliteEmitter::like(const Expr &e) const
{
    const QString no = e.negated ? QLatin1String(" not") : QLatin1String("");
    return QLatin1Char('(') + operand(*e.args[0]) + no + QLatin1String(" like ") + expr(*e.args[1]) + QLatin1Char(')');
}

QString SqliteEmitter::subquery(const Expr &e) const
{
    if (e.guardSingle)
        return QLatin1Char('(') + guardedSubquery(*e.query) + QLatin1Char(')');
    return QLatin1Char('(') + query(*e.query) + QLatin1Char(')');
}

namespace {

ExprPtr countIs(int rows)
{
    auto n = std::make_shared<Expr>(Expr::Number);
    n->number = rows;
    n->integer = true;
    n->type = VType::Integer;
    auto test = std::make_shared<Expr>(Expr::Binary);
    test->op = QStringLiteral("=");
    test->type = VType::YesNo;
    test->args = {std::make_shared<Expr>(Expr::CountStar), n};
    return test;
}

} // namespace

// A scalar subquery whose second row is an error. A plain select counts its
// rows in place with SQLite's own count(*) and gives its item, evaluated over
// the one row it read: "case when count(*) = 1 then item when count(*) = 0
// then null else jet_second_row(count(*)) end" (one aggregate, no nesting, no
// value copied per outer row). Over no row the item would be evaluated against
// a row of Nulls, hence the explicit Null. Anything else reads at most two rows
// of the query.
QString SqliteEmitter::guardedSubquery(const Query &q) const
{
    const Select &s = q.branches.front();
    if (q.branches.size() == 1 && s.groupBy.empty() && s.top < 0 && s.items.size() == 1) {
        Select counted = s;
        const ExprPtr &item = s.items.front().expr;
        auto secondRow = std::make_shared<Expr>(Expr::Call);
        secondRow->op = QStringLiteral("jet_second_row");
        secondRow->args = {std::make_shared<Expr>(Expr::CountStar)};
        auto single = std::make_shared<Expr>(Expr::Case);
        single->args = {countIs(1), item, countIs(0), std::make_shared<Expr>(Expr::NullLit), secondRow};
        single->hasElse = true;
        single->type = item->type;
        counted.items.front().expr = single;
        counted.orderBy.clear();
        return select(counted);
    }
    return QLatin1String("select jet_single(") + quoteName(q.columns.front().name)
           + QLatin1String(") from (select * from (") + query(q) + QLatin1String(") limit 2)");
}

QString SqliteEmitter::round(const Expr &e) const
{
    return QLatin1String("coalesce(jet_round(") + expr(*e.args[0]) + QLatin1String(", ") + QString::number(e.index)
           + QLatin1String("), 0.0)");
}

QString SqliteEmitter::call(const Expr &e) const
{
    const QString &f = e.op;
    if (f == QLatin1String("format"))
        return QLatin1String("jet_format(") + arguments(e) + QLatin1Char(')');
    if (f == QLatin1String("val"))
        return QLatin1String("jet_val(") + expr(*e.args.front()) + QLatin1Char(')');
    if (f == QLatin1String("month")) // a serial number plus the Julian day of 1899-12-30
        return QLatin1String("cast(strftime('%m', ") + expr(*e.args.front()) + QLatin1String(" + 2415018.5) as integer)");
    return f + QLatin1Char('(') + arguments(e) + QLatin1Char(')');
}

} // namespace jxc::jet
