#pragma once

#include <QVariant>
#include <vector>
// Prints a bound, lowered statement as SQLite text. Dates are serial numbers
// in the store, so date literals print as numbers and date arithmetic stands
// as written; the store supplies jet_round, jet_format and jet_val, the engine
// jet_single, jet_divide, jet_number and jet_like_text (EngineFunctions.h).

#include "server/jet/Ast.h"

namespace jxc::jet {

class SqliteEmitter {
public:
    QString statement(const Statement &st) const;
    // The same, with the plain literals of an INSERT ... VALUES as parameters (?)
    // whose values go to params in order: inserts that differ only in their values
    // share one prepared statement, which also compiles the table's triggers.
    QString statement(const Statement &st, std::vector<QVariant> &params) const;
    QString query(const Query &q) const;
    // The query's rows that satisfy condition (bound over its output columns as
    // filterAlias), in the query's own order.
    QString filtered(const Query &q, const Expr &condition, const QString &filterAlias) const;
    QString expr(const Expr &e) const;

    static QString quoteName(const QString &name);
    static QString quoteText(const QString &text);

private:
    QString select(const Select &s) const;
    QString guardedSubquery(const Query &q) const;
    QString core(const Select &s, const QString &extraItems) const;
    QString from(const Select &s) const;
    QString call(const Expr &e) const;
    QString operand(const Expr &e) const;
    static int precedence(const Expr &e);
    static QString number(double v, bool integer);
};

} // namespace jxc::jet
