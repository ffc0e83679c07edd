#pragma once
// Dialect-neutral rewrites of a bound statement, so that an emitter only prints:
//  - a select alias used in the same select list becomes the aliased expression;
//  - iif and switch become CASE, isnull(x) becomes "x is null";
//  - val(format(x, '0.00')) becomes a rounding node (half away from zero, Null gives 0);
//  - + between texts becomes concatenation;
//  - a quoted text compared with (or written into) a number, date or yes/no
//    column is converted to that type ('2024-3-1' reads as a date);
//  - TOP n with ORDER BY keeps the rows tied with the n-th.

#include "server/jet/Ast.h"

namespace jxc::jet {

void lowerStatement(Statement &st);
void lowerCondition(ExprPtr &condition);

} // namespace jxc::jet
