#include "server/jet/Lowering.h"

#include "server/jet/Binder.h"
#include "server/jet/DateSerial.h"
#include "server/jet/Errors.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace jxc::jet {

namespace {

void lowerQuery(Query &q);

[[noreturn]] void mismatch(const Expr &literal, const char *what)
{
    fail(literal.pos, QStringLiteral("'%1' 不是有效的%2").arg(literal.text, QString::fromUtf8(what)),
         QStringLiteral("Data type mismatch in criteria expression"));
}

// Turns a literal into a literal of type t (the column it is compared with or written into).
void convertLiteral(Expr &e, VType t)
{
    if (e.kind == Expr::String) {
        switch (t) {
        case VType::Date: {
            const auto serial = parseDateText(e.text);
            if (!serial)
                mismatch(e, "日期");
            e.kind = Expr::DateLit;
            e.number = *serial;
            e.type = VType::Date;
            return;
        }
        case VType::Integer:
        case VType::Double:
        case VType::YesNo: {
            const QString text = e.text.trimmed();
            bool ok = false;
            double v = text.toDouble(&ok);
            if (!ok && t == VType::YesNo) {
                if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QStringLiteral("是"))
                    v = 1, ok = true;
                else if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || text == QStringLiteral("否"))
                    v = 0, ok = true;
            }
            if (!ok)
                mismatch(e, t == VType::YesNo ? "是/否值" : "数值");
            e.kind = Expr::Number;
            e.number = t == VType::YesNo ? (v != 0 ? 1 : 0) : v;
            e.integer = t == VType::YesNo || (std::floor(v) == v && std::fabs(v) < 2147483648.0 && !text.contains(QLatin1Char('.')));
            e.text = e.integer ? QString::number(qint64(e.number)) : text;
            e.type = e.integer ? VType::Integer : VType::Double;
            return;
        }
        default:
            return;
        }
    }
    if (t == VType::YesNo && (e.kind == Expr::Number || e.kind == Expr::BoolLit)) {
        e.kind = Expr::BoolLit; // True is -1 in Jet; any non-zero stores as 1
        e.number = e.number != 0 ? 1 : 0;
        e.type = VType::YesNo;
        return;
    }
    if (t == VType::Text && e.kind == Expr::Number) {
        e.kind = Expr::String; // the number's text as written
        e.type = VType::Text;
    }
}

bool hasAggregate(const Expr &e);

// A column of the source emitted as sqlAlias occurs in e (a subquery may hide one).
bool refersTo(const Expr &e, const QString &sqlAlias)
{
    if (e.query || (e.kind == Expr::Column && e.qualifier == sqlAlias))
        return true;
    for (const ExprPtr &a : e.args)
        if (refersTo(*a, sqlAlias))
            return true;
    return false;
}

// Columns of the source that the condition's AND-ed equalities pin to one value.
void pinnedColumns(const Expr &e, const QString &sqlAlias, QStringList &out)
{
    if (e.kind != Expr::Binary)
        return;
    if (e.op == QLatin1String("and")) {
        pinnedColumns(*e.args[0], sqlAlias, out);
        pinnedColumns(*e.args[1], sqlAlias, out);
    } else if (e.op == QLatin1String("=")) {
        for (int i = 0; i < 2; ++i) {
            const Expr &column = *e.args[size_t(i)];
            if (column.kind == Expr::Column && column.qualifier == sqlAlias && !refersTo(*e.args[size_t(1 - i)], sqlAlias))
                out << column.text.toLower();
        }
    }
}

// True when the query can never give more than one row, so that a scalar
// subquery over it needs no guard: an aggregate without GROUP BY, TOP 1 without
// ties, or one table whose key (or a unique index) the WHERE pins down.
bool atMostOneRow(const Query &q)
{
    if (q.branches.size() != 1)
        return false;
    const Select &s = q.branches.front();
    if (s.top == 0 || (s.top == 1 && !s.withTies))
        return true;
    if (s.groupBy.empty())
        for (const SelectItem &item : s.items)
            if (hasAggregate(*item.expr))
                return true;
    if (s.joinTrees.size() != 1 || !s.joinTrees.front().joins.empty() || !s.where)
        return false;
    const Source &src = s.sources[size_t(s.joinTrees.front().base)];
    if (!src.table)
        return false;
    QStringList pinned;
    pinnedColumns(*s.where, src.sqlAlias, pinned);
    auto covered = [&](const std::vector<const char *> &columns) {
        if (columns.empty())
            return false;
        for (const char *c : columns)
            if (!pinned.contains(QString::fromLatin1(c).toLower()))
                return false;
        return true;
    };
    if (covered(src.table->key))
        return true;
    for (const schema::Index &index : src.table->indexes)
        if (index.unique && !*index.condition && covered(index.columns)) // a partial one leaves rows out
            return true;
    return false;
}

// A text operand of arithmetic: Jet converts it to a number (to a date beside a
// date) and fails with "Data type mismatch" when it is not one.
void numericOperand(ExprPtr &operand, VType other)
{
    if (operand->type != VType::Text)
        return;
    if (operand->kind == Expr::String) {
        convertLiteral(*operand, other == VType::Date ? VType::Date : VType::Double);
        return;
    }
    auto number = std::make_shared<Expr>(Expr::Call, operand->pos);
    number->op = QStringLiteral("jet_number");
    number->args = {operand};
    number->type = VType::Double;
    operand = number;
}

bool isArithmetic(const QString &op)
{
    return op == QLatin1String("+") || op == QLatin1String("-") || op == QLatin1String("*") || op == QLatin1String("/");
}

bool isLiteral(const Expr &e)
{
    return e.kind == Expr::String || e.kind == Expr::Number || e.kind == Expr::BoolLit;
}

void convertAgainst(Expr &literal, const Expr &other)
{
    if (!isLiteral(literal) || isLiteral(other))
        return;
    if (literal.kind == Expr::String && other.type != VType::Text && other.type != VType::Null)
        convertLiteral(literal, other.type);
    else if (literal.kind == Expr::Number && other.type == VType::YesNo)
        convertLiteral(literal, VType::YesNo);
}

class Lowerer {
public:
    explicit Lowerer(Select *select) : m_select(select)
    {
        if (select)
            m_state.assign(select->items.size(), 0);
    }

    void item(size_t i)
    {
        if (m_state[i] != 0)
            return; // lowered (a cycle was refused by the binder)
        m_state[i] = 1;
        expr(m_select->items[i].expr);
        m_state[i] = 2;
    }

    void expr(ExprPtr &ep)
    {
        if (!ep)
            return;
        if (ep->kind == Expr::AliasRef) {
            const size_t i = size_t(ep->index);
            item(i);
            ep = m_select->items[i].expr; // the aliased expression, shared
            return;
        }
        Expr &e = *ep;
        for (ExprPtr &a : e.args)
            expr(a);
        if (e.query)
            lowerQuery(*e.query);
        switch (e.kind) {
        case Expr::Call: call(ep); break;
        case Expr::Subquery:
            e.guardSingle = !atMostOneRow(*e.query);
            break;
        case Expr::Unary:
            if (e.op != QLatin1String("not"))
                numericOperand(e.args[0], VType::Null);
            // -5 is one literal, so that it converts like one (ZT = -1).
            if (e.op == QLatin1String("-") && e.args[0]->kind == Expr::Number) {
                auto n = std::make_shared<Expr>(*e.args[0]);
                n->number = -n->number;
                n->text = QLatin1Char('-') + n->text;
                n->pos = e.pos;
                ep = n;
            }
            break;
        case Expr::Binary:
            if (e.op == QLatin1String("+") && e.type == VType::Text) {
                e.kind = Expr::Concat;
            } else if (isArithmetic(e.op)) {
                // A date minus a quoted text reads the text as a date: '2024-3-1' - RQ.
                const bool minus = e.op == QLatin1String("-");
                const VType left = e.args[0]->type, right = e.args[1]->type;
                numericOperand(e.args[0], minus ? right : VType::Null);
                numericOperand(e.args[1], minus ? left : VType::Null);
            } else if (e.type == VType::YesNo && e.op != QLatin1String("and") && e.op != QLatin1String("or")) {
                convertAgainst(*e.args[0], *e.args[1]);
                convertAgainst(*e.args[1], *e.args[0]);
            }
            break;
        case Expr::Between:
            convertAgainst(*e.args[1], *e.args[0]);
            convertAgainst(*e.args[2], *e.args[0]);
            break;
        case Expr::Like:
            if (e.args[0]->type == VType::YesNo)
                fail(e.pos, QStringLiteral("是/否字段不能用 LIKE 比较"), QStringLiteral("LIKE cannot compare a Yes/No value"));
            if (e.args[0]->type == VType::Integer || e.args[0]->type == VType::Double || e.args[0]->type == VType::Date) {
                // Numbers and dates match by the text Jet shows for them.
                auto text = std::make_shared<Expr>(Expr::Call, e.args[0]->pos);
                text->op = QStringLiteral("jet_like_text");
                auto isDate = std::make_shared<Expr>(Expr::Number);
                isDate->integer = true;
                isDate->number = e.args[0]->type == VType::Date ? 1 : 0;
                isDate->type = VType::Integer;
                text->args = {e.args[0], isDate};
                text->type = VType::Text;
                e.args[0] = text;
            }
            break;
        default: break;
        }
    }

private:
    Select *m_select;
    std::vector<int> m_state;

    void call(ExprPtr &ep)
    {
        Expr &e = *ep;
        const QString &f = e.op;
        if (f == QLatin1String("iif")) {
            e.kind = Expr::Case;
            e.hasElse = true;
        } else if (f == QLatin1String("switch")) {
            e.kind = Expr::Case;
            e.hasElse = false;
        } else if (f == QLatin1String("isnull")) {
            e.kind = Expr::IsNull;
            e.negated = false;
        } else if (f == QLatin1String("val") && e.args[0]->kind == Expr::Call && e.args[0]->op == QLatin1String("format")) {
            const Expr &format = *e.args[0];
            static const QRegularExpression fixed(QStringLiteral("^0(?:\\.(0+))?$"));
            const auto m = format.args[1]->kind == Expr::String ? fixed.match(format.args[1]->text) : QRegularExpressionMatch();
            if (m.hasMatch()) {
                auto round = std::make_shared<Expr>(Expr::Round, e.pos);
                round->index = int(m.captured(1).size());
                round->args = {format.args[0]};
                round->type = VType::Double;
                ep = round;
            }
        }
    }
};

void lowerSelect(Select &s)
{
    Lowerer items(&s);
    for (size_t i = 0; i < s.items.size(); ++i)
        items.item(i);
    // ORDER BY may name select aliases too.
    for (OrderItem &o : s.orderBy)
        items.expr(o.expr);
    Lowerer plain(nullptr);
    for (Source &src : s.sources)
        if (src.derived)
            lowerQuery(*src.derived);
    for (JoinTree &t : s.joinTrees)
        for (BoundJoin &j : t.joins)
            plain.expr(j.on);
    plain.expr(s.where);
    for (ExprPtr &g : s.groupBy)
        plain.expr(g);
    s.withTies = s.top >= 0 && !s.orderBy.empty();
}

bool hasAggregate(const Expr &e)
{
    if (e.kind == Expr::CountStar)
        return true;
    if (e.kind == Expr::Call)
        for (const char *f : {"sum", "max", "min", "avg", "count"})
            if (e.op == QLatin1String(f))
                return true;
    for (const ExprPtr &a : e.args)
        if (hasAggregate(*a))
            return true;
    return false;
}

// A plain scan of one table without ORDER BY comes in key order, as Jet returns it
// (the first row of "select gName from AppUserGroup" is the default group).
void orderByKey(Select &s)
{
    if (!s.orderBy.empty() || !s.groupBy.empty() || s.top >= 0 || s.joinTrees.size() != 1
        || !s.joinTrees.front().joins.empty())
        return;
    const Source &src = s.sources[size_t(s.joinTrees.front().base)];
    if (!src.table || src.table->key.empty())
        return;
    for (const SelectItem &item : s.items)
        if (hasAggregate(*item.expr))
            return;
    for (const char *key : src.table->key) {
        auto column = std::make_shared<Expr>(Expr::Column);
        column->qualifier = src.sqlAlias;
        column->text = QString::fromLatin1(key);
        s.orderBy.push_back(OrderItem{column, false, 0});
    }
}

void lowerQuery(Query &q)
{
    for (Select &s : q.branches)
        lowerSelect(s);
}

// ---- unused columns of derived tables
// SQLite computes every column of a derived table it cannot flatten (a UNION
// ALL under GROUP BY): the sales line builder wrapped by a summary would build
// names and texts for every line that the summary never reads.

QString columnKey(const QString &sqlAlias, const QString &name)
{
    return sqlAlias + QChar(0x1f) + name;
}

void collectQueryRefs(const Query &q, QSet<QString> &refs);

void collectRefs(const ExprPtr &e, QSet<QString> &refs)
{
    if (!e)
        return;
    if (e->kind == Expr::Column)
        refs.insert(columnKey(e->qualifier, e->text));
    for (const ExprPtr &a : e->args)
        collectRefs(a, refs);
    if (e->query)
        collectQueryRefs(*e->query, refs);
}

void collectQueryRefs(const Query &q, QSet<QString> &refs)
{
    for (const Select &s : q.branches) {
        for (const SelectItem &item : s.items)
            collectRefs(item.expr, refs);
        collectRefs(s.where, refs);
        for (const ExprPtr &g : s.groupBy)
            collectRefs(g, refs);
        for (const OrderItem &o : s.orderBy)
            collectRefs(o.expr, refs);
        for (const JoinTree &t : s.joinTrees)
            for (const BoundJoin &j : t.joins)
                collectRefs(j.on, refs);
        for (const Source &src : s.sources)
            if (src.derived)
                collectQueryRefs(*src.derived, refs);
    }
}

bool pruneDerived(Source &src, const QSet<QString> &refs)
{
    Query &d = *src.derived;
    if (!d.orderBy.empty() || d.columns.size() < 2)
        return false; // a union's ORDER BY counts columns by position
    for (const Select &b : d.branches) {
        if (b.distinct || b.items.size() != d.columns.size())
            return false;
        // Without GROUP BY an aggregate makes one row: dropping it would not.
        if (b.groupBy.empty())
            for (const SelectItem &item : b.items)
                if (hasAggregate(*item.expr))
                    return false;
    }
    std::vector<bool> keep(d.columns.size());
    bool any = false;
    for (size_t i = 0; i < keep.size(); ++i)
        any = (keep[i] = refs.contains(columnKey(src.sqlAlias, d.columns[i].name))) || any;
    if (!any)
        keep[0] = true; // a query needs one column
    if (std::find(keep.begin(), keep.end(), false) == keep.end())
        return false;
    auto filter = [&](auto &list) {
        size_t out = 0;
        for (size_t i = 0; i < list.size(); ++i)
            if (keep[i])
                list[out++] = std::move(list[i]);
        list.resize(out);
    };
    for (Select &b : d.branches) {
        filter(b.items);
        filter(b.outputs);
    }
    filter(d.columns);
    if (src.columns.size() == keep.size())
        filter(src.columns);
    return true;
}

bool pruneQuery(Query &q, const QSet<QString> &refs)
{
    bool pruned = false;
    for (Select &s : q.branches)
        for (Source &src : s.sources)
            if (src.derived) {
                pruned = pruneDerived(src, refs) || pruned;
                pruned = pruneQuery(*src.derived, refs) || pruned;
            }
    return pruned;
}

} // namespace

void lowerStatement(Statement &st)
{
    if (st.query)
        lowerQuery(*st.query);
    if (st.kind == Statement::Select && st.query->branches.size() == 1)
        orderByKey(st.query->branches.front());
    // Level by level: a column dropped outside may leave an inner one unread.
    for (bool pruned = st.query != nullptr; pruned;) {
        QSet<QString> refs;
        collectQueryRefs(*st.query, refs);
        collectRefs(st.transformValue, refs);
        collectRefs(st.pivot, refs);
        pruned = pruneQuery(*st.query, refs);
    }
    Lowerer plain(nullptr);
    plain.expr(st.where);
    plain.expr(st.transformValue);
    plain.expr(st.pivot);
    for (ExprPtr &v : st.values)
        plain.expr(v);
    if (!st.target)
        return;
    // Values written into a column take the column's type.
    auto columnType = [&](const QString &name) { return Binder::valueType(st.target->column(name)->type); };
    for (size_t i = 0; i < st.values.size() && i < st.columns.size(); ++i)
        convertLiteral(*st.values[i], columnType(st.columns[i]));
    if (st.kind == Statement::Insert && st.query && st.query->branches.size() == 1) {
        Select &s = st.query->branches.front();
        for (size_t i = 0; i < s.items.size() && i < st.columns.size(); ++i)
            if (isLiteral(*s.items[i].expr))
                convertLiteral(*s.items[i].expr, columnType(st.columns[i]));
    }
}

void lowerCondition(ExprPtr &condition)
{
    Lowerer(nullptr).expr(condition);
}

} // namespace jxc::jet
