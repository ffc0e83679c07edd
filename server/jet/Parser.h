#pragma once
// Recursive-descent parser for the statement forms the client sends. It is the
// server's allow-list: one SELECT (with UNION ALL), TRANSFORM ... PIVOT,
// INSERT ... VALUES, INSERT ... SELECT, UPDATE or DELETE per call; anything
// else is refused with the position of the offending token.

#include "server/jet/Ast.h"

namespace jxc::jet {

std::shared_ptr<Statement> parseStatement(const QString &text);
// A SetFilter condition: one boolean expression.
ExprPtr parseCondition(const QString &text);

} // namespace jxc::jet
