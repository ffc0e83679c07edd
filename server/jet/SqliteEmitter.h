#pragma once
// The statement as SQLite text. Dates are serial numbers in the store, so date
// literals print as numbers and date arithmetic stands as written; the store
// supplies jet_round, jet_format and jet_val, the engine jet_single, jet_second_row, jet_divide,
// jet_number and jet_like_text (EngineFunctions.h).

#include "server/jet/Emitter.h"

namespace jxc::jet {

class SqliteEmitter final : public Emitter {
public:
    QString filtered(const Query &q, const Expr &condition, const QString &filterAlias) const override;
    QString quoteName(const QString &name) const override;

protected:
    QString select(const Select &s) const override;
    QString unionBranch(const Select &s) const override;
    QString number(double v, bool integer) const override;
    QString divide(const Expr &e) const override;
    QString like(const Expr &e) const override;
    QString subquery(const Expr &e) const override;
    QString round(const Expr &e) const override;
    QString call(const Expr &e) const override;

private:
    QString guardedSubquery(const Query &q) const;
};

} // namespace jxc::jet
