/*
 * Prints a bound statement as SQL text. statement() dispatches on the statement kind; queries go
 * through query(), which hands single SELECTs to the subclass's select() and union branches to
 * unionBranch(). Those subclasses build on core(), from() and items(). Expressions descend through
 * expr(), which routes to the virtual hooks (condition, value, divide, like, call, round, …).
 * Parentheses are placed by comparing precedence() ranks in infix() and operand(). Output types
 * are pushed down by copying a Select or Query and overwriting its outputs' types, so the bound
 * tree itself is never changed.
 */
#include "server/jet/Emitter.h"

#include "server/jet/Binder.h"

#include <QStringList>
#include <cmath>

namespace jxc::jet {

// Single quotes are doubled inside the literal, so it's becomes 'it''s'.
QString Emitter::quoteText(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// ---------------------------------------------------------------- statements

QString Emitter::statement(const Statement &st) const
{
    const QString table = quoteName(st.table);
    // With no target table, or with a column the table lacks, the type is Null, and value() gets
    // no type to convert to.
    auto columnType = [&](const QString &name) {
        const schema::Column *c = st.target ? st.target->column(name) : nullptr;
        return c ? Binder::valueType(c->type) : VType::Null;
    };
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
        if (st.query) {
            // The values selected take the types of the columns they go into.
            Query typed = *st.query;
            for (Select &s : typed.branches)
                for (size_t i = 0; i < s.outputs.size() && i < st.columns.size(); ++i)
                    s.outputs[i].type = columnType(st.columns[i]);
            return sql + query(typed);
        }
        QStringList values;
        // Values beyond the column list are printed with the Null type.
        for (size_t i = 0; i < st.values.size(); ++i)
            values << value(*st.values[i], i < st.columns.size() ? columnType(st.columns[i]) : VType::Null);
        return sql + QLatin1String("values (") + values.join(QLatin1String(", ")) + QLatin1Char(')');
    }
    case Statement::Update: {
        QStringList sets;
        // Column i is set to values[i]; the two lists are paired by position.
        for (size_t i = 0; i < st.columns.size(); ++i)
            sets << quoteName(st.columns[i]) + QLatin1String(" = ") + value(*st.values[i], columnType(st.columns[i]));
        QString sql = QLatin1String("update ") + table + QLatin1String(" set ") + sets.join(QLatin1String(", "));
        if (st.where)
            sql += QLatin1String(" where ") + condition(*st.where);
        return sql;
    }
    case Statement::Delete: {
        QString sql = QLatin1String("delete from ") + table;
        if (st.where)
            sql += QLatin1String(" where ") + condition(*st.where);
        return sql;
    }
    }
    return {};
}

QString Emitter::statement(const Statement &st, std::vector<QVariant> &params) const
{
    // Only INSERT … VALUES takes parameters. Any other statement, and INSERT … SELECT, is printed
    // without touching params.
    if (st.kind != Statement::Insert || st.query)
        return statement(st);
    QStringList cols, values;
    for (const QString &c : st.columns)
        cols << quoteName(c);
    for (const ExprPtr &v : st.values) {
        switch (v->kind) {
        case Expr::Number:
            // An integral number below 9e15 in magnitude is bound as qint64 (3 → 3), and any other
            // number as a double. A date is bound as its serial, and a boolean as 1 or 0.
            params.push_back(v->integer && std::fabs(v->number) < 9.0e15 ? QVariant(qint64(v->number)) : QVariant(v->number));
            break;
        case Expr::String: params.push_back(v->text); break;
        case Expr::DateLit: params.push_back(v->number); break; // a serial number, as the store binds dates
        case Expr::BoolLit: params.push_back(qint64(v->number != 0 ? 1 : 0)); break;
        // Any value that is not a plain literal is printed inline and uses no parameter.
        default: values << expr(*v); continue;
        }
        // The placeholder number is params.size() after the push, so numbering is 1-based and
        // carries on from whatever params held on entry. This matches the bind(i + 1) in Engine.
        values << QStringLiteral("?%1").arg(params.size());
    }
    return QLatin1String("insert into ") + quoteName(st.table) + QLatin1String(" (") + cols.join(QLatin1String(", "))
        + QLatin1String(") values (") + values.join(QLatin1String(", ")) + QLatin1Char(')');
}

QString Emitter::query(const Query &q) const
{
    // A lone branch is left to the subclass's select(), which prints its own ordering and TOP.
    if (q.branches.size() == 1)
        return select(q.branches.front());
    QStringList parts;
    for (const Select &s : q.branches) {
        // Each branch gives the union's types.
        Select typed = s;
        for (size_t i = 0; i < typed.outputs.size() && i < q.columns.size(); ++i)
            typed.outputs[i].type = q.columns[i].type;
        parts << unionBranch(typed);
    }
    QString sql = parts.join(QLatin1String(" union all "));
    if (!q.orderBy.empty()) {
        QStringList keys;
        // The ORDER BY of a union is printed by output position. For example, positions 2 and 1
        // with the first descending print as "order by 2 desc, 1".
        for (const OrderItem &o : q.orderBy)
            keys << QString::number(o.position) + (o.desc ? QLatin1String(" desc") : QLatin1String(""));
        sql += QLatin1String(" order by ") + keys.join(QLatin1String(", "));
    }
    return sql;
}

QString Emitter::from(const Select &s) const
{
    // A source is either a quoted table name or a parenthesised derived query, and each always
    // gets its sqlAlias.
    auto source = [&](int i) -> QString {
        const Source &src = s.sources[size_t(i)];
        const QString body = src.table ? quoteName(QLatin1StringView(src.table->name))
                                       : QLatin1Char('(') + query(*src.derived) + QLatin1Char(')');
        return body + QLatin1String(" as ") + src.sqlAlias;
    };
    QStringList trees;
    for (const JoinTree &t : s.joinTrees) {
        QString text = source(t.base);
        // Each join chains onto the text so far, left to right, in the order the binder built the
        // tree.
        for (const BoundJoin &j : t.joins)
            text += (j.left ? QLatin1String(" left join ") : QLatin1String(" inner join ")) + source(j.source)
                    + QLatin1String(" on ") + condition(*j.on);
        trees << text;
    }
    // Separate join trees are joined with commas, which makes a cross product.
    return trees.join(QLatin1String(", "));
}

QStringList Emitter::items(const Select &s) const
{
    QStringList out;
    // outputs[i] supplies the name and type for items[i], so the two vectors are parallel.
    for (size_t i = 0; i < s.items.size(); ++i)
        out << value(*s.items[i].expr, s.outputs[i].type) + QLatin1String(" as ") + quoteName(s.outputs[i].name);
    return out;
}

QString Emitter::core(const Select &s, const QString &extraItems) const
{
    QString sql = s.distinct ? QLatin1String("select distinct ") : QLatin1String("select ");
    // extraItems is appended with no separator, so a caller that passes any must start it with ",
    // ".
    sql += items(s).join(QLatin1String(", ")) + extraItems;
    // A SELECT without join trees (only constants) prints no FROM clause at all.
    if (!s.joinTrees.empty())
        sql += QLatin1String(" from ") + from(s);
    if (s.where)
        sql += QLatin1String(" where ") + condition(*s.where);
    if (!s.groupBy.empty()) {
        QStringList keys;
        for (const ExprPtr &g : s.groupBy)
            keys << groupKey(*g);
        sql += QLatin1String(" group by ") + keys.join(QLatin1String(", "));
    }
    return sql;
}

// ---------------------------------------------------------------- expressions

int Emitter::precedence(const Expr &e) const
{
    // A higher rank binds tighter, and 10 marks an atom that never needs parentheses.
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
    // Every other binary operator, such as =, <> or <, shares rank 4.
    return 4; // comparisons
}

QString Emitter::operand(const Expr &e) const
{
    const QString text = expr(e);
    return precedence(e) < 10 ? QLatin1Char('(') + text + QLatin1Char(')') : text;
}

// Parentheses only where precedence needs them: SQLite's parser stack is shallow,
// and long chains such as TS1 + TS2 + ... must stay flat.
QString Emitter::infix(const Expr &e, const QString &left, const QString &op, const QString &right) const
{
    const int p = precedence(e);
    const bool compare = p == 4;
    QString l = left, r = right;
    // The right operand is parenthesised when its rank is equal or lower, and the left only when
    // lower. A left-deep a - b - c therefore stays flat, while a - (b - c) keeps its parentheses.
    if (precedence(*e.args[1]) <= p)
        r = QLatin1Char('(') + r + QLatin1Char(')');
    // Comparisons do not chain, so a comparison on the left of another also gets parentheses: (a =
    // b) = c.
    if (precedence(*e.args[0]) < p || (compare && precedence(*e.args[0]) == p))
        l = QLatin1Char('(') + l + QLatin1Char(')');
    return l + QLatin1Char(' ') + op + QLatin1Char(' ') + r;
}

QString Emitter::binary(const Expr &e) const
{
    // Division is left to the subclass. The operands of AND and OR go through condition(), so a
    // subclass can turn a value into a truth test.
    if (e.kind == Expr::Binary && e.op == QLatin1String("/"))
        return divide(e);
    if (e.kind == Expr::Binary && (e.op == QLatin1String("and") || e.op == QLatin1String("or")))
        return infix(e, condition(*e.args[0]), e.op, condition(*e.args[1]));
    return infix(e, expr(*e.args[0]), e.kind == Expr::Concat ? QStringLiteral("||") : e.op, expr(*e.args[1]));
}

QString Emitter::arguments(const Expr &e) const
{
    QStringList args;
    for (const ExprPtr &a : e.args)
        args << expr(*a);
    return args.join(QLatin1String(", "));
}

QString Emitter::literal(const Expr &e) const
{
    switch (e.kind) {
    case Expr::NullLit: return QStringLiteral("null");
    case Expr::Number: return number(e.number, e.integer);
    case Expr::String: return quoteText(e.text);
    case Expr::DateLit: return number(e.number, false);
    case Expr::BoolLit: return e.number != 0 ? QStringLiteral("1") : QStringLiteral("0");
    default: return {};
    }
}

QString Emitter::column(const Expr &e) const
{
    return e.hidden ? QStringLiteral("''") : e.qualifier + QLatin1Char('.') + quoteName(e.text);
}

QString Emitter::caseExpr(const Expr &e) const
{
    QString sql = QStringLiteral("(case");
    // args holds when/then pairs followed by an optional else. With five args and an else,
    // pairsEnd is 4, the pairs are (0,1) and (2,3), and the else is args[4].
    const size_t pairsEnd = e.hasElse ? e.args.size() - 1 : e.args.size();
    for (size_t i = 0; i + 1 < pairsEnd; i += 2)
        sql += QLatin1String(" when ") + condition(*e.args[i]) + QLatin1String(" then ") + value(*e.args[i + 1], e.type);
    if (e.hasElse)
        sql += QLatin1String(" else ") + value(*e.args.back(), e.type);
    return sql + QLatin1String(" end)");
}

QString Emitter::expr(const Expr &e) const
{
    auto arg = [&](size_t i) { return expr(*e.args[i]); };
    // " not" goes between the operand and the keyword, for BETWEEN and IN.
    const QString no = e.negated ? QLatin1String(" not") : QLatin1String("");
    switch (e.kind) {
    case Expr::NullLit:
    case Expr::Number:
    case Expr::String:
    case Expr::DateLit:
    case Expr::BoolLit: return literal(e);
    case Expr::Column: return column(e);
    case Expr::Unary:
        // A NOT over a non-atomic operand wraps it in parentheses, and the operand is printed as a
        // condition.
        if (e.op == QLatin1String("not"))
            return QLatin1String("(not ") + (precedence(*e.args[0]) < 10 ? QLatin1Char('(') + condition(*e.args[0]) + QLatin1Char(')')
                                                                          : condition(*e.args[0]))
                   + QLatin1Char(')');
        // Any other prefix operator is printed with a space and a parenthesised non-atomic
        // operand, for example "(- (a + b))".
        return QLatin1Char('(') + e.op + QLatin1Char(' ') + operand(*e.args[0]) + QLatin1Char(')');
    case Expr::Binary:
    case Expr::Concat: return binary(e);
    case Expr::Between:
        return QLatin1Char('(') + operand(*e.args[0]) + no + QLatin1String(" between ") + arg(1) + QLatin1String(" and ") + arg(2)
               + QLatin1Char(')');
    case Expr::IsNull:
        return QLatin1Char('(') + operand(*e.args[0]) + (e.negated ? QLatin1String(" is not null)") : QLatin1String(" is null)"));
    case Expr::Like: return like(e);
    case Expr::InQuery:
        return QLatin1Char('(') + operand(*e.args[0]) + no + QLatin1String(" in (") + query(*e.query) + QLatin1String("))");
    case Expr::Subquery: return subquery(e);
    case Expr::CountStar: return QStringLiteral("count(*)");
    case Expr::Case: return caseExpr(e);
    case Expr::Round: return round(e);
    case Expr::Call: return call(e);
    case Expr::Name:
    case Expr::AliasRef: break; // resolved by the binder and the lowering
    }
    // Name and AliasRef fall through to here and print as null.
    return QStringLiteral("null");
}

} // namespace jxc::jet
