/*
 * Prints a lowered tree as PostgreSQL SQL by overriding parts of the generic Emitter. Each node's
 * VType decides the conversions: numeric turns dates and yes/no into numbers, value converts to a
 * wanted type, condition yields a boolean, and comparable makes both sides of a comparison agree.
 * The printed SQL calls SQL functions by name (jet_number, jet_date, jet_serial, jet_round and
 * others) and the collations jet_text and jet_like. Text not read straight from a table column is
 * given the jet_text collation wherever it is compared or ordered. filtered wraps a query in an
 * outer select that applies a condition and carries the order outward.
 */
#include "server/jet/PgEmitter.h"

#include "server/jet/DateSerial.h"

#include <QStringList>
#include <cmath>

namespace jxc::jet {

namespace {

bool isNumber(VType t) { return t == VType::Integer || t == VType::Double; }

// Text read from a table's column carries the columns' collation; other text
// (literals, expressions, columns a derived table computed) is given it.
bool collated(const Expr &e)
{
    return e.kind == Expr::Column && !e.table.isEmpty() && !e.hidden;
}

const QString kCollate = QStringLiteral(" collate jet_text");

QString parenthesised(const QString &s) { return QLatin1Char('(') + s + QLatin1Char(')'); }

} // namespace

// Lowercases, then doubles inner quotes: My"Col becomes "my""col".
QString PgEmitter::quoteName(const QString &name) const
{
    if (name.isEmpty()) // the column of an empty pivot value: PostgreSQL names are never empty
        return QStringLiteral("\"__empty__\"");
    QString n = name.toLower();
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString PgEmitter::number(double v, bool integer) const
{
    QString s;
    if (integer && std::fabs(v) < 9.0e15) {
        s = QString::number(qint64(v));
    } else if (!std::isfinite(v)) {
        return std::isnan(v) ? QStringLiteral("'NaN'::float8") : v > 0 ? QStringLiteral("'Infinity'::float8")
                                                                       : QStringLiteral("'-Infinity'::float8");
    } else {
        // A Double, as Jet types the literal (PostgreSQL would make it numeric).
        s = QString::number(v, 'g', 17) + QLatin1String("::float8");
    }
    // A minus never follows another minus: "--" would start a comment.
    return v < 0 ? parenthesised(s) : s;
}

QString PgEmitter::literal(const Expr &e) const
{
    switch (e.kind) {
    case Expr::DateLit: {
        const QDateTime dt = dateTimeFromSerial(e.number);
        // Milliseconds are printed only when nonzero.
        const QString format = dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz") : QStringLiteral("yyyy-MM-dd HH:mm:ss");
        return QLatin1String("timestamp '") + dt.toString(format) + QLatin1Char('\'');
    }
    case Expr::BoolLit: return e.number != 0 ? QStringLiteral("true") : QStringLiteral("false");
    case Expr::Number: // a pivot value of a yes/no column
        if (e.type == VType::YesNo)
            return e.number != 0 ? QStringLiteral("true") : QStringLiteral("false");
        return Emitter::literal(e);
    default: return Emitter::literal(e);
    }
}

// A hidden column prints as the empty text ''. Otherwise the qualifier is lowercased bare and the
// name quoted: T and Name give t."name".
QString PgEmitter::column(const Expr &e) const
{
    return e.hidden ? QStringLiteral("''") : e.qualifier.toLower() + QLatin1Char('.') + quoteName(e.text);
}

int PgEmitter::precedence(const Expr &e) const
{
    if (e.kind == Expr::Concat)
        return 5; // || binds looser than + and - in PostgreSQL, tighter than comparisons
    return Emitter::precedence(e);
}

QString PgEmitter::expr(const Expr &e) const
{
    // A sign applies to the numeric form of its operand, so a date operand goes through jet_serial
    // first.
    if (e.kind == Expr::Unary && e.op != QLatin1String("not"))
        return QLatin1Char('(') + e.op + QLatin1Char(' ') + parenthesised(numeric(*e.args[0])) + QLatin1Char(')');
    if (e.kind == Expr::Between) {
        // Each bound is converted against the value separately. Only the value's conversion made
        // against the low bound is printed; the one made against the high bound lands in sameValue
        // and is not used. Because value is already written, comparable only replaces it when a
        // conversion applies.
        QString value = expr(*e.args[0]), low = expr(*e.args[1]), high = expr(*e.args[2]);
        QString sameValue = value; // converted alike by both bounds
        comparable(*e.args[0], *e.args[1], value, low);
        comparable(*e.args[0], *e.args[2], sameValue, high);
        return QLatin1Char('(') + parenthesised(value) + (e.negated ? QLatin1String(" not") : QLatin1String(""))
               + QLatin1String(" between ") + low + QLatin1String(" and ") + high + QLatin1Char(')');
    }
    return Emitter::expr(e);
}

// Boolean context: yes/no and null print as they are; text is read as a number by jet_number. Any
// other type is compared with 0, so an integer column n gives ((t."n") <> 0).
QString PgEmitter::condition(const Expr &e) const
{
    switch (e.type) {
    case VType::YesNo:
    case VType::Null: return expr(e);
    case VType::Text: return QLatin1String("(jet_number(") + expr(e) + QLatin1String(") <> 0)");
    default: return QLatin1String("((") + numeric(e) + QLatin1String(") <> 0)");
    }
}

QString PgEmitter::numeric(const Expr &e) const
{
    switch (e.type) {
    case VType::Date: return QLatin1String("jet_serial(") + expr(e) + QLatin1Char(')');
    // The PostgreSQL boolean-to-integer cast gives 1 for true and 0 for false.
    case VType::YesNo: return QLatin1Char('(') + operand(e) + QLatin1String(")::integer");
    default: return expr(e);
    }
}

// Unchanged when the types already match or either side is Null. Otherwise text to a number gives
// jet_number(x), a date to text gives jet_like_text(x), and an integer to text gives (x)::text.
QString PgEmitter::value(const Expr &e, VType t) const
{
    if (t == e.type || t == VType::Null || e.type == VType::Null)
        return expr(e);
    switch (t) {
    case VType::YesNo: return parenthesised(condition(e));
    case VType::Integer:
    case VType::Double:
        return e.type == VType::Text ? QLatin1String("jet_number(") + expr(e) + QLatin1Char(')') : numeric(e);
    case VType::Date:
        return isNumber(e.type) || e.type == VType::YesNo ? QLatin1String("jet_date(") + numeric(e) + QLatin1Char(')')
                                                          : expr(e);
    case VType::Text:
        if (e.type == VType::Date)
            return QLatin1String("jet_like_text(") + expr(e) + QLatin1Char(')');
        if (e.type == VType::Double)
            return QLatin1String("jet_like_text((") + expr(e) + QLatin1String(")::float8)");
        return QLatin1Char('(') + operand(e) + QLatin1String(")::text");
    case VType::Null: break;
    }
    return expr(e);
}

void PgEmitter::comparable(const Expr &a, const Expr &b, QString &left, QString &right) const
{
    // A side is written once: a null string is emitted here, and only when its
    // conversion does not write it anyway (writing a side twice per level made
    // chained comparisons take exponential time).
    const auto plainLeft = [&]() -> const QString & {
        if (left.isNull())
            left = expr(a);
        return left;
    };
    const auto plainRight = [&]() -> const QString & {
        if (right.isNull())
            right = expr(b);
        return right;
    };
    // The first matching case wins. Against a number, a date side takes jet_date of the number,
    // yes/no turns numeric, and a non-literal text side goes through jet_number, while a quoted
    // literal is left as it is. Failing those, text compared with anything but a date gets
    // jet_text on the left when neither side is table text: 'a' = 'b' prints ('a') collate
    // jet_text = 'b'.
    const VType x = a.type, y = b.type;
    if (x == VType::Date && (isNumber(y) || y == VType::YesNo))
        right = QLatin1String("jet_date(") + numeric(b) + QLatin1Char(')');
    else if (y == VType::Date && (isNumber(x) || x == VType::YesNo))
        left = QLatin1String("jet_date(") + numeric(a) + QLatin1Char(')');
    else if (x == VType::YesNo && isNumber(y))
        left = numeric(a);
    else if (y == VType::YesNo && isNumber(x))
        right = numeric(b);
    else if (x == VType::Text && isNumber(y) && a.kind != Expr::String)
        left = QLatin1String("jet_number(") + plainLeft() + QLatin1Char(')');
    else if (y == VType::Text && isNumber(x) && b.kind != Expr::String)
        right = QLatin1String("jet_number(") + plainRight() + QLatin1Char(')');
    else if (x == VType::Text && y != VType::Date && !collated(a) && !collated(b))
        left = parenthesised(plainLeft()) + kCollate;
    // Writes whichever side no branch wrote.
    plainLeft();
    plainRight();
}

QString PgEmitter::comparison(const Expr &e) const
{
    QString left, right;
    comparable(*e.args[0], *e.args[1], left, right);
    return infix(e, left, e.op, right);
}

QString PgEmitter::binary(const Expr &e) const
{
    // Concatenation, AND, OR and division print through the base emitter. Any other operator that
    // is not + - * is a comparison.
    if (e.kind == Expr::Concat || e.op == QLatin1String("and") || e.op == QLatin1String("or")
        || e.op == QLatin1String("/"))
        return Emitter::binary(e);
    const bool arithmetic = e.op == QLatin1String("+") || e.op == QLatin1String("-") || e.op == QLatin1String("*");
    if (!arithmetic)
        return comparison(e);
    // Integers compute in 64 bits, as in the SQLite file.
    auto term = [&](const Expr &a) {
        // A non-literal integer operand is cast to int8, so a + 1 on an integer column prints as
        // (t."a")::int8 + 1.
        return a.type == VType::Integer && a.kind != Expr::Number ? QLatin1Char('(') + operand(a) + QLatin1String(")::int8")
                                                                   : numeric(a);
    };
    const QString text = infix(e, term(*e.args[0]), e.op, term(*e.args[1]));
    // A date moved by a number of days is a date again.
    return e.type == VType::Date ? QLatin1String("jet_date(") + text + QLatin1Char(')') : text;
}

// Always a floating division; PostgreSQL refuses a division by zero itself.
QString PgEmitter::divide(const Expr &e) const
{
    // Casting the dividend makes 7 / 2 give 3.5, not 3.
    return infix(e, QLatin1Char('(') + numeric(*e.args[0]) + QLatin1String(")::float8"), QStringLiteral("/"),
                 numeric(*e.args[1]));
}

QString PgEmitter::like(const Expr &e) const
{
    const QString no = e.negated ? QLatin1String(" not") : QLatin1String("");
    // ILIKE makes the match case-insensitive. ESCAPE '' turns off PostgreSQL's backslash escape,
    // so a backslash in the pattern matches itself.
    return QLatin1Char('(') + operand(*e.args[0]) + QLatin1String(" collate jet_like") + no + QLatin1String(" ilike ")
           + expr(*e.args[1]) + QLatin1String(" escape '')");
}

QString PgEmitter::subquery(const Expr &e) const
{
    return parenthesised(query(*e.query));
}

QString PgEmitter::round(const Expr &e) const
{
    // e.index is passed as jet_round's second argument.
    return QLatin1String("jet_round(") + numeric(*e.args[0]) + QLatin1String(", ") + QString::number(e.index)
           + QLatin1Char(')');
}

QString PgEmitter::call(const Expr &e) const
{
    const QString &f = e.op;
    const Expr &first = *e.args.front();
    if (f == QLatin1String("format"))
        return QLatin1String("jet_format(") + numeric(first) + QLatin1String(", ") + expr(*e.args[1]) + QLatin1Char(')');
    // Text or null goes through jet_val. Any other type is only made numeric and cast to float8.
    if (f == QLatin1String("val"))
        return first.type == VType::Text || first.type == VType::Null
                   ? QString(QLatin1String("jet_val(") + expr(first) + QLatin1Char(')'))
                   : QString(QLatin1String("(") + numeric(first) + QLatin1String(")::float8"));
    if (f == QLatin1String("month"))
        return QLatin1String("extract(month from ") + value(first, VType::Date) + QLatin1String(")::integer");
    if (f == QLatin1String("jet_like_text"))
        return value(first, VType::Text);
    // Yes/no arguments are made numeric first, so sum counts trues as 1 each.
    if (f == QLatin1String("sum") || f == QLatin1String("avg") || f == QLatin1String("max") || f == QLatin1String("min"))
        return f + QLatin1Char('(') + (first.type == VType::YesNo ? numeric(first) : expr(first)) + QLatin1Char(')');
    return f + QLatin1Char('(') + arguments(e) + QLatin1Char(')');
}

// ---------------------------------------------------------------- queries

QString PgEmitter::orderKeys(const Select &s) const
{
    QStringList keys;
    for (const OrderItem &o : s.orderBy) {
        QString key = expr(*o.expr);
        // Under DISTINCT a key must be an item as it stands.
        if (o.expr->type == VType::Text && !collated(*o.expr) && !s.distinct)
            key = parenthesised(key) + kCollate;
        // Nulls come first ascending and last descending, so they sort as the lowest value either
        // way.
        keys << key + (o.desc ? QLatin1String(" desc nulls last") : QLatin1String(" nulls first"));
    }
    return keys.join(QLatin1String(", "));
}

QString PgEmitter::selectWith(const Select &s, bool ordered) const
{
    QString sql = core(s, {});
    if (ordered && !s.orderBy.empty())
        sql += QLatin1String(" order by ") + orderKeys(s);
    if (s.top >= 0)
        sql += s.withTies ? QStringLiteral(" fetch first %1 rows with ties").arg(s.top)
                          : QStringLiteral(" limit %1").arg(s.top);
    return sql;
}

QString PgEmitter::select(const Select &s) const
{
    return selectWith(s, true);
}

QString PgEmitter::unionBranch(const Select &s) const
{
    // The parentheses keep each branch's own ORDER BY and LIMIT inside that branch.
    return parenthesised(select(s));
}

QString PgEmitter::filtered(const Query &q, const Expr &condition, const QString &filterAlias) const
{
    const QString f = filterAlias.toLower();
    QStringList cols, outerKeys;
    // The outer select lists only the query's own columns, so added order-key columns are never
    // returned.
    for (const OutColumn &c : q.columns)
        cols << f + QLatin1Char('.') + quoteName(c.name);
    QString inner;
    if (q.branches.size() == 1 && !q.branches.front().orderBy.empty() && !q.branches.front().distinct) {
        // The query's order keys travel as columns of their own and order the filtered
        // rows outside; without TOP the inner query is left unordered, so that
        // PostgreSQL can merge it into the outer one and read an index in that order.
        Select s = q.branches.front();
        // Each order key becomes an extra item named __k0, __k1 and so on, typed like its
        // expression, and the outer query orders by those names.
        for (size_t i = 0; i < s.orderBy.size(); ++i) {
            const OrderItem &o = s.orderBy[i];
            const QString key = QStringLiteral("__k%1").arg(i);
            SelectItem item;
            item.expr = o.expr;
            s.items.push_back(item);
            OutColumn c;
            c.name = key;
            c.type = o.expr->type;
            s.outputs.push_back(c);
            QString outer = f + QLatin1Char('.') + quoteName(key);
            if (c.type == VType::Text && !collated(*o.expr))
                outer += kCollate;
            outerKeys << outer + (o.desc ? QLatin1String(" desc nulls last") : QLatin1String(" nulls first"));
        }
        // The inner query is ordered only under TOP, where the order decides which rows are kept.
        inner = selectWith(s, s.top >= 0);
    } else {
        inner = query(q);
        for (const OrderItem &o : q.orderBy)
            outerKeys << f + QLatin1Char('.') + quoteName(q.columns[size_t(o.position - 1)].name)
                             + (o.desc ? QLatin1String(" desc nulls last") : QLatin1String(" nulls first"));
    }
    QString sql = QLatin1String("select ") + cols.join(QLatin1String(", ")) + QLatin1String(" from (") + inner
                  + QLatin1String(") as ") + f + QLatin1String(" where ") + this->condition(condition);
    if (!outerKeys.isEmpty())
        sql += QLatin1String(" order by ") + outerKeys.join(QLatin1String(", "));
    return sql;
}

} // namespace jxc::jet
