/*
 * Binds the parsed Jet syntax tree: it resolves table, column and alias names against the schema
 * catalogue and infers a value type for every expression. bindStatement dispatches by statement
 * kind, and each query runs through bindQuery, which calls bindSelect once per UNION ALL branch.
 * bindSelect declares the FROM sources under emitted aliases s1, s2, … from a counter that runs
 * across every query this binder handles, binds the join conditions, expands stars and binds
 * select items in dependency order. It then names the outputs, binds WHERE, GROUP BY and ORDER BY,
 * and checks grouping. Scopes chain subqueries to their enclosing selects, and every error goes
 * through fail with a position and two messages.
 */
#include "server/jet/Binder.h"

#include "server/jet/Errors.h"

#include <functional>

namespace jxc::jet {

using schema::Type;

// One level of name lookup. parent is the enclosing query's scope, searched when a name is not
// found here. aliases makes select-list aliases resolvable, and itemState points at the per-item
// binding state (0 unbound, 1 in progress, 2 done) used for cycle detection.
struct Binder::Scope {
    Select *select = nullptr;
    const Scope *parent = nullptr;
    bool aliases = false;             // select aliases of this level are visible
    std::vector<int> *itemState = nullptr;
};

namespace {

// All table, alias and column names are compared without regard to case.
bool same(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Returns the first source whose statement-visible alias matches, or -1.
int findSource(const Select &s, const QString &alias)
{
    for (size_t i = 0; i < s.sources.size(); ++i)
        if (same(s.sources[i].alias, alias))
            return int(i);
    return -1;
}

int findColumn(const std::vector<OutColumn> &cols, const QString &name)
{
    for (size_t i = 0; i < cols.size(); ++i)
        if (same(cols[i].name, name))
            return int(i);
    return -1;
}

// The common type of a value that may come from either side, as with union columns or iif
// branches. Null yields the other type; Text beats everything, then Date, then Double. Integer
// with YesNo falls through to Integer.
VType unify(VType a, VType b)
{
    if (a == b)
        return a;
    if (a == VType::Null)
        return b;
    if (b == VType::Null)
        return a;
    if (a == VType::Text || b == VType::Text)
        return VType::Text;
    if (a == VType::Date || b == VType::Date)
        return VType::Date;
    if (a == VType::Double || b == VType::Double)
        return VType::Double;
    return VType::Integer;
}

// "/" is always Double. A Null operand takes the other side's type, with YesNo turning into
// Integer. Text + Text stays Text. Date - Date is Double, Date ± number is Date, number + Date is
// Date, but number - Date falls through to Double. Otherwise any Text, Double or Date operand
// gives Double; for example Integer * YesNo is Integer.
VType arithmetic(const QString &op, VType l, VType r)
{
    if (op == QLatin1String("/"))
        return VType::Double;
    if (l == VType::Null)
        return r == VType::YesNo ? VType::Integer : r;
    if (r == VType::Null)
        return l == VType::YesNo ? VType::Integer : l;
    if (op == QLatin1String("+") && l == VType::Text && r == VType::Text)
        return VType::Text;
    if (op == QLatin1String("+") || op == QLatin1String("-")) {
        if (l == VType::Date && r == VType::Date)
            return op == QLatin1String("-") ? VType::Double : VType::Date;
        if (l == VType::Date && r != VType::Text)
            return VType::Date;
        if (r == VType::Date && l != VType::Text && op == QLatin1String("+"))
            return VType::Date;
    }
    if (l == VType::Text || r == VType::Text || l == VType::Double || r == VType::Double
        || l == VType::Date || r == VType::Date)
        return VType::Double;
    return VType::Integer;
}

// Turns e into a Column bound to src through its emitted alias and copies the column's metadata.
// The hidden set is keyed "Table.column" with the catalogue table name. A hidden column is typed
// Text whatever its declared type; columns of derived tables have no table and are never hidden.
void setColumn(Expr &e, const Source &src, const OutColumn &col, const QSet<QString> &hidden)
{
    e.kind = Expr::Column;
    e.qualifier = src.sqlAlias;
    e.text = col.name;
    e.type = col.type;
    e.jetType = col.jetType;
    e.width = col.width;
    e.table = col.table;
    if (src.table && hidden.contains(QLatin1StringView(src.table->name) + QLatin1Char('.') + col.name)) {
        e.hidden = true;
        e.type = VType::Text;
    }
}

struct FunctionInfo {
    const char *name;
    // For example, switch accepts 2 or 4 arguments but rejects 3.
    int minArgs, maxArgs; // maxArgs -1: any even count (switch)
};

const FunctionInfo kFunctions[] = {
    {"iif", 3, 3}, {"switch", 2, -1}, {"isnull", 1, 1}, {"val", 1, 1}, {"format", 2, 2},
    {"month", 1, 1}, {"sum", 1, 1}, {"max", 1, 1}, {"min", 1, 1}, {"avg", 1, 1}, {"count", 1, 1},
};

bool isAggregate(const Expr &e)
{
    if (e.kind == Expr::CountStar)
        return true;
    if (e.kind != Expr::Call)
        return false;
    // Only these five names count as aggregates; count(*) is caught separately as CountStar.
    for (const char *f : {"sum", "max", "min", "avg", "count"})
        if (e.op == QLatin1String(f))
            return true;
    return false;
}

// The first aggregate of e outside its subqueries, or null.
const Expr *findAggregate(const Expr &e)
{
    if (isAggregate(e))
        return &e;
    // The search is depth-first and returns the leftmost aggregate; it never follows e.query.
    for (const ExprPtr &a : e.args)
        if (const Expr *found = findAggregate(*a))
            return found;
    return nullptr;
}

// Structural equality used to match GROUP BY expressions. Subqueries are equal only when they are
// the same object. Columns compare by emitted qualifier and case-insensitive name, while string
// literals compare with case. Positions and types are ignored.
bool sameExpr(const Expr &a, const Expr &b)
{
    if (a.kind != b.kind || a.op != b.op || a.negated != b.negated || a.args.size() != b.args.size()
        || a.query != b.query || a.index != b.index)
        return false;
    switch (a.kind) {
    case Expr::Column:
        if (a.qualifier != b.qualifier || !same(a.text, b.text))
            return false;
        break;
    case Expr::Number:
    case Expr::DateLit:
    case Expr::BoolLit:
        if (a.number != b.number)
            return false;
        break;
    case Expr::String:
        if (a.text != b.text)
            return false;
        break;
    default:
        break;
    }
    for (size_t i = 0; i < a.args.size(); ++i)
        if (!sameExpr(*a.args[i], *b.args[i]))
            return false;
    return true;
}

[[noreturn]] void aggregateMisplaced(const Expr &aggregate, const char *clause)
{
    // The reported name is "count(*)" or, for example, "sum(...)".
    const QString name = aggregate.kind == Expr::CountStar ? QStringLiteral("count(*)") : aggregate.op + QStringLiteral("(...)");
    fail(aggregate.pos, QStringLiteral("%1 子句中不能使用合计函数 %2").arg(QLatin1String(clause), name),
         QStringLiteral("Cannot have aggregate function in %1 clause (%2)").arg(QLatin1String(clause), name));
}

} // namespace

// In a grouped query every column outside the aggregates must be a GROUP BY
// expression (or inside one): SQLite would quietly take some row's value.
void Binder::checkGrouping(const Select &s)
{
    // WHERE, JOIN ON and GROUP BY may never contain an aggregate; the first one found raises the
    // error.
    if (s.where)
        if (const Expr *a = findAggregate(*s.where))
            aggregateMisplaced(*a, "WHERE");
    for (const JoinTree &t : s.joinTrees)
        for (const BoundJoin &j : t.joins)
            if (const Expr *a = findAggregate(*j.on))
                aggregateMisplaced(*a, "JOIN");
    for (const ExprPtr &g : s.groupBy)
        if (const Expr *a = findAggregate(*g))
            aggregateMisplaced(*a, "GROUP BY");

    // A select counts as grouped when it has a GROUP BY or any select item contains an aggregate;
    // otherwise nothing more is checked.
    bool grouped = !s.groupBy.empty();
    for (const SelectItem &item : s.items)
        grouped = grouped || findAggregate(*item.expr);
    if (!grouped)
        return;
    // Walks select and ORDER BY expressions from the root down. It stops at aggregates (their
    // contents are allowed), at AliasRef (the named item is checked on its own) and at any subtree
    // equal to a GROUP BY expression. For example, "a+b … GROUP BY a+b" passes at the root, but "a
    // … GROUP BY a+b" reaches Column a and fails.
    std::function<void(const Expr &)> check = [&](const Expr &e) {
        if (isAggregate(e) || e.kind == Expr::AliasRef)
            return;
        for (const ExprPtr &g : s.groupBy)
            if (sameExpr(e, *g))
                return;
        if (e.kind == Expr::Column) {
            // The error fires only when the column belongs to this select's sources; a correlated
            // column of an outer query passes.
            for (const Source &src : s.sources) {
                if (src.sqlAlias != e.qualifier)
                    continue;
                const QString shown = src.alias.isEmpty() ? e.text : src.alias + QLatin1Char('.') + e.text;
                fail(e.pos, QStringLiteral("字段 %1 既不在 GROUP BY 中，也不在合计函数中").arg(shown),
                     QStringLiteral("You tried to execute a query that does not include the specified expression '%1' as part of an aggregate function").arg(shown));
            }
            return;
        }
        for (const ExprPtr &a : e.args)
            check(*a);
    };
    for (const SelectItem &item : s.items)
        check(*item.expr);
    for (const OrderItem &o : s.orderBy)
        check(*o.expr);
}

Binder::Binder(const QSet<QString> &hiddenColumns) : m_hidden(hiddenColumns) {}

VType Binder::valueType(Type t)
{
    switch (t) {
    case Type::Text:
    // Memo reads as Text and SmallInt as Integer; any other value falls back to Text.
    case Type::Memo: return VType::Text;
    case Type::Integer:
    case Type::SmallInt: return VType::Integer;
    case Type::Double: return VType::Double;
    case Type::Date: return VType::Date;
    case Type::YesNo: return VType::YesNo;
    }
    return VType::Text;
}

Type Binder::jetType(VType t)
{
    switch (t) {
    case VType::Null:
    // A bare Null type is declared as Text.
    case VType::Text: return Type::Text;
    case VType::Integer: return Type::Integer;
    case VType::Double: return Type::Double;
    case VType::Date: return Type::Date;
    case VType::YesNo: return Type::YesNo;
    }
    return Type::Text;
}

// ---------------------------------------------------------------- statements

void Binder::bindStatement(Statement &st)
{
    // Select and Transform queries are bound with no outer scope. The Transform value and pivot
    // are bound against the first branch's sources without select aliases.
    if (st.kind == Statement::Select || st.kind == Statement::Transform) {
        bindQuery(*st.query, nullptr);
        if (st.kind == Statement::Transform) {
            Select &s = st.query->branches.front();
            Scope scope{&s, nullptr, false, nullptr};
            bindExpr(st.transformValue, scope);
            bindExpr(st.pivot, scope);
        }
        return;
    }

    const schema::Table *table = schema::Catalogue::instance().table(st.table);
    if (!table)
        fail(st.tablePos, QStringLiteral("未知的表 %1").arg(st.table), QStringLiteral("Unknown table '%1'").arg(st.table));
    st.target = table;
    // From here on st.table carries the catalogue's spelling of the name.
    st.table = QLatin1StringView(table->name);

    // The target is the one FROM item of UPDATE and DELETE conditions.
    Select target;
    // The target source uses the table name as its alias and the quoted table name as its emitted
    // alias instead of an sN alias. Only stored columns are offered.
    Source src;
    src.alias = st.table;
    src.sqlAlias = QLatin1Char('"') + st.table + QLatin1Char('"');
    src.table = table;
    for (const schema::Column &c : table->columns)
        if (c.isStored())
            src.columns.push_back({QLatin1StringView(c.name), valueType(c.type), c.type, c.width, st.table});
    target.sources.push_back(src);

    // Maps a target name to the column's canonical spelling and fails when the name is unknown.
    // Duplicates are checked after that mapping, so "Name" and "name" collide.
    auto resolveTarget = [&](size_t i) {
        const int c = findColumn(src.columns, st.columns[i]);
        if (c < 0)
            fail(st.columnPos[i], QStringLiteral("表 %1 中没有字段 %2").arg(st.table, st.columns[i]),
                 QStringLiteral("Unknown column '%1'").arg(st.columns[i]));
        st.columns[i] = src.columns[size_t(c)].name;
        for (size_t j = 0; j < i; ++j)
            if (st.columns[j] == st.columns[i])
                fail(st.columnPos[i], QStringLiteral("字段 %1 重复").arg(st.columns[i]),
                     QStringLiteral("Duplicate output destination '%1'").arg(st.columns[i]));
    };

    // An INSERT without a column list targets every stored column in table order; errors for them
    // point at the table name.
    if (st.kind == Statement::Insert && st.columns.empty()) {
        for (const OutColumn &c : src.columns) {
            st.columns.push_back(c.name);
            st.columnPos.push_back(st.tablePos);
        }
    }
    for (size_t i = 0; i < st.columns.size(); ++i)
        resolveTarget(i);

    Scope scope{&target, nullptr, false, nullptr};
    // INSERT … SELECT is bound on its own and must yield as many columns as there are targets.
    // VALUES are bound with no sources, so a column name there fails as unknown. UPDATE values and
    // WHERE see the target's columns.
    if (st.kind == Statement::Insert) {
        if (st.query) {
            bindQuery(*st.query, nullptr);
            if (st.query->columns.size() != st.columns.size())
                fail(st.tablePos, QStringLiteral("插入的字段数与值的个数不同"),
                     QStringLiteral("Number of query values and destination fields are not the same"));
        } else {
            if (st.values.size() != st.columns.size())
                fail(st.tablePos, QStringLiteral("插入的字段数与值的个数不同"),
                     QStringLiteral("Number of query values and destination fields are not the same"));
            Select none;
            Scope empty{&none, nullptr, false, nullptr};
            for (auto &v : st.values)
                bindExpr(v, empty);
        }
    } else {
        for (auto &v : st.values)
            bindExpr(v, scope);
        if (st.where)
            bindExpr(st.where, scope);
    }
}

// Binds a condition over a given column list as the only source, emitted as sqlAlias. The source
// has an empty alias, so only unqualified names resolve. Clearing each column's table leaves the
// resulting Column nodes without a table, and they are never hidden.
void Binder::bindFilter(ExprPtr &condition, const std::vector<OutColumn> &columns, const QString &sqlAlias)
{
    Select s;
    Source src;
    src.sqlAlias = sqlAlias;
    src.columns = columns;
    for (OutColumn &c : src.columns)
        c.table.clear();
    s.sources.push_back(src);
    Scope scope{&s, nullptr, false, nullptr};
    bindExpr(condition, scope);
}

// ---------------------------------------------------------------- queries

void Binder::bindQuery(Query &q, const Scope *parent)
{
    // Every branch is bound against the same outer scope. The query takes the first branch's
    // output names, and the later branches only widen the types.
    for (Select &s : q.branches)
        bindSelect(s, parent);
    const Select &first = q.branches.front();
    q.columns = first.outputs;
    for (size_t b = 1; b < q.branches.size(); ++b) {
        const Select &s = q.branches[b];
        if (s.outputs.size() != first.outputs.size())
            fail(s.items.empty() ? 0 : s.items.front().pos,
                 QStringLiteral("UNION ALL 各部分的字段数不同"),
                 QStringLiteral("The number of columns in the two selected tables or queries of a union query do not match"));
        for (size_t i = 0; i < q.columns.size(); ++i) {
            OutColumn &c = q.columns[i];
            const OutColumn &o = s.outputs[i];
            const VType t = unify(c.type, o.type);
            // When declared types differ or unification changes the type, the declared type
            // becomes the generic one for the new type; for example, Integer with Double becomes
            // Double. Width takes the maximum, and table survives only if every branch agrees.
            if (c.jetType != o.jetType || t != c.type)
                c.jetType = jetType(t);
            c.type = t;
            c.width = std::max(c.width, o.width);
            if (c.table != o.table)
                c.table.clear();
        }
    }
    // A union's ORDER BY may only name an output column or give its position: ORDER BY 2 gives
    // position 2, while 0, 2.5 or a number past the last column fail. These expressions are not
    // bound.
    for (OrderItem &o : q.orderBy) {
        const Expr &e = *o.expr;
        int found = -1;
        if (e.kind == Expr::Name)
            found = findColumn(q.columns, e.text);
        else if (e.kind == Expr::Number && e.integer && e.number >= 1 && e.number <= double(q.columns.size()))
            found = int(e.number) - 1;
        if (found < 0)
            fail(e.pos, QStringLiteral("UNION ALL 的 ORDER BY 只能使用输出字段 %1").arg(e.text),
                 QStringLiteral("ORDER BY of a union must name an output column"));
        o.position = found + 1;
    }
}

// Adds one FROM item to s and returns its index. A derived table is bound against the enclosing
// parent scope, not s, so it cannot see sibling FROM items. A table without an alias is known by
// its catalogue name. Duplicate aliases fail, but a derived table without an alias is not checked.
int Binder::declare(Select &s, const TableRef &ref, const Scope *parent)
{
    Source src;
    src.pos = ref.pos;
    src.sqlAlias = QStringLiteral("s%1").arg(++m_aliasCounter);
    if (ref.derived) {
        bindQuery(*ref.derived, parent);
        src.derived = ref.derived;
        src.columns = ref.derived->columns;
        src.alias = ref.alias;
    } else {
        const schema::Table *t = schema::Catalogue::instance().table(ref.name);
        if (!t)
            fail(ref.pos, QStringLiteral("未知的表 %1").arg(ref.name), QStringLiteral("Unknown table '%1'").arg(ref.name));
        src.table = t;
        src.alias = ref.alias.isEmpty() ? QString::fromLatin1(t->name) : ref.alias;
        for (const schema::Column &c : t->columns)
            if (c.isStored())
                src.columns.push_back({QLatin1StringView(c.name), valueType(c.type), c.type, c.width,
                                       QLatin1StringView(t->name)});
    }
    if (!src.alias.isEmpty() && findSource(s, src.alias) >= 0)
        fail(ref.pos, QStringLiteral("FROM 中的别名 %1 重复").arg(src.alias),
             QStringLiteral("Duplicate alias '%1'").arg(src.alias));
    s.sources.push_back(std::move(src));
    return int(s.sources.size()) - 1;
}

void Binder::declareSources(Select &s, const Scope *parent)
{
    // A term is an "odd join" when it starts with a bare name that another term
    // declares as its alias: it joins items declared elsewhere in the comma list.
    auto effectiveAlias = [](const TableRef &r) { return r.alias.isEmpty() ? r.name : r.alias; };
    // A term is odd only if it has joins and starts with an unaliased plain table name that
    // another term, one that is not itself an unaliased join term, uses as its alias or table
    // name. Example: "FROM t1 AS x, t2 AS y, x INNER JOIN y ON x.k = y.k" makes the third term
    // odd.
    auto isOdd = [&](size_t i) {
        const FromTerm &t = s.from[i];
        if (t.joins.empty() || t.first.derived || !t.first.alias.isEmpty())
            return false;
        for (size_t j = 0; j < s.from.size(); ++j)
            if (j != i && !(s.from[j].first.alias.isEmpty() && !s.from[j].joins.empty())
                && same(effectiveAlias(s.from[j].first), t.first.name))
                return true;
        return false;
    };
    // Oddness is decided for all terms before any declare, because declaring changes s.sources.
    std::vector<bool> odd(s.from.size());
    for (size_t i = 0; i < s.from.size(); ++i)
        odd[i] = isOdd(i);

    std::vector<bool> removed;
    // Ordinary terms are declared in order, one join tree each. removed runs parallel to joinTrees
    // and marks trees later merged into another.
    for (size_t i = 0; i < s.from.size(); ++i) {
        if (odd[i])
            continue;
        const FromTerm &t = s.from[i];
        JoinTree tree;
        tree.base = declare(s, t.first, parent);
        for (const JoinStep &j : t.joins)
            tree.joins.push_back({j.left, declare(s, j.right, parent), j.on});
        s.joinTrees.push_back(std::move(tree));
        removed.push_back(false);
    }
    // Returns the index of the kept tree that contains the source as base or join, or -1.
    auto treeOf = [&](int source) {
        for (size_t k = 0; k < s.joinTrees.size(); ++k) {
            if (removed[k])
                continue;
            if (s.joinTrees[k].base == source)
                return int(k);
            for (const BoundJoin &j : s.joinTrees[k].joins)
                if (j.source == source)
                    return int(k);
        }
        return -1;
    };
    for (size_t i = 0; i < s.from.size(); ++i) {
        if (!odd[i])
            continue;
        const FromTerm &t = s.from[i];
        // The first name of an odd term refers to an already declared source, and its joins are
        // appended to that source's tree.
        const int left = findSource(s, t.first.name);
        const int tree = treeOf(left);
        for (const JoinStep &j : t.joins) {
            int right = -1;
            // A right side is reused only when it is a plain unaliased name of an existing source;
            // otherwise it is declared as a new source.
            if (!j.right.derived && j.right.alias.isEmpty())
                right = findSource(s, j.right.name);
            if (right < 0) {
                right = declare(s, j.right, parent);
            } else {
                const int own = treeOf(right);
                // A reused source must be the lone, join-free base of a different tree that is
                // still kept. That tree is then dropped and its source joins here; in the example
                // above, y's tree merges into x's tree.
                if (own < 0 || own == tree || s.joinTrees[size_t(own)].base != right
                    || !s.joinTrees[size_t(own)].joins.empty())
                    fail(j.right.pos, QStringLiteral("%1 不能再次联接").arg(j.right.name),
                         QStringLiteral("Join expression not supported"));
                removed[size_t(own)] = true;
            }
            s.joinTrees[size_t(tree)].joins.push_back({j.left, right, j.on});
        }
    }
    // Dropped trees are removed last so that tree indexes stay valid during merging.
    std::vector<JoinTree> kept;
    for (size_t k = 0; k < s.joinTrees.size(); ++k)
        if (!removed[k])
            kept.push_back(std::move(s.joinTrees[k]));
    s.joinTrees = std::move(kept);
}

void Binder::bindSelect(Select &s, const Scope *parent)
{
    declareSources(s, parent);
    // ON, WHERE and GROUP BY are bound without select aliases.
    Scope plain{&s, parent, false, nullptr};
    // ON conditions are bound only after every source is declared, so an ON can name any source of
    // the select, including later ones.
    for (JoinTree &t : s.joinTrees)
        for (BoundJoin &j : t.joins)
            bindExpr(j.on, plain);

    // * and X.* become one plain column item per column.
    std::vector<SelectItem> items;
    for (SelectItem &item : s.items) {
        if (!item.star) {
            items.push_back(std::move(item));
            continue;
        }
        std::vector<int> which;
        // A bare * takes every source's columns in declaration order and fails when there is no
        // FROM.
        if (item.starQualifier.isEmpty()) {
            for (size_t i = 0; i < s.sources.size(); ++i)
                which.push_back(int(i));
            if (which.empty())
                fail(item.pos, QStringLiteral("没有 FROM 时不能使用 *"), QStringLiteral("SELECT * needs FROM"));
        } else {
            const int i = findSource(s, item.starQualifier);
            if (i < 0)
                fail(item.pos, QStringLiteral("未知的表或别名 %1").arg(item.starQualifier),
                     QStringLiteral("Unknown table or alias '%1'").arg(item.starQualifier));
            which.push_back(i);
        }
        for (int i : which) {
            const Source &src = s.sources[size_t(i)];
            for (const OutColumn &c : src.columns) {
                SelectItem col;
                col.pos = item.pos;
                col.expr = std::make_shared<Expr>(Expr::Column, item.pos);
                setColumn(*col.expr, src, c, m_hidden);
                col.starQualifier = src.alias; // names a duplicate "X.col" like Jet
                items.push_back(std::move(col));
            }
        }
    }
    s.items = std::move(items);

    // Items are bound in order, but an alias reference binds its target item on demand, so the
    // state is shared with the scope.
    std::vector<int> state(s.items.size(), 0);
    Scope withAliases{&s, parent, true, &state};
    for (size_t i = 0; i < s.items.size(); ++i)
        bindItem(s, withAliases, i, state);
    // Outputs are named after every item is bound, so their types are known.
    nameOutputs(s);

    if (s.where)
        bindExpr(s.where, plain);
    for (ExprPtr &g : s.groupBy)
        bindExpr(g, plain);
    for (OrderItem &o : s.orderBy)
        bindExpr(o.expr, withAliases);
    // Grouping is checked last, when every expression is bound.
    checkGrouping(s);
}

void Binder::bindItem(Select &s, const Scope &scope, size_t index, std::vector<int> &state)
{
    // State 2 means the item is already bound. State 1 means a cycle through aliases, such as "b+1
    // AS a, a+1 AS b".
    if (state[index] == 2)
        return;
    if (state[index] == 1)
        fail(s.items[index].pos, QStringLiteral("别名 %1 循环引用自身").arg(s.items[index].alias),
             QStringLiteral("Circular reference caused by alias '%1'").arg(s.items[index].alias));
    state[index] = 1;
    bindExpr(s.items[index].expr, scope);
    state[index] = 2;
}

void Binder::nameOutputs(Select &s)
{
    // Unnamed expressions are numbered from 1000 within each select: the first is Expr1000, the
    // next Expr1001.
    int exprNumber = 1000;
    s.outputs.clear();
    for (const SelectItem &item : s.items) {
        const Expr &e = *item.expr;
        OutColumn c;
        c.type = e.type;
        // A hidden column takes its declared type from Text, like any other expression.
        if (e.kind == Expr::Column && !e.hidden) {
            c.jetType = e.jetType;
            c.width = e.width;
            c.table = e.table;
        } else {
            c.jetType = jetType(e.type);
        }
        if (!item.alias.isEmpty())
            c.name = item.alias;
        else if (e.kind == Expr::Column)
            c.name = e.text;
        else
            c.name = QStringLiteral("Expr%1").arg(exprNumber++);
        // Only star-expanded items get the "X.col" form when their name is already taken. Any name
        // that is still taken then gets a suffix: two items aliased n become n and n1.
        if (findColumn(s.outputs, c.name) >= 0 && !item.starQualifier.isEmpty())
            c.name = item.starQualifier + QLatin1Char('.') + c.name;
        const QString base = c.name;
        for (int n = 1; findColumn(s.outputs, c.name) >= 0; ++n)
            c.name = base + QString::number(n);
        s.outputs.push_back(std::move(c));
    }
}

// ---------------------------------------------------------------- expressions

void Binder::resolveName(Expr &e, const Scope &scope)
{
    // Scopes are searched from the innermost outward. A qualified name skips levels that lack the
    // qualifier. Once the qualifier is found but the column is missing, the search stops with an
    // unknown-column error, and outer sources with the same alias are not tried.
    const bool qualified = !e.qualifier.isEmpty();
    const QString shown = qualified ? e.qualifier + QLatin1Char('.') + e.text : e.text;
    for (const Scope *sc = &scope; sc; sc = sc->parent) {
        const Select &s = *sc->select;
        if (qualified) {
            const int i = findSource(s, e.qualifier);
            if (i < 0)
                continue;
            const Source &src = s.sources[size_t(i)];
            const int c = findColumn(src.columns, e.text);
            if (c < 0)
                break;
            setColumn(e, src, src.columns[size_t(c)], m_hidden);
            return;
        }
        // An unqualified name counts its matches over every source of the level.
        int hits = 0;
        const Source *hitSource = nullptr;
        const OutColumn *hitColumn = nullptr;
        for (const Source &src : s.sources) {
            const int c = findColumn(src.columns, e.text);
            if (c >= 0) {
                ++hits;
                hitSource = &src;
                hitColumn = &src.columns[size_t(c)];
            }
        }
        // Where aliases are visible, an ambiguous name is accepted when exactly one already-bound
        // select item is a Column of that name, and its binding is copied. Two such items set
        // picked to -2.
        if (hits > 1 && sc->aliases) {
            // An ORDER BY name that several items carry but the select list picked once.
            int picked = -1;
            for (size_t i = 0; i < s.items.size(); ++i) {
                const Expr &ie = *s.items[i].expr;
                if (ie.kind == Expr::Column && same(ie.text, e.text) && (sc->itemState == nullptr || (*sc->itemState)[i] == 2))
                    picked = picked < 0 ? int(i) : -2;
            }
            if (picked >= 0) {
                const Expr &ie = *s.items[size_t(picked)].expr;
                const bool hidden = ie.hidden;
                e.kind = Expr::Column;
                e.qualifier = ie.qualifier;
                e.text = ie.text;
                e.type = ie.type;
                e.jetType = ie.jetType;
                e.width = ie.width;
                e.table = ie.table;
                e.hidden = hidden;
                return;
            }
        }
        if (hits > 1)
            fail(e.pos, QStringLiteral("字段 %1 可能引用 FROM 子句中的多个表").arg(e.text),
                 QStringLiteral("The specified field '%1' could refer to more than one table listed in the FROM clause").arg(e.text));
        // One source match wins even over a select alias with the same name.
        if (hits == 1) {
            setColumn(e, *hitSource, *hitColumn, m_hidden);
            return;
        }
        // If no column matches, the name may be a select alias. The target item is bound first,
        // which may recurse and detect a cycle, and the name becomes an AliasRef carrying the
        // item's type.
        if (sc->aliases && sc->itemState) {
            for (size_t i = 0; i < s.items.size(); ++i) {
                if (!same(s.items[i].alias, e.text))
                    continue;
                bindItem(*sc->select, *sc, i, *sc->itemState);
                const Expr &target = *s.items[i].expr;
                e.kind = Expr::AliasRef;
                e.index = int(i);
                e.type = target.type;
                e.jetType = target.kind == Expr::Column ? target.jetType : jetType(target.type);
                e.width = target.width;
                e.table = target.table;
                return;
            }
        }
    }
    // When no level resolves the name, a qualified name reports an unknown alias before an unknown
    // column.
    if (qualified) {
        bool known = false;
        for (const Scope *sc = &scope; sc && !known; sc = sc->parent)
            known = findSource(*sc->select, e.qualifier) >= 0;
        if (!known)
            fail(e.pos, QStringLiteral("未知的表或别名 %1").arg(e.qualifier),
                 QStringLiteral("Unknown table or alias '%1'").arg(e.qualifier));
    }
    fail(e.pos, QStringLiteral("未知的字段 %1").arg(shown), QStringLiteral("Unknown column '%1'").arg(shown));
}

void Binder::bindCall(Expr &e, const Scope &scope)
{
    const FunctionInfo *info = nullptr;
    for (const FunctionInfo &f : kFunctions)
        if (e.op == QLatin1String(f.name))
            info = &f;
    if (!info)
        fail(e.pos, QStringLiteral("未知的函数 %1").arg(e.op), QStringLiteral("Undefined function '%1' in expression").arg(e.op));
    const int n = int(e.args.size());
    // For example, iif with two arguments or switch with three fails here.
    const bool countOk = info->maxArgs < 0 ? (n >= info->minArgs && n % 2 == 0) : (n >= info->minArgs && n <= info->maxArgs);
    if (!countOk)
        fail(e.pos, QStringLiteral("函数 %1 的参数个数不对").arg(e.op),
             QStringLiteral("Wrong number of arguments used with function '%1'").arg(e.op));
    // Arguments are bound before the result type is chosen, because each result type depends on
    // theirs.
    for (ExprPtr &a : e.args)
        bindExpr(a, scope);
    const QString &f = e.op;
    if (f == QLatin1String("iif"))
        e.type = unify(e.args[1]->type, e.args[2]->type);
    else if (f == QLatin1String("switch")) {
        e.type = VType::Null;
        // switch takes the value arguments at indexes 1, 3, …; the conditions at even indexes do
        // not affect its type.
        for (int i = 1; i < n; i += 2)
            e.type = unify(e.type, e.args[size_t(i)]->type);
    } else if (f == QLatin1String("isnull"))
        e.type = VType::YesNo;
    else if (f == QLatin1String("val") || f == QLatin1String("avg"))
        e.type = VType::Double;
    else if (f == QLatin1String("format"))
        e.type = VType::Text;
    else if (f == QLatin1String("month") || f == QLatin1String("count"))
        e.type = VType::Integer;
    else if (f == QLatin1String("sum")) {
        const VType t = e.args[0]->type;
        // sum rejects Text and Date arguments and returns Double even over integers; max and min
        // keep their argument's type.
        if (t == VType::Text || t == VType::Date)
            fail(e.args[0]->pos, QStringLiteral("不能对文本或日期求和"), QStringLiteral("Data type mismatch in criteria expression"));
        e.type = VType::Double;
    } else // max, min
        e.type = e.args[0]->type;
}

void Binder::bindExpr(ExprPtr &ep, const Scope &scope)
{
    Expr &e = *ep;
    switch (e.kind) {
    // Literals get their type directly, and an integer Number is Integer while other numbers are
    // Double.
    case Expr::NullLit: e.type = VType::Null; return;
    case Expr::Number: e.type = e.integer ? VType::Integer : VType::Double; return;
    case Expr::String: e.type = VType::Text; return;
    case Expr::DateLit: e.type = VType::Date; return;
    case Expr::BoolLit: e.type = VType::YesNo; return;
    case Expr::CountStar: e.type = VType::Integer; return;
    // Already bound nodes are left unchanged, so binding a node a second time does nothing.
    case Expr::Column:
    case Expr::AliasRef:
    case Expr::Case:
    case Expr::Round:
    case Expr::Concat: return; // bound already (expanded * items)
    case Expr::Name: resolveName(e, scope); return;
    case Expr::Call: bindCall(e, scope); return;
    case Expr::Unary:
        bindExpr(e.args[0], scope);
        if (e.op == QLatin1String("not"))
            e.type = VType::YesNo;
        else
            e.type = arithmetic(QStringLiteral("+"), VType::Null, e.args[0]->type);
        if (e.op == QLatin1String("-") && e.type == VType::Text)
            e.type = VType::Double;
        return;
    case Expr::Binary: {
        bindExpr(e.args[0], scope);
        bindExpr(e.args[1], scope);
        static const QSet<QString> arith = {QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/")};
        // Comparisons and the logical operators and/or give YesNo.
        if (arith.contains(e.op))
            e.type = arithmetic(e.op, e.args[0]->type, e.args[1]->type);
        else
            e.type = VType::YesNo;
        return;
    }
    case Expr::Between:
    case Expr::IsNull:
    case Expr::Like:
        for (ExprPtr &a : e.args)
            bindExpr(a, scope);
        e.type = VType::YesNo;
        return;
    case Expr::InQuery:
    case Expr::Subquery:
        // The IN value is bound in the current scope. The subquery is then bound with this scope
        // as its parent, so it can refer to outer columns, and it must yield exactly one column; a
        // scalar subquery takes that column's type.
        for (ExprPtr &a : e.args)
            bindExpr(a, scope);
        bindQuery(*e.query, &scope);
        if (e.query->columns.size() != 1)
            fail(e.pos, QStringLiteral("子查询只能返回一个字段"),
                 QStringLiteral("You have written a subquery that can return more than one field"));
        e.type = e.kind == Expr::InQuery ? VType::YesNo : e.query->columns.front().type;
        return;
    }
}

} // namespace jxc::jet
