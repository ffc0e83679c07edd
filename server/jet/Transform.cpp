/*
 * Turns a crosstab statement into plain queries. One query lists the distinct values of the pivot
 * expression in ascending order. The other, given those values, appends one output column per
 * value to the statement's first select. In each column the transform value has every aggregate
 * restricted to rows whose pivot matches that value, and the column is Null where no row matches.
 */
#include "server/jet/Transform.h"

#include "server/jet/Binder.h"

namespace jxc::jet {

namespace {

ExprPtr make(Expr::Kind kind, VType type, std::vector<ExprPtr> args = {})
{
    auto e = std::make_shared<Expr>(kind);
    e->type = type;
    e->args = std::move(args);
    return e;
}

// Only these five lowercase names count as aggregates.
bool isAggregate(const Expr &e)
{
    static const char *const names[] = {"sum", "max", "min", "avg", "count"};
    if (e.kind != Expr::Call)
        return false;
    for (const char *n : names)
        if (e.op == QLatin1String(n))
            return true;
    return false;
}

// Every aggregate of the transform expression only sees the rows of one pivot value.
void restrictAggregates(ExprPtr &e, const ExprPtr &condition)
{
    // count(*) becomes count(case when condition then 1 end); having no else, the case is Null for
    // other rows, and count skips those rows.
    if (e->kind == Expr::CountStar) {
        auto one = make(Expr::Number, VType::Integer);
        one->number = 1;
        one->integer = true;
        auto count = make(Expr::Call, VType::Integer, {make(Expr::Case, VType::Integer, {condition, one})});
        count->op = QStringLiteral("count");
        e = count;
        return;
    }
    // The aggregate is replaced by a copy whose first argument is Nulled outside the pivot value.
    // Its arguments are not searched further.
    if (isAggregate(*e)) {
        auto restricted = cloneExpr(e);
        auto arg = restricted->args[0];
        restricted->args[0] = make(Expr::Case, arg->type, {condition, arg});
        e = restricted;
        return;
    }
    // Other nodes recurse, so in sum(x) / count(*) both aggregates are restricted.
    for (ExprPtr &a : e->args)
        restrictAggregates(a, condition);
}

} // namespace

// Grouping and TOP are dropped and the select is made distinct, so each pivot value appears once,
// ordered ascending, in the single column P.
QueryPtr pivotValuesQuery(const Statement &st)
{
    Select s = st.query->branches.front();
    SelectItem item;
    item.expr = st.pivot;
    s.items = {item};
    OutColumn c;
    c.name = QStringLiteral("P");
    c.type = st.pivot->type;
    c.jetType = Binder::jetType(c.type);
    s.outputs = {c};
    s.distinct = true;
    s.groupBy.clear();
    s.orderBy = {OrderItem{st.pivot, false, 0}};
    s.top = -1;
    s.withTies = false;
    auto q = std::make_shared<Query>();
    q->branches.push_back(std::move(s));
    q->columns = {c};
    return q;
}

QueryPtr crosstabQuery(const Statement &st, const std::vector<PivotValue> &values)
{
    Select s = st.query->branches.front();
    const VType cellType = st.transformValue->type;
    for (const PivotValue &v : values) {
        ExprPtr condition;
        // A Null pivot value is tested with IS NULL, since pivot = Null never holds.
        if (v.literal->kind == Expr::NullLit) {
            condition = make(Expr::IsNull, VType::YesNo, {st.pivot});
        } else {
            condition = make(Expr::Binary, VType::YesNo, {st.pivot, v.literal});
            condition->op = QStringLiteral("=");
        }
        // Counts the rows of the group matching the value; when that count is zero the cell is
        // Null, so a count(*) transform shows an empty cell instead of 0.
        auto one = make(Expr::Number, VType::Integer);
        one->number = 1;
        one->integer = true;
        auto rows = make(Expr::Call, VType::Integer, {make(Expr::Case, VType::Integer, {condition, one})});
        rows->op = QStringLiteral("count");
        auto zero = make(Expr::Number, VType::Integer);
        zero->integer = true;
        auto empty = make(Expr::Binary, VType::YesNo, {rows, zero});
        empty->op = QStringLiteral("=");
        ExprPtr value = cloneExpr(st.transformValue);
        restrictAggregates(value, condition);
        auto cell = make(Expr::Case, cellType, {empty, make(Expr::NullLit, VType::Null), value});
        cell->hasElse = true;

        // Each column is named and aliased by the value's title and appended after the select's
        // existing outputs.
        SelectItem item;
        item.expr = cell;
        item.alias = v.title;
        s.items.push_back(item);
        OutColumn c;
        c.name = v.title;
        c.type = cellType;
        c.jetType = Binder::jetType(cellType);
        s.outputs.push_back(c);
    }
    auto q = std::make_shared<Query>();
    // The columns are copied before s is moved into the query.
    q->columns = s.outputs;
    q->branches.push_back(std::move(s));
    return q;
}

} // namespace jxc::jet
