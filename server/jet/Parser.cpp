/*
 * Parses statement text into a Statement tree, or a lone condition, by recursive descent over the
 * lexer's tokens, with one method per grammar level from orExpr down to primary. A Parser holds
 * the token vector and a cursor m_at. peek and next never index past the last token, and every
 * error goes through fail with a token position and never returns. Depth counters are shared
 * across methods: m_nesting for recursion, m_depthSeen for the deepest expression, and
 * m_queryDepth and m_lastQueryDepth for subqueries. query saves these counters on entry and
 * restores them on every exit, so the caller must fold the subquery's depth back into its own
 * tree.
 */
#include "server/jet/Parser.h"

#include "server/jet/Errors.h"
#include "server/jet/Lexer.h"

namespace jxc::jet {

namespace {

// Words that end an expression or a name list; never taken as aliases.
const char *const kReserved[] = {
    "select", "from", "where", "group", "by", "order", "union", "all", "top", "as", "on", "inner",
    "left", "right", "outer", "join", "and", "or", "not", "is", "null", "like", "between", "in",
    "insert", "into", "values", "update", "set", "delete", "transform", "pivot", "true", "false",
    "desc", "asc", "distinct", "having",
};

// One Parser reads one text. The public entry points statement and condition each consume the
// whole token list.
class Parser {
public:
    // The text is tokenized in full up front. With more than kMaxTokens tokens, the error points
    // at the first token past the bound: token index 100000 of a 100001-token text.
    explicit Parser(const QString &text) : m_tokens(tokenize(text))
    {
        if (m_tokens.size() > kMaxTokens)
            fail(m_tokens[kMaxTokens].pos, QStringLiteral("语句太长"), QStringLiteral("Statement too long"));
    }

    // Dispatches on the first token. Only the SELECT branch sets the kind here; the other builders
    // set it themselves. finish then allows at most a trailing semicolon before the end.
    std::shared_ptr<Statement> statement()
    {
        auto st = std::make_shared<Statement>();
        const Token &t = peek();
        if (t.isKeyword("select")) {
            st->kind = Statement::Select;
            st->query = query();
        } else if (t.isKeyword("transform")) {
            transform(*st);
        } else if (t.isKeyword("insert")) {
            insert(*st);
        } else if (t.isKeyword("update")) {
            update(*st);
        } else if (t.isKeyword("delete")) {
            remove(*st);
        } else {
            fail(t.pos,
                 QStringLiteral("不支持的语句 %1：只接受 SELECT、TRANSFORM、INSERT、UPDATE、DELETE").arg(describe(t)),
                 QStringLiteral("Statement not allowed"));
        }
        finish();
        return st;
    }

    // Unlike statement, no finish step follows, so even a trailing semicolon is refused here.
    ExprPtr condition()
    {
        ExprPtr e = expression();
        if (peek().kind != Token::End)
            unexpected();
        return e;
    }

private:
    std::vector<Token> m_tokens;
    // Index of the next token. next may push it past the end; peek still clamps.
    size_t m_at = 0;
    // Count of Nest guards currently alive.
    int m_nesting = 0;
    // Count of query calls currently open, bounded at 16.
    int m_queryDepth = 0;
    int m_depthSeen = 0;      // deepest expression of the query being parsed
    int m_lastQueryDepth = 0; // depth of the query parsed last

    // Bounds the recursion of the parser and of every later pass over the tree: every
    // recursive path (parentheses, calls, subqueries, unary operators) passes a Nest,
    // and trees built by loops (a + b + ...) are bounded by setArgs.
    static constexpr int kMaxDepth = 200;
    // Bounds the memory of one statement's tokens and tree.
    static constexpr size_t kMaxTokens = 100'000;
    // Scope guard: each recursive path holds one for its duration. The destructor gives the level
    // back on every return, so only the current chain of open calls counts toward kMaxDepth.
    struct Nest {
        Parser &p;
        explicit Nest(Parser &parser) : p(parser)
        {
            if (++p.m_nesting > kMaxDepth)
                tooDeep(p.peek().pos);
        }
        ~Nest() { --p.m_nesting; }
    };
    [[noreturn]] static void tooDeep(int pos)
    {
        fail(pos, QStringLiteral("表达式太复杂"), QStringLiteral("Expression too complex"));
    }
    // An expression sits one level above its deepest argument. For a node carrying a subquery
    // (IN), the depth query left in m_lastQueryDepth counts as an argument too. That is why
    // e.query must be set just before this call, with no other query parsed in between. In a + b +
    // c the loop builds ((a + b) + c), one level higher per operator, so a long chain fails past
    // 200 even though the loop never recurses.
    void setArgs(Expr &e, std::vector<ExprPtr> args)
    {
        int depth = e.query ? m_lastQueryDepth : 0;
        for (const ExprPtr &a : args)
            depth = std::max(depth, a->depth);
        setDepth(e, depth + 1);
        e.args = std::move(args);
    }
    // Raising m_depthSeen lets the enclosing query learn the depth of its deepest expression when
    // it closes.
    void setDepth(Expr &e, int depth)
    {
        e.depth = depth;
        if (e.depth > kMaxDepth)
            tooDeep(e.pos);
        m_depthSeen = std::max(m_depthSeen, depth);
    }

    const Token &peek(size_t ahead = 0) const
    {
        return m_tokens[std::min(m_at + ahead, m_tokens.size() - 1)];
    }
    // m_at is incremented even at the end; primary relies on this when it steps back with --m_at.
    const Token &next() { return m_tokens[std::min(m_at++, m_tokens.size() - 1)]; }
    bool acceptKeyword(const char *w)
    {
        if (!peek().isKeyword(w))
            return false;
        ++m_at;
        return true;
    }
    bool acceptSymbol(const char *s)
    {
        if (!peek().isSymbol(s))
            return false;
        ++m_at;
        return true;
    }
    // Used only in the Chinese messages. It names the end of input, and re-adds the quotes and #
    // marks the lexer stripped from strings and dates.
    static QString describe(const Token &t)
    {
        switch (t.kind) {
        case Token::End: return QStringLiteral("语句结尾");
        case Token::String: return QLatin1Char('\'') + t.text + QLatin1Char('\'');
        case Token::Date: return QLatin1Char('#') + t.text + QLatin1Char('#');
        default: return t.text;
        }
    }
    [[noreturn]] void unexpected() const
    {
        const Token &t = peek();
        fail(t.pos, QStringLiteral("语法错误：意外的 %1").arg(describe(t)),
             QStringLiteral("Syntax error near '%1'").arg(t.kind == Token::End ? QStringLiteral("end") : t.text));
    }
    void expectKeyword(const char *w)
    {
        if (!acceptKeyword(w))
            fail(peek().pos, QStringLiteral("语法错误：此处应为 %1，而不是 %2").arg(QString::fromLatin1(w).toUpper(), describe(peek())),
                 QStringLiteral("Syntax error: expected %1").arg(QString::fromLatin1(w).toUpper()));
    }
    void expectSymbol(const char *s)
    {
        if (!acceptSymbol(s))
            fail(peek().pos, QStringLiteral("语法错误：此处应为 %1，而不是 %2").arg(QLatin1StringView(s), describe(peek())),
                 QStringLiteral("Syntax error: expected '%1'").arg(QLatin1StringView(s)));
    }
    static bool isReserved(const Token &t)
    {
        if (t.kind != Token::Identifier)
            return false;
        for (const char *w : kReserved)
            if (t.isKeyword(w))
                return true;
        return false;
    }
    // what is the noun shown in the Chinese message. A reserved word such as FROM where a table
    // name is expected fails here instead of being taken as a name.
    QString name(const char *what)
    {
        const Token &t = peek();
        if (t.kind != Token::Identifier || isReserved(t))
            fail(t.pos, QStringLiteral("语法错误：此处应为%1，而不是 %2").arg(QString::fromUtf8(what), describe(t)),
                 QStringLiteral("Syntax error: name expected"));
        ++m_at;
        return t.text;
    }
    void finish()
    {
        if (acceptSymbol(";") && peek().kind == Token::End)
            return;
        const Token &t = peek();
        if (t.kind == Token::End)
            return;
        if (t.isKeyword("select") || t.isKeyword("insert") || t.isKeyword("update") || t.isKeyword("delete")
            || t.isKeyword("create") || t.isKeyword("drop") || t.isKeyword("alter") || t.isKeyword("pragma")
            || t.isKeyword("attach") || t.isKeyword("transform") || m_tokens[m_at - 1].isSymbol(";"))
            fail(t.pos, QStringLiteral("每次只能执行一条语句"), QStringLiteral("Only one statement per call"));
        unexpected();
    }

    // ---- queries
    // A subquery counts with its deepest expression, so that a tree's depth bounds the
    // recursion through the subqueries below it too; the depth is left in m_lastQueryDepth.
    QueryPtr query()
    {
        // Report queries nest four levels deep; far more is refused.
        Nest nest(*this);
        // This bound on nested queries holds even while the Nest bound is far off.
        if (++m_queryDepth > 16)
            tooDeep(peek().pos);
        // The enclosing query's deepest depth is set aside so this query's depth is measured from
        // zero.
        const int outerSeen = m_depthSeen;
        m_depthSeen = 0;
        // The destructor runs on normal return and on failure alike. If the deepest expression
        // here had depth 3, it leaves m_lastQueryDepth at 4 and restores the outer m_depthSeen.
        struct Leave {
            Parser &p;
            int outerSeen;
            ~Leave()
            {
                --p.m_queryDepth;
                p.m_lastQueryDepth = p.m_depthSeen + 1;
                p.m_depthSeen = outerSeen;
            }
        } leave{*this, outerSeen};
        auto q = std::make_shared<Query>();
        q->branches.push_back(select());
        while (peek().isKeyword("union")) {
            const int pos = next().pos;
            // UNION must be followed by ALL; the error points at the UNION word.
            if (!acceptKeyword("all"))
                fail(pos, QStringLiteral("只支持 UNION ALL"), QStringLiteral("Only UNION ALL is supported"));
            q->branches.push_back(select());
        }
        // With one branch the trailing ORDER BY belongs to that select; after UNION ALL it orders
        // the whole union.
        if (peek().isKeyword("order")) {
            auto order = orderBy();
            if (q->branches.size() == 1)
                q->branches.front().orderBy = std::move(order);
            else
                q->orderBy = std::move(order);
        }
        return q;
    }

    Select select()
    {
        expectKeyword("select");
        Select s;
        if (peek().isKeyword("distinct"))
            fail(peek().pos, QStringLiteral("不支持 DISTINCT"), QStringLiteral("DISTINCT is not supported"));
        if (acceptKeyword("top")) {
            const Token &n = next();
            // The count must be a non-negative integer literal. "TOP -1" fails too, since the
            // minus is a separate symbol token, and the token is consumed even when it is refused.
            if (n.kind != Token::Number || !n.integer || n.value < 0)
                fail(n.pos, QStringLiteral("TOP 后应为整数"), QStringLiteral("TOP needs an integer"));
            s.top = int(n.value);
        }
        do {
            s.items.push_back(selectItem());
        } while (acceptSymbol(","));
        if (acceptKeyword("from")) {
            do {
                s.from.push_back(fromTerm());
            } while (acceptSymbol(","));
        }
        if (acceptKeyword("where"))
            s.where = expression();
        if (acceptKeyword("group")) {
            expectKeyword("by");
            do {
                s.groupBy.push_back(expression());
            } while (acceptSymbol(","));
        }
        if (peek().isKeyword("having"))
            fail(peek().pos, QStringLiteral("不支持 HAVING"), QStringLiteral("HAVING is not supported"));
        return s;
    }

    // ASC is consumed only to be skipped; without DESC the key stays ascending.
    std::vector<OrderItem> orderBy()
    {
        expectKeyword("order");
        expectKeyword("by");
        std::vector<OrderItem> items;
        do {
            OrderItem o;
            o.expr = expression();
            if (acceptKeyword("desc"))
                o.desc = true;
            else
                acceptKeyword("asc");
            items.push_back(std::move(o));
        } while (acceptSymbol(","));
        return items;
    }

    // Without AS, a bare non-reserved identifier after the expression becomes the alias: "select a
    // b" names the column b. In "select a from t", FROM is reserved, so no alias is taken.
    SelectItem selectItem()
    {
        SelectItem item;
        item.pos = peek().pos;
        if (acceptSymbol("*")) {
            item.star = true;
            return item;
        }
        // Three tokens of lookahead tell "q.*" from a qualified column "q.x".
        if (peek().kind == Token::Identifier && peek(1).isSymbol(".") && peek(2).isSymbol("*")) {
            item.star = true;
            item.starQualifier = next().text;
            // Skips the "." and "*" that peek already matched.
            m_at += 2;
            return item;
        }
        item.expr = expression();
        if (acceptKeyword("as"))
            item.alias = name("别名");
        else if (peek().kind == Token::Identifier && !isReserved(peek()))
            item.alias = next().text;
        return item;
    }

    TableRef tableRef()
    {
        TableRef r;
        r.pos = peek().pos;
        // A parenthesis here must open a subquery. Its depth plus one is checked and folded into
        // m_depthSeen by hand, since query restored the outer count and the derived table builds
        // no Expr that setDepth would see.
        if (acceptSymbol("(")) {
            Nest nest(*this);
            if (!peek().isKeyword("select"))
                unexpected();
            r.derived = query();
            if (m_lastQueryDepth + 1 > kMaxDepth)
                tooDeep(r.pos);
            m_depthSeen = std::max(m_depthSeen, m_lastQueryDepth + 1);
            expectSymbol(")");
        } else {
            r.name = name("表名");
        }
        if (acceptKeyword("as"))
            r.alias = name("别名");
        else if (peek().kind == Token::Identifier && !isReserved(peek()))
            r.alias = next().text;
        return r;
    }

    // Accepts INNER JOIN, LEFT [OUTER] JOIN and a bare JOIN, each needing ON. RIGHT is reserved,
    // so it ends the term rather than becoming an alias.
    FromTerm fromTerm()
    {
        FromTerm term;
        term.first = tableRef();
        for (;;) {
            JoinStep j;
            j.pos = peek().pos;
            if (acceptKeyword("inner")) {
                expectKeyword("join");
            } else if (acceptKeyword("left")) {
                acceptKeyword("outer");
                expectKeyword("join");
                j.left = true;
            } else if (acceptKeyword("join")) {
            } else {
                break;
            }
            j.right = tableRef();
            expectKeyword("on");
            j.on = expression();
            term.joins.push_back(std::move(j));
        }
        return term;
    }

    // ---- statements
    void transform(Statement &st)
    {
        expectKeyword("transform");
        st.kind = Statement::Transform;
        st.transformValue = expression();
        auto q = std::make_shared<Query>();
        q->branches.push_back(select());
        if (peek().isKeyword("order"))
            q->branches.front().orderBy = orderBy();
        expectKeyword("pivot");
        st.pivot = expression();
        st.query = q;
    }

    // columnPos and columns grow in step. VALUES takes exactly one parenthesised row; otherwise a
    // full query must start at SELECT.
    void insert(Statement &st)
    {
        expectKeyword("insert");
        expectKeyword("into");
        st.kind = Statement::Insert;
        st.tablePos = peek().pos;
        st.table = name("表名");
        if (acceptSymbol("(")) {
            do {
                st.columnPos.push_back(peek().pos);
                st.columns.push_back(name("字段名"));
            } while (acceptSymbol(","));
            expectSymbol(")");
        }
        if (acceptKeyword("values")) {
            expectSymbol("(");
            do {
                st.values.push_back(expression());
            } while (acceptSymbol(","));
            expectSymbol(")");
        } else if (peek().isKeyword("select")) {
            st.query = query();
        } else {
            unexpected();
        }
    }

    void update(Statement &st)
    {
        expectKeyword("update");
        st.kind = Statement::Update;
        st.tablePos = peek().pos;
        st.table = name("表名");
        expectKeyword("set");
        do {
            st.columnPos.push_back(peek().pos);
            QString column = name("字段名");
            // In "set T.col", the qualifier is dropped: column and position are replaced by the
            // name after the dot.
            if (acceptSymbol(".")) { // set T.col = ...
                st.columnPos.back() = peek().pos;
                column = name("字段名");
            }
            st.columns.push_back(column);
            expectSymbol("=");
            st.values.push_back(expression());
        } while (acceptSymbol(","));
        if (acceptKeyword("where"))
            st.where = expression();
    }

    void remove(Statement &st)
    {
        expectKeyword("delete");
        st.kind = Statement::Delete;
        // Accepts both "delete * from" and "delete from".
        acceptSymbol("*");
        expectKeyword("from");
        st.tablePos = peek().pos;
        st.table = name("表名");
        if (acceptKeyword("where"))
            st.where = expression();
    }

    // ---- expressions, lowest precedence first
    ExprPtr expression() { return orExpr(); }

    ExprPtr binary(const Token &t, const char *op, ExprPtr l, ExprPtr r)
    {
        auto e = std::make_shared<Expr>(Expr::Binary, t.pos);
        e->op = QLatin1StringView(op);
        setArgs(*e, {std::move(l), std::move(r)});
        return e;
    }

    // Each level loops, so operators of one level associate to the left: a - b - c is (a - b) - c.
    ExprPtr orExpr()
    {
        ExprPtr l = andExpr();
        while (peek().isKeyword("or")) {
            const Token &t = next();
            l = binary(t, "or", l, andExpr());
        }
        return l;
    }

    ExprPtr andExpr()
    {
        ExprPtr l = notExpr();
        while (peek().isKeyword("and")) {
            const Token &t = next();
            l = binary(t, "and", l, notExpr());
        }
        return l;
    }

    ExprPtr notExpr()
    {
        // NOT is right-recursive ("not not x"), so it holds a Nest.
        if (peek().isKeyword("not")) {
            auto e = std::make_shared<Expr>(Expr::Unary, next().pos);
            e->op = QStringLiteral("not");
            Nest nest(*this);
            setArgs(*e, {notExpr()});
            return e;
        }
        return comparison();
    }

    // The loop allows chains such as a = b = c, parsed as (a = b) = c. The Token references held
    // below stay valid because m_tokens never changes after construction.
    ExprPtr comparison()
    {
        ExprPtr l = additive();
        for (;;) {
            const Token &t = peek();
            static const char *const ops[] = {"=", "<>", "<", ">", "<=", ">="};
            bool matched = false;
            for (const char *op : ops) {
                if (t.isSymbol(op)) {
                    ++m_at;
                    l = binary(t, op, l, additive());
                    matched = true;
                    break;
                }
            }
            if (matched)
                continue;
            if (t.isKeyword("is")) {
                ++m_at;
                auto e = std::make_shared<Expr>(Expr::IsNull, t.pos);
                e->negated = acceptKeyword("not");
                expectKeyword("null");
                setArgs(*e, {l});
                l = e;
                continue;
            }
            bool negated = false;
            // NOT is taken here only before LIKE, BETWEEN or IN. Otherwise the loop ends and the
            // caller reports the stray NOT.
            if (t.isKeyword("not") && (peek(1).isKeyword("like") || peek(1).isKeyword("between") || peek(1).isKeyword("in"))) {
                negated = true;
                ++m_at;
            }
            // Read after any NOT, so the node's position is that of LIKE, BETWEEN or IN.
            const Token &k = peek();
            if (acceptKeyword("like")) {
                auto e = std::make_shared<Expr>(Expr::Like, k.pos);
                e->negated = negated;
                setArgs(*e, {l, additive()});
                l = e;
            } else if (acceptKeyword("between")) {
                auto e = std::make_shared<Expr>(Expr::Between, k.pos);
                e->negated = negated;
                ExprPtr low = additive();
                // The bounds are additive expressions, so in "x between 1 and 2 and y" this AND
                // belongs to BETWEEN and the second one to andExpr.
                expectKeyword("and");
                setArgs(*e, {l, low, additive()});
                l = e;
            } else if (acceptKeyword("in")) {
                auto e = std::make_shared<Expr>(Expr::InQuery, k.pos);
                e->negated = negated;
                expectSymbol("(");
                if (!peek().isKeyword("select"))
                    fail(peek().pos, QStringLiteral("IN 只支持子查询"), QStringLiteral("IN needs a subquery"));
                // The subquery is stored before setArgs, which adds its depth from
                // m_lastQueryDepth.
                e->query = query();
                expectSymbol(")");
                setArgs(*e, {l});
                l = e;
            } else {
                return l;
            }
        }
    }

    ExprPtr additive()
    {
        ExprPtr l = multiplicative();
        for (;;) {
            const Token &t = peek();
            if (t.isSymbol("+") || t.isSymbol("-")) {
                ++m_at;
                l = binary(t, t.isSymbol("+") ? "+" : "-", l, multiplicative());
            } else {
                return l;
            }
        }
    }

    ExprPtr multiplicative()
    {
        ExprPtr l = unary();
        for (;;) {
            const Token &t = peek();
            if (t.isSymbol("*") || t.isSymbol("/")) {
                ++m_at;
                l = binary(t, t.isSymbol("*") ? "*" : "/", l, unary());
            } else {
                return l;
            }
        }
    }

    ExprPtr unary()
    {
        const Token &t = peek();
        // A sign is right-recursive ("- - 1"), so it holds a Nest; op keeps the token text "-" or
        // "+".
        if (t.isSymbol("-") || t.isSymbol("+")) {
            ++m_at;
            auto e = std::make_shared<Expr>(Expr::Unary, t.pos);
            e->op = t.text;
            Nest nest(*this);
            setArgs(*e, {unary()});
            return e;
        }
        return primary();
    }

    ExprPtr primary()
    {
        const Token &t = next();
        switch (t.kind) {
        case Token::Number: {
            auto e = std::make_shared<Expr>(Expr::Number, t.pos);
            e->text = t.text;
            e->number = t.value;
            e->integer = t.integer;
            return e;
        }
        case Token::String: {
            auto e = std::make_shared<Expr>(Expr::String, t.pos);
            e->text = t.text;
            return e;
        }
        case Token::Date: {
            auto e = std::make_shared<Expr>(Expr::DateLit, t.pos);
            e->text = t.text;
            e->number = t.value;
            return e;
        }
        case Token::Symbol:
            // Plain parentheses make no node: the inner expression keeps its own depth, and the
            // Nest bounds the recursion.
            if (t.isSymbol("(")) {
                Nest nest(*this);
                if (peek().isKeyword("select")) {
                    auto e = std::make_shared<Expr>(Expr::Subquery, t.pos);
                    e->query = query();
                    // A subquery's node lies one level above the query's own depth, which also
                    // feeds m_depthSeen.
                    setDepth(*e, m_lastQueryDepth + 1);
                    expectSymbol(")");
                    return e;
                }
                ExprPtr e = expression();
                expectSymbol(")");
                return e;
            }
            break;
        case Token::Identifier: {
            if (t.isKeyword("null"))
                return std::make_shared<Expr>(Expr::NullLit, t.pos);
            if (t.isKeyword("true") || t.isKeyword("false")) {
                auto e = std::make_shared<Expr>(Expr::BoolLit, t.pos);
                e->number = t.isKeyword("true") ? 1 : 0;
                return e;
            }
            if (isReserved(t))
                break;
            if (acceptSymbol("(")) {
                // Function names are lowercased, so later passes match them in lower case only.
                const QString fn = t.text.toLower();
                if (fn == QLatin1String("count") && acceptSymbol("*")) {
                    expectSymbol(")");
                    return std::make_shared<Expr>(Expr::CountStar, t.pos);
                }
                auto e = std::make_shared<Expr>(Expr::Call, t.pos);
                e->op = fn;
                Nest nest(*this);
                // An empty argument list skips setArgs, leaving args empty and the depth as
                // constructed.
                if (!acceptSymbol(")")) {
                    std::vector<ExprPtr> args;
                    do {
                        args.push_back(expression());
                    } while (acceptSymbol(","));
                    expectSymbol(")");
                    setArgs(*e, std::move(args));
                }
                return e;
            }
            auto e = std::make_shared<Expr>(Expr::Name, t.pos);
            if (acceptSymbol(".")) {
                e->qualifier = t.text;
                e->text = name("字段名");
            } else {
                e->text = t.text;
            }
            return e;
        }
        default:
            break;
        }
        // Steps back onto the token just read, so the error names it instead of the one after it.
        --m_at;
        unexpected();
    }
};

} // namespace

// A fresh Parser per call: no state carries over between statements.
std::shared_ptr<Statement> parseStatement(const QString &text)
{
    return Parser(text).statement();
}

ExprPtr parseCondition(const QString &text)
{
    return Parser(text).condition();
}

} // namespace jxc::jet
