#pragma once
// The syntax tree of the Jet statements the client sends. The parser builds it,
// the binder annotates it (sources, column references, types), the lowering
// passes rewrite it into dialect-neutral nodes, and an emitter prints it.
// Nodes are shared pointers: an inlined select alias and the item it names
// may share one subtree (it is not changed after lowering).

#include "schema/Schema.h"

#include <QString>
#include <memory>
#include <vector>

namespace jxc::jet {

// Value type of an expression as the binder infers it. Null: a bare Null literal.
enum class VType { Null, Text, Integer, Double, Date, YesNo };

struct Expr;
struct Query;
using ExprPtr = std::shared_ptr<Expr>;
using QueryPtr = std::shared_ptr<Query>;

struct Expr {
    enum Kind {
        // As parsed
        NullLit, Number, String, DateLit, BoolLit,
        Name,       // qualifier.text (qualifier may be empty)
        Unary,      // op: "-", "+", "not"
        Binary,     // op: + - * / = <> < > <= >= and or
        Between,    // args: value, low, high; negated
        IsNull,     // args: value; negated ("is not null") -- also the lowering of isnull(x)
        Like,       // args: value, pattern; negated
        InQuery,    // args: value; query; negated
        Subquery,   // query (one column)
        Call,       // op: function name in lower case; args
        CountStar,
        // After binding
        Column,     // qualifier: emitted source alias; text: column name; hidden
        AliasRef,   // index: select item; (replaced by lowering)
        // After lowering
        Case,       // args: when, then, when, then, ... [else] (hasElse)
        Round,      // args: value; index: decimals (val(format(x,'0.00')): Null gives 0)
        Concat,     // args: left, right (text + text)
    };
    Kind kind;
    int pos = 0;           // 1-based character position in the statement text
    QString op;
    QString text;          // String: value; Number: literal text; Name/Column: name
    QString qualifier;
    double number = 0;     // Number, DateLit (serial days), BoolLit (1/0)
    bool integer = false;  // Number written without decimals or exponent
    bool negated = false;
    bool hasElse = false;
    bool hidden = false;   // Column read as '' (EngineOptions::hiddenColumns)
    bool guardSingle = false; // Subquery that may read several rows: more than one is an error
    int index = -1;
    int depth = 1;         // levels of this tree (bounded by the parser)
    std::vector<ExprPtr> args;
    QueryPtr query;

    // Binder results
    VType type = VType::Null;
    schema::Type jetType = schema::Type::Text; // plain column: its declared type
    int width = 0;
    QString table;         // plain table column: its table

    explicit Expr(Kind k, int p = 0) : kind(k), pos(p) {}
};

ExprPtr cloneExpr(const ExprPtr &e); // deep copy of the expression; subqueries are shared

// A column a query produces (also the columns of a derived table).
struct OutColumn {
    QString name;          // canonical spelling; unique within its query
    VType type = VType::Null;
    schema::Type jetType = schema::Type::Text;
    int width = 0;
    QString table;         // plain table column: its table
};

struct SelectItem {
    ExprPtr expr;          // null for * and X.*
    QString alias;
    bool star = false;
    QString starQualifier;
    int pos = 0;
};

struct TableRef {
    QString name;          // table name (empty for a derived table)
    QueryPtr derived;
    QString alias;
    int pos = 0;
};

struct JoinStep {
    bool left = false;     // left [outer] join; else inner join
    TableRef right;
    ExprPtr on;
    int pos = 0;
};

// One comma-separated item of FROM: a table or derived table and its ANSI joins.
struct FromTerm {
    TableRef first;
    std::vector<JoinStep> joins;
};

struct OrderItem {
    ExprPtr expr;
    bool desc = false;
    int position = 0;      // union query: 1-based output column (set by the binder)
};

// A FROM item after binding.
struct Source {
    QString alias;         // what the statement calls it (alias or table name)
    QString sqlAlias;      // emitted name, unique within the statement
    const schema::Table *table = nullptr;
    QueryPtr derived;
    std::vector<OutColumn> columns;
    int pos = 0;
};

struct BoundJoin {
    bool left = false;
    int source = 0;
    ExprPtr on;
};

// The FROM clause after binding: comma-separated join trees.
struct JoinTree {
    int base = 0;
    std::vector<BoundJoin> joins;
};

struct Select {
    int top = -1;
    bool withTies = false;  // lowering: TOP n with ORDER BY keeps the rows tied with the n-th
    bool distinct = false;  // internal (the pivot values of TRANSFORM)
    std::vector<SelectItem> items;
    std::vector<FromTerm> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    std::vector<OrderItem> orderBy; // a single-branch query's ORDER BY lives here

    std::vector<Source> sources;
    std::vector<JoinTree> joinTrees;
    std::vector<OutColumn> outputs;
};

struct Query {
    std::vector<Select> branches;    // joined by UNION ALL
    std::vector<OrderItem> orderBy;  // ORDER BY of a union (by output column)
    std::vector<OutColumn> columns;  // bound: the first branch's names, unified types
};

struct Statement {
    enum Kind { Select, Transform, Insert, Update, Delete };
    Kind kind = Select;
    QueryPtr query;                 // Select, Transform (one branch), Insert ... select

    // Transform
    ExprPtr transformValue;
    ExprPtr pivot;

    // Insert / Update / Delete
    QString table;
    int tablePos = 0;
    std::vector<QString> columns;   // Insert column list, Update targets
    std::vector<int> columnPos;
    std::vector<ExprPtr> values;    // Insert values, Update right-hand sides
    ExprPtr where;

    // Binder results
    const schema::Table *target = nullptr;
};

} // namespace jxc::jet
