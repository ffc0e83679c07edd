/*
 * Copies each node, then replaces its args with fresh recursive copies; a null input comes back as
 * null.
 */
#include "server/jet/Ast.h"

namespace jxc::jet {

ExprPtr cloneExpr(const ExprPtr &e)
{
    if (!e)
        return e;
    auto c = std::make_shared<Expr>(*e);
    for (auto &a : c->args)
        a = cloneExpr(a);
    return c;
}

} // namespace jxc::jet
