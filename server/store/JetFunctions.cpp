/*
 * Turns the JetValues helpers into SQLite scalar functions. Each wrapper converts its
 * sqlite3_value arguments, calls the helper and sets the result or an error. registerJetFunctions
 * walks the kFunctions table and registers each entry under its fixed argument count.
 */
#include "server/store/JetFunctions.h"

#include "server/store/JetValues.h"

#include <sqlite3.h>

#include <string_view>

namespace jxc::store {

namespace {

std::string_view textOf(sqlite3_value *v)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    // A null text pointer gives an empty view. The byte count is read after the text conversion so
    // that it measures the UTF-8 form.
    return p ? std::string_view(p, size_t(sqlite3_value_bytes(v))) : std::string_view();
}

// A number argument as Jet reads it: numbers as they are, text through Val.
std::optional<double> numberOf(sqlite3_value *v)
{
    // TEXT and BLOB values both take the default branch and are parsed by jetVal.
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    default:
        return jetVal(textOf(v));
    }
}

void jetRoundFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto x = numberOf(argv[0]);
    const int decimals = sqlite3_value_int(argv[1]);
    // A NULL or unparseable x gives 0.0 rather than NULL. A NULL decimals argument reads as 0.
    sqlite3_result_double(ctx, x ? jetRound(*x, decimals) : 0.0);
}

void jetFormatFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // The pattern is checked before x, so an unsupported pattern raises an error even when x is
    // NULL.
    const auto decimals = fixedPatternDecimals(textOf(argv[1]));
    if (!decimals) {
        sqlite3_result_error(ctx, "jet_format: unsupported pattern", -1);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto x = numberOf(argv[0]);
    // Text that jetVal rejects, such as "1e999", gives NULL.
    if (!x) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray text = jetFormatFixed(*x, *decimals).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text before the local QByteArray is destroyed.
    sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

void jetValFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto x = numberOf(argv[0]);
    if (x)
        sqlite3_result_double(ctx, *x);
    else
        sqlite3_result_null(ctx);
}

void jetMonthFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int type = sqlite3_value_type(argv[0]);
    // Only numeric serials are accepted; a date stored as text gives NULL.
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto month = jetMonth(sqlite3_value_double(argv[0]));
    if (month)
        sqlite3_result_int(ctx, *month);
    else
        sqlite3_result_null(ctx);
}

struct FunctionEntry {
    const char *name;
    int arguments;
    void (*function)(sqlite3_context *, int, sqlite3_value **);
};

const FunctionEntry kFunctions[] = {
    {"jet_round", 2, jetRoundFunction},
    {"jet_format", 2, jetFormatFunction},
    {"jet_val", 1, jetValFunction},
    {"jet_month", 1, jetMonthFunction},
};

} // namespace

void registerJetFunctions(sqlite3 *db)
{
    // Deterministic and free of side effects: usable in indexes and triggers even
    // with trusted_schema off.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    // Each function is registered with the argument count from its entry, so a call with any other
    // count does not resolve to it.
    for (const FunctionEntry &f : kFunctions)
        sqlite3_create_function_v2(db, f.name, f.arguments, flags, nullptr, f.function, nullptr, nullptr, nullptr);
}

} // namespace jxc::store
