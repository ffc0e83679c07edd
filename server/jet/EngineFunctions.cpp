#include "server/jet/EngineFunctions.h"

#include "server/jet/DateSerial.h"

#include <QByteArray>
#include <QString>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <sqlite3.h>

namespace jxc::jet {

namespace {

void raise(sqlite3_context *ctx, const char *text)
{
    sqlite3_result_error(ctx, text, -1);
}

// jet_single(value): an aggregate giving the value of the one row a scalar
// subquery read, Null for none; a second row is an error. One aggregate instead
// of count(*) and min(): a guarded subquery runs once per outer row.
// The row's value is kept in the aggregate's own memory (SQLite gives it once per
// run): a short text costs no allocation of its own.
struct SingleRow {
    sqlite3_int64 rows;
    int type;
    int bytes;
    union {
        sqlite3_int64 integer;
        double real;
    };
    char *heap;       // a text or blob longer than the inline room
    char inline_[88]; // shorter ones
};

const char *const kSecondRow = "子查询最多只能返回一条记录 / At most one record can be returned by this subquery";

void singleStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *s = static_cast<SingleRow *>(sqlite3_aggregate_context(ctx, sizeof(SingleRow)));
    if (!s)
        return sqlite3_result_error_nomem(ctx);
    if (++s->rows > 1) {
        raise(ctx, kSecondRow);
        return;
    }
    s->type = sqlite3_value_type(argv[0]);
    switch (s->type) {
    case SQLITE_INTEGER: s->integer = sqlite3_value_int64(argv[0]); break;
    case SQLITE_FLOAT: s->real = sqlite3_value_double(argv[0]); break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const void *data = s->type == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(argv[0]))
                                                  : sqlite3_value_blob(argv[0]);
        s->bytes = sqlite3_value_bytes(argv[0]);
        char *to = s->inline_;
        if (s->bytes > int(sizeof s->inline_)) {
            to = s->heap = static_cast<char *>(sqlite3_malloc(s->bytes));
            if (!to)
                return sqlite3_result_error_nomem(ctx);
        }
        if (s->bytes > 0)
            std::memcpy(to, data, size_t(s->bytes));
        break;
    }
    default: break;
    }
}

void singleFinal(sqlite3_context *ctx)
{
    auto *s = static_cast<SingleRow *>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->rows == 0)
        return sqlite3_result_null(ctx);
    const char *data = s->heap ? s->heap : s->inline_;
    switch (s->type) {
    case SQLITE_INTEGER: sqlite3_result_int64(ctx, s->integer); break;
    case SQLITE_FLOAT: sqlite3_result_double(ctx, s->real); break;
    case SQLITE_TEXT: sqlite3_result_text(ctx, data, s->bytes, SQLITE_TRANSIENT); break;
    case SQLITE_BLOB: sqlite3_result_blob(ctx, data, s->bytes, SQLITE_TRANSIENT); break;
    default: sqlite3_result_null(ctx); break;
    }
    sqlite3_free(s->heap);
}

// jet_second_row(count): the error of a guarded scalar subquery that read more
// than one row, raised where the count says so (the count keeps it from being
// treated as a constant).
void secondRowFunction(sqlite3_context *ctx, int, sqlite3_value **)
{
    raise(ctx, kSecondRow);
}

// A number as Jet converts a value for arithmetic; false when it is no number.
bool numberOf(sqlite3_value *v, double &out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        out = sqlite3_value_double(v);
        return true;
    default: {
        const QByteArray text = QByteArray(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                                           sqlite3_value_bytes(v)).trimmed();
        if (text.isEmpty())
            return false;
        char *end = nullptr;
        out = std::strtod(text.constData(), &end);
        return end == text.constData() + text.size() && std::isfinite(out);
    }
    }
}

const char *const kMismatch = "数据类型不匹配 / Data type mismatch in expression";

// jet_number(x): x as a number for arithmetic; a text that is no number is an error.
void numberFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL || type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    double v = 0;
    if (!numberOf(argv[0], v)) {
        raise(ctx, kMismatch);
        return;
    }
    sqlite3_result_double(ctx, v);
}

// jet_divide(a, b): a / b as a floating division; Null propagates, b = 0 is an error.
void divideFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    double a = 0, b = 0;
    if (!numberOf(argv[0], a) || !numberOf(argv[1], b)) {
        raise(ctx, kMismatch);
        return;
    }
    if (b == 0) {
        raise(ctx, "除数为零 / Division by zero");
        return;
    }
    sqlite3_result_double(ctx, a / b);
}

// jet_like_text(x, isDate): the text Jet matches a number or a date against
// under LIKE: numbers in their shortest form, dates as yyyy-mm-dd.
void likeTextFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL || type == SQLITE_TEXT || type == SQLITE_BLOB) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const double v = sqlite3_value_double(argv[0]);
    QString text;
    if (sqlite3_value_int(argv[1]) != 0) {
        const QDateTime dt = dateTimeFromSerial(v);
        text = dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    } else if (type == SQLITE_INTEGER) {
        text = QString::number(sqlite3_value_int64(argv[0]));
    } else {
        text = QString::number(v, 'g', 15);
    }
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

struct Function {
    const char *name;
    int arguments;
    void (*function)(sqlite3_context *, int, sqlite3_value **);
};

const Function kFunctions[] = {
    {"jet_number", 1, numberFunction},
    {"jet_divide", 2, divideFunction},
    {"jet_like_text", 2, likeTextFunction},
    {"jet_second_row", 1, secondRowFunction},
};

} // namespace

void registerEngineFunctions(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (const Function &f : kFunctions)
        sqlite3_create_function_v2(db, f.name, f.arguments, flags, nullptr, f.function, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "jet_single", 1, flags, nullptr, nullptr, singleStep, singleFinal, nullptr);
}

} // namespace jxc::jet
