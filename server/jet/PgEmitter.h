#pragma once
// The statement as PostgreSQL text, over the store's PostgreSQL schema: names in
// lower case; dates are timestamps, so date literals print as timestamps and date
// arithmetic goes through the serial numbers (jet_serial, jet_date); yes/no values
// are booleans, converted where Jet uses them as numbers and numbers where Jet uses
// them as conditions; text compares under the collation jet_text, LIKE without
// case under jet_like; Nulls sort first ascending and last descending; TOP n
// keeps its ties with FETCH FIRST ... WITH TIES. PostgreSQL itself refuses a
// second row of a scalar subquery and a division by zero, as Jet does.

#include "server/jet/Emitter.h"

namespace jxc::jet {

class PgEmitter final : public Emitter {
public:
    QString filtered(const Query &q, const Expr &condition, const QString &filterAlias) const override;
    QString quoteName(const QString &name) const override;

protected:
    QString select(const Select &s) const override;
    QString unionBranch(const Select &s) const override;
    QString number(double v, bool integer) const override;
    QString literal(const Expr &e) const override;
    QString column(const Expr &e) const override;
    QString condition(const Expr &e) const override;
    QString value(const Expr &e, VType t) const override;
    QString binary(const Expr &e) const override;
    QString divide(const Expr &e) const override;
    QString like(const Expr &e) const override;
    QString subquery(const Expr &e) const override;
    QString round(const Expr &e) const override;
    QString call(const Expr &e) const override;
    int precedence(const Expr &e) const override;
    QString expr(const Expr &e) const override;

private:
    QString selectWith(const Select &s, bool ordered) const;
    QString orderKeys(const Select &s) const;
    // An operand of arithmetic: dates as serial numbers, yes/no as 0/1.
    QString numeric(const Expr &e) const;
    QString comparison(const Expr &e) const;
    // The operands of a comparison made comparable: a number beside a date becomes a
    // date, a yes/no beside a number a number, text not read from a column takes the
    // collation of the columns.
    void comparable(const Expr &a, const Expr &b, QString &left, QString &right) const;
};

} // namespace jxc::jet
