#include "server/jet/SqliteEmitter.h"

#include <QStringList>
#include <cmath>

namespace jxc::jet {

QString SqliteEmitter::quoteName(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString SqliteEmitter::quoteText(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString SqliteEmitter::number(double v, bool integer)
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

// ---------------------------------------------------------------- statements

QString SqliteEmitter::statement(const Statement &st, std::vector<QVariant> &params) const
{
    if (st.kind != Statement::Insert || st.query)
        return statement(st);
    QStringList cols, values;
    for (const QString &c : st.columns)
        cols << quoteName(c);
    for (const ExprPtr &v : st.values) {
        switch (v->kind) {
        case Expr::Number:
            params.push_back(v->integer && std::fabs(v->number) < 9.0e15 ? QVariant(qint64(v->number)) : QVariant(v->number));
            break;
        case Expr::String: params.push_back(v->text); break;
        case Expr::DateLit: params.push_back(v->number); break;
        case Expr::BoolLit: params.push_back(qint64(v->number != 0 ? 1 : 0)); break;
        default: values << expr(*v); continue;
        }
        values << QStringLiteral("?%1").arg(params.size());
    }
    return QLatin1String("insert into ") + quoteName(st.table) + QLatin1String(" (") + cols.join(QLatin1String(", "))
        + QLatin1String(") values (") + values.join(QLatin1String(", ")) + QLatin1Char(')');
}

QString SqliteEmitter::statement(const Statement &st) const
{
    const QString table = quoteName(st.table);
    switch (st.kind) {
    case Statement::Select:
    case Statement::Transform:
        return query(*st.query);
    case Statement::Insert: {
        QStringList cols;
        for (const QString &c : st.columns)
            cols << quoteName(c);
        QString sql = QLatin1String("insert into ") + table + QLatin1String(" (") + cols.join(QLatin1String(", "))
                      + QLatin1String(") ");
        if (st.query)
            return sql + query(*st.query);
        QStringList values;
        for (const ExprPtr &v : st.values)
            values << expr(*v);
        return sql + QLatin1String("values (") + values.join(QLatin1String(", ")) + QLatin1Char(')');
    }
    case Statement::Update: {
        QStringList sets;
        for (size_t i = 0; i < st.columns.size(); ++i)
            sets << quoteName(st.columns[i]) + QLatin1String(" = ") + expr(*st.values[i]);
        QString sql = QLatin1String("update ") + table + QLatin1String(" set ") + sets.join(QLatin1String(", "));
        if (st.where)
            sql += QLatin1String(" where ") + expr(*st.where);
        return sql;
    }
    case Statement::Delete: {
        QString sql = QLatin1String("delete from ") + table;
        if (st.where)
            sql += QLatin1String(" where ") + expr(*st.where);
        return sql;
    }
    }
    return {};
}

QString SqliteEmitter::query(const Query &q) const
{
    if (q.branches.size() == 1)
        return select(q.branches.front());
    QStringList parts;
    for (const Select &s : q.branches) {
        // LIMIT and ORDER BY may only end a compound select: such a branch is a subquery.
        const QString text = select(s);
        parts << (s.top >= 0 ? QLatin1String("select * from (") + text + QLatin1Char(')') : text);
    }
    QString sql = parts.join(QLatin1String(" union all "));
    if (!q.orderBy.empty()) {
        QStringList keys;
        for (const OrderItem &o : q.orderBy)
            keys << QString::number(o.position) + (o.desc ? QLatin1String(" desc") : QLatin1String(""));
        sql += QLatin1String(" order by ") + keys.join(QLatin1String(", "));
    }
    return sql;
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

QString SqliteEmitter::from(const Select &s) const
{
    auto source = [&](int i) -> QString {
        const Source &src = s.sources[size_t(i)];
        const QString body = src.table ? quoteName(QLatin1StringView(src.table->name))
                                       : QLatin1Char('(') + query(*src.derived) + QLatin1Char(')');
        return body + QLatin1String(" as ") + src.sqlAlias;
    };
    QStringList trees;
    for (const JoinTree &t : s.joinTrees) {
        QString text = source(t.base);
        for (const BoundJoin &j : t.joins)
            text += (j.left ? QLatin1String(" left join ") : QLatin1String(" inner join ")) + source(j.source)
                    + QLatin1String(" on ") + expr(*j.on);
        trees << text;
    }
    return trees.join(QLatin1String(", "));
}

QString SqliteEmitter::core(const Select &s, const QString &extraItems) const
{
    QStringList items;
    for (size_t i = 0; i < s.items.size(); ++i)
        items << expr(*s.items[i].expr) + QLatin1String(" as ") + quoteName(s.outputs[i].name);
    QString sql = s.distinct ? QLatin1String("select distinct ") : QLatin1String("select ");
    sql += items.join(QLatin1String(", ")) + extraItems;
    if (!s.joinTrees.empty())
        sql += QLatin1String(" from ") + from(s);
    if (s.where)
        sql += QLatin1String(" where ") + expr(*s.where);
    if (!s.groupBy.empty()) {
        QStringList keys;
        for (const ExprPtr &g : s.groupBy)
            keys << expr(*g);
        sql += QLatin1String(" group by ") + keys.join(QLatin1String(", "));
    }
    return sql;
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

// A scalar subquery whose second row is an error. A plain select counts its
// rows in place (one aggregate, no nesting: it runs once per outer row);
// anything else reads at most two rows of the query.
QString SqliteEmitter::guardedSubquery(const Query &q) const
{
    const Select &s = q.branches.front();
    if (q.branches.size() == 1 && s.groupBy.empty() && s.top < 0 && s.items.size() == 1) {
        Select counted = s;
        auto single = std::make_shared<Expr>(Expr::Call);
        single->op = QStringLiteral("jet_single");
        single->args = {s.items.front().expr};
        counted.items.front().expr = single;
        counted.orderBy.clear();
        return select(counted);
    }
    return QLatin1String("select jet_single(") + quoteName(q.columns.front().name)
           + QLatin1String(") from (select * from (") + query(q) + QLatin1String(") limit 2)");
}

// ---------------------------------------------------------------- expressions

QString SqliteEmitter::call(const Expr &e) const
{
    QStringList args;
    for (const ExprPtr &a : e.args)
        args << expr(*a);
    const QString &f = e.op;
    if (f == QLatin1String("format"))
        return QLatin1String("jet_format(") + args.join(QLatin1String(", ")) + QLatin1Char(')');
    if (f == QLatin1String("val"))
        return QLatin1String("jet_val(") + args.front() + QLatin1Char(')');
    if (f == QLatin1String("month")) // a serial number plus the Julian day of 1899-12-30
        return QLatin1String("cast(strftime('%m', ") + args.front() + QLatin1String(" + 2415018.5) as integer)");
    return f + QLatin1Char('(') + args.join(QLatin1String(", ")) + QLatin1Char(')');
}

int SqliteEmitter::precedence(const Expr &e)
{
    if (e.kind == Expr::Concat)
        return 8; // || binds tighter than * in SQLite
    if (e.kind != Expr::Binary)
        return 10;
    const QString &op = e.op;
    if (op == QLatin1String("or"))
        return 1;
    if (op == QLatin1String("and"))
        return 2;
    if (op == QLatin1String("+") || op == QLatin1String("-"))
        return 6;
    if (op == QLatin1String("*") || op == QLatin1String("/"))
        return 7;
    return 4; // comparisons
}

// An operand of a prefix or postfix operator: any binary expression goes in parentheses.
QString SqliteEmitter::operand(const Expr &e) const
{
    const QString text = expr(e);
    return precedence(e) < 10 ? QLatin1Char('(') + text + QLatin1Char(')') : text;
}

QString SqliteEmitter::expr(const Expr &e) const
{
    auto arg = [&](size_t i) { return expr(*e.args[i]); };
    const QString no = e.negated ? QLatin1String(" not") : QLatin1String("");
    switch (e.kind) {
    case Expr::NullLit: return QStringLiteral("null");
    case Expr::Number: return number(e.number, e.integer);
    case Expr::String: return quoteText(e.text);
    case Expr::DateLit: return number(e.number, false);
    case Expr::BoolLit: return e.number != 0 ? QStringLiteral("1") : QStringLiteral("0");
    case Expr::Column:
        return e.hidden ? QStringLiteral("''") : e.qualifier + QLatin1Char('.') + quoteName(e.text);
    case Expr::Unary:
        return QLatin1Char('(') + e.op + QLatin1Char(' ') + operand(*e.args[0]) + QLatin1Char(')');
    case Expr::Binary:
    case Expr::Concat: {
        // Parentheses only where precedence needs them: SQLite's parser stack is
        // shallow, and long chains such as TS1 + TS2 + ... must stay flat.
        const int p = precedence(e);
        const Expr &l = *e.args[0];
        const Expr &r = *e.args[1];
        const bool compare = p == 4;
        QString right = expr(r);
        if (precedence(r) <= p)
            right = QLatin1Char('(') + right + QLatin1Char(')');
        if (e.kind == Expr::Binary && e.op == QLatin1String("/")) {
            // Always a floating division; a divisor that may be 0 raises "Division by zero".
            if (r.kind == Expr::Number && r.number != 0)
                return QLatin1String("cast(") + expr(l) + QLatin1String(" as real) / ") + right;
            return QLatin1String("jet_divide(") + expr(l) + QLatin1String(", ") + expr(r) + QLatin1Char(')');
        }
        QString left = expr(l);
        if (precedence(l) < p || (compare && precedence(l) == p))
            left = QLatin1Char('(') + left + QLatin1Char(')');
        if (e.kind == Expr::Concat)
            return left + QLatin1String(" || ") + right;
        return left + QLatin1Char(' ') + e.op + QLatin1Char(' ') + right;
    }
    case Expr::Between:
        return QLatin1Char('(') + operand(*e.args[0]) + no + QLatin1String(" between ") + arg(1) + QLatin1String(" and ") + arg(2)
               + QLatin1Char(')');
    case Expr::IsNull:
        return QLatin1Char('(') + operand(*e.args[0]) + (e.negated ? QLatin1String(" is not null)") : QLatin1String(" is null)"));
    case Expr::Like: return QLatin1Char('(') + operand(*e.args[0]) + no + QLatin1String(" like ") + arg(1) + QLatin1Char(')');
    case Expr::InQuery:
        return QLatin1Char('(') + operand(*e.args[0]) + no + QLatin1String(" in (") + query(*e.query) + QLatin1String("))");
    case Expr::Subquery:
        if (e.guardSingle)
            return QLatin1Char('(') + guardedSubquery(*e.query) + QLatin1Char(')');
        return QLatin1Char('(') + query(*e.query) + QLatin1Char(')');
    case Expr::CountStar: return QStringLiteral("count(*)");
    case Expr::Case: {
        QString sql = QStringLiteral("(case");
        const size_t pairsEnd = e.hasElse ? e.args.size() - 1 : e.args.size();
        for (size_t i = 0; i + 1 < pairsEnd; i += 2)
            sql += QLatin1String(" when ") + arg(i) + QLatin1String(" then ") + arg(i + 1);
        if (e.hasElse)
            sql += QLatin1String(" else ") + arg(e.args.size() - 1);
        return sql + QLatin1String(" end)");
    }
    case Expr::Round:
        return QLatin1String("coalesce(jet_round(") + arg(0) + QLatin1String(", ") + QString::number(e.index)
               + QLatin1String("), 0.0)");
    case Expr::Call: return call(e);
    case Expr::Name:
    case Expr::AliasRef: break; // resolved by the binder and the lowering
    }
    return QStringLiteral("null");
}

} // namespace jxc::jet
