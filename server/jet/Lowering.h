#pragma once
// Dialect-neutral rewrites of a bound statement, so that an emitter only prints:
//  - a select alias used in the same select list becomes the aliased expression;
//  - iif and switch become CASE, isnull(x) becomes "x is null";
//  - val(format(x, '0.00')) becomes a rounding node (half away from zero, Null gives 0);
//  - + between texts becomes concatenation;
//  - a quoted text compared with (or written into) a number, date or yes/no
//    column is converted to that type ('2024-3-1' reads as a date);
//  - TOP n with ORDER BY keeps the rows tied with the n-th;
//  - a scalar subquery that could read several rows is marked for a guard
//    (more than one row is an error, as in Jet);
//  - a text operand of arithmetic converts to a number ('12' + 1 is 13; 'a' + 1
//    is "Data type mismatch"), a number or date under LIKE to the text Jet shows;
//  - columns of derived tables that nothing reads are dropped.

#include "server/jet/Ast.h"

namespace jxc::jet {

void lowerStatement(Statement &st);
void lowerCondition(ExprPtr &condition);

} // namespace jxc::jet
