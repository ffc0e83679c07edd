#pragma once
// TRANSFORM ... PIVOT runs in two phases: first the distinct pivot values in
// ascending order, then one query with a column per value. A cell without
// source rows is Null (the transform expression is not evaluated for it).

#include "server/jet/Ast.h"

namespace jxc::jet {

struct PivotValue {
    ExprPtr literal;   // the value as a typed literal (NullLit for Null)
    QString title;     // the column's name: the value's text
};

// Phase 1: "select distinct <pivot> ... order by <pivot>" over the same FROM and WHERE.
QueryPtr pivotValuesQuery(const Statement &transform);
// Phase 2: the row headings followed by one column per pivot value.
QueryPtr crosstabQuery(const Statement &transform, const std::vector<PivotValue> &values);

} // namespace jxc::jet
