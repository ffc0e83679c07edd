#pragma once
// Prints a bound, lowered statement as the SQL of one database. The shape of the
// statement (select lists, FROM trees, joins, unions, operators and their
// precedence) is printed here once; each database's emitter supplies what its SQL
// spells differently: names, literals, conditions, division, LIKE, TOP, ORDER BY,
// the filter around a query, and the functions the store provides.

#include "server/jet/Ast.h"

#include <QVariant>
#include <vector>

namespace jxc::jet {

class Emitter {
public:
    virtual ~Emitter() = default;

    QString statement(const Statement &st) const;
    // The same, with the plain literals of an INSERT ... VALUES as parameters (?N)
    // whose values go to params in order: inserts that differ only in their values
    // share one prepared statement, which also compiles the table's triggers.
    QString statement(const Statement &st, std::vector<QVariant> &params) const;
    QString query(const Query &q) const;
    // The query's rows that satisfy condition (bound over its output columns as
    // filterAlias), in the query's own order.
    virtual QString filtered(const Query &q, const Expr &condition, const QString &filterAlias) const = 0;
    virtual QString expr(const Expr &e) const;

    virtual QString quoteName(const QString &name) const = 0;
    static QString quoteText(const QString &text);

protected:
    virtual QString select(const Select &s) const = 0;
    // A branch of a UNION ALL with more than one branch (its outputs typed as the union's).
    virtual QString unionBranch(const Select &s) const = 0;
    virtual QString number(double v, bool integer) const = 0;
    virtual QString literal(const Expr &e) const;
    virtual QString column(const Expr &e) const;
    // An expression used as a condition (WHERE, ON, WHEN, NOT, AND, OR).
    virtual QString condition(const Expr &e) const { return expr(e); }
    // An expression that becomes a value of type t (a column written, a union column, a CASE branch).
    virtual QString value(const Expr &e, VType t) const { return expr(e); }
    virtual QString binary(const Expr &e) const;
    virtual QString divide(const Expr &e) const = 0;
    virtual QString like(const Expr &e) const = 0;
    virtual QString subquery(const Expr &e) const = 0;
    virtual QString round(const Expr &e) const = 0;
    virtual QString call(const Expr &e) const = 0;
    virtual QString caseExpr(const Expr &e) const;
    virtual int precedence(const Expr &e) const;
    // A key of GROUP BY or DISTINCT.
    virtual QString groupKey(const Expr &e) const { return expr(e); }

    QString core(const Select &s, const QString &extraItems) const;
    QString from(const Select &s) const;
    // The items of a select list ("expr as name"), each a value of its output's type.
    QStringList items(const Select &s) const;
    // An operand of a prefix or postfix operator: any binary expression goes in parentheses.
    QString operand(const Expr &e) const;
    // l op r with parentheses only where precedence needs them.
    QString infix(const Expr &e, const QString &left, const QString &op, const QString &right) const;
    QString arguments(const Expr &e) const;
};

} // namespace jxc::jet
