#pragma once
// Resolves the names of a parsed statement against the schema catalogue and
// infers the type of every expression. Scopes: each SELECT sees its own FROM
// items, then (in its select list and ORDER BY) its own select aliases, then
// the FROM items of the queries it is nested in (correlated subqueries).
// Also expands * and X.*, and rebuilds Jet's "odd joins" (a comma list whose
// later items join the aliases declared before) into join trees. Refuses an
// aggregate in WHERE, ON or GROUP BY and, in a grouped query, a column outside
// both the GROUP BY and the aggregates (naming it, as Jet does).

#include "server/jet/Ast.h"

#include <QSet>

namespace jxc::jet {

class Binder {
public:
    // hiddenColumns: "Table.Column" read as '' by every query.
    explicit Binder(const QSet<QString> &hiddenColumns);

    void bindStatement(Statement &st);
    // Binds a SetFilter condition over the output columns of a query emitted as sqlAlias.
    void bindFilter(ExprPtr &condition, const std::vector<OutColumn> &columns, const QString &sqlAlias);

    static VType valueType(schema::Type t);
    static schema::Type jetType(VType t);

private:
    struct Scope;
    void bindQuery(Query &q, const Scope *parent);
    void bindSelect(Select &s, const Scope *parent);
    void declareSources(Select &s, const Scope *parent);
    int declare(Select &s, const TableRef &ref, const Scope *parent);
    void bindItem(Select &s, const Scope &scope, size_t index, std::vector<int> &state);
    void bindExpr(ExprPtr &e, const Scope &scope);
    void resolveName(Expr &e, const Scope &scope);
    void bindCall(Expr &e, const Scope &scope);
    void nameOutputs(Select &s);
    static void checkGrouping(const Select &s);

    const QSet<QString> &m_hidden;
    int m_aliasCounter = 0;
};

} // namespace jxc::jet
