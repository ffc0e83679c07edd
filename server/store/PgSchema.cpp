#include "server/store/PgSchema.h"

#include "server/store/SchemaDdl.h"

#include <QCryptographicHash>
#include <QStringList>

namespace jxc::store {

using schema::Column;
using schema::Table;
using schema::Type;

namespace {

QByteArray joined(const QList<QByteArray> &parts, const char *separator)
{
    QByteArray out;
    for (qsizetype i = 0; i < parts.size(); ++i)
        out += (i ? QByteArray(separator) : QByteArray()) + parts[i];
    return out;
}

QByteArray columnType(const Column &c)
{
    switch (c.type) {
    case Type::Text:
    case Type::Memo: return QByteArray("text COLLATE ") + kPgTextCollation;
    case Type::Integer: return "integer";
    case Type::SmallInt: return "smallint";
    case Type::Double: return "double precision";
    case Type::Date: return "timestamp(0) without time zone";
    case Type::YesNo: return "boolean NOT NULL DEFAULT false";
    }
    return "text";
}

QByteArray columnDefinition(const Column &c)
{
    QByteArray def = pgName(c.name) + ' ' + columnType(c);
    if (c.required && c.type != Type::YesNo)
        def += " NOT NULL";
    return def;
}

QByteArray indexStatement(const Table &table, const std::vector<const char *> &columns, bool unique,
                          const char *condition, const QByteArray &name)
{
    QList<QByteArray> cols;
    for (const char *c : columns)
        cols << pgName(c) + " NULLS FIRST"; // Jet's order: an ascending scan meets the Nulls first
    QByteArray sql = QByteArray("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX IF NOT EXISTS " + name + " ON "
        + pgName(table.name) + " (" + joined(cols, ", ") + ")";
    if (*condition)
        sql += QByteArray(" WHERE ") + condition;
    return sql;
}

// The one-column integer key ID, which the store numbers when a row comes without it.
bool numbersId(const Table &table)
{
    if (table.key.size() != 1 || std::string(table.key[0]) != "ID")
        return false;
    const Column *c = table.column(u"ID");
    return c && c->type == Type::Integer && !c->required;
}

// Keeps yes/no values out of Null, document dates free of their time, and numbers a
// row inserted without its ID; nothing when the table needs none of it.
QList<QByteArray> normaliseTrigger(const Table &table)
{
    QList<QByteArray> body;
    for (const Column &c : table.columns) {
        if (!c.isStored())
            continue;
        const QByteArray n = "NEW." + pgName(c.name);
        if (c.type == Type::YesNo)
            body << n + " := coalesce(" + n + ", false);";
        else if (isDateOnlyColumn(c))
            body << n + " := date_trunc('day', " + n + ");";
    }
    const QByteArray t = pgName(table.name);
    if (numbersId(table))
        body << "IF TG_OP = 'INSERT' AND NEW.id IS NULL THEN NEW.id := (SELECT coalesce(max(id), 0) + 1 FROM " + t
                    + " WHERE id > 0); END IF;";
    if (body.isEmpty())
        return {};
    const QByteArray function = "jxc_normalise_" + t;
    return {"CREATE OR REPLACE FUNCTION " + function + "() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                + joined(body, " ") + " RETURN NEW; END $$",
            "CREATE OR REPLACE TRIGGER " + t + "_normalise BEFORE INSERT OR UPDATE ON " + t
                + " FOR EACH ROW EXECUTE FUNCTION " + function + "()"};
}

} // namespace

QByteArray pgName(const char *name)
{
    return QByteArray(name).toLower();
}

QByteArray pgIndexName(const Table &table, const schema::Index &index)
{
    QByteArray name = QByteArray::fromStdString(indexName(table, index)).toLower();
    if (name.size() > 63) // PostgreSQL's limit: keep it readable and unique
        name = name.left(50) + '_'
            + QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex().left(12);
    return name;
}

QList<QByteArray> pgTableObjects(const Table &table)
{
    QList<QByteArray> defs;
    for (const Column &c : table.columns)
        if (c.isStored())
            defs << columnDefinition(c);
    if (defs.isEmpty())
        return {};
    const QByteArray t = pgName(table.name);
    QList<QByteArray> out{"CREATE TABLE IF NOT EXISTS " + t + " (\n  " + joined(defs, ",\n  ") + "\n)"};
    if (!table.key.empty())
        out << indexStatement(table, table.key, true, "", t + "_key");
    for (const schema::Index &index : table.indexes)
        out << indexStatement(table, index.columns, index.unique, index.condition, pgIndexName(table, index));
    out << normaliseTrigger(table);
    return out;
}

QList<QByteArray> pgHelperObjects()
{
    return {
        // Letter case ignored (strength 2), Latin before Han, Han in pinyin order.
        QByteArray("CREATE COLLATION IF NOT EXISTS ") + kPgTextCollation
            + " (provider = icu, locale = 'zh-u-co-pinyin-kr-latn-hani-ks-level2', deterministic = false)",
        // LIKE cannot run under a nondeterministic collation: ILIKE runs under this one.
        QByteArray("CREATE COLLATION IF NOT EXISTS ") + kPgLikeCollation + " (provider = icu, locale = 'und')",

        // Dates as Jet's serial numbers: days since 1899-12-30, the fraction the time of
        // day; before 1899-12-30 the day is negative and the fraction still counts forward.
        "CREATE OR REPLACE FUNCTION jet_serial(t timestamp) RETURNS double precision LANGUAGE sql IMMUTABLE "
        "PARALLEL SAFE AS $$ SELECT (t::date - date '1899-12-30') + CASE WHEN t < timestamp '1899-12-30' THEN -1 "
        "ELSE 1 END * extract(epoch FROM t - date_trunc('day', t))::double precision / 86400 $$",
        "CREATE OR REPLACE FUNCTION jet_date(s double precision) RETURNS timestamp LANGUAGE sql IMMUTABLE "
        "PARALLEL SAFE AS $$ SELECT timestamp '1899-12-30' + make_interval(days => trunc(s)::integer) "
        "+ make_interval(secs => round(abs(s - trunc(s)) * 86400000) / 1000.0) $$",

        // Val(text): the number the text starts with, blanks ignored anywhere, &H and &O
        // read as hexadecimal and octal, 0 when there is none.
        "CREATE OR REPLACE FUNCTION jet_val(x text) RETURNS double precision LANGUAGE plpgsql IMMUTABLE "
        "PARALLEL SAFE AS $$ DECLARE s text; m text[]; v bigint := 0; d integer; b integer; BEGIN "
        "IF x IS NULL THEN RETURN NULL; END IF; "
        "s := translate(x, E' \\t\\n', '') COLLATE \"C\"; "
        "IF upper(left(s, 2)) IN ('&H', '&O') THEN "
        "  b := CASE WHEN upper(left(s, 2)) = '&H' THEN 16 ELSE 8 END; "
        "  FOR i IN 3 .. length(s) LOOP "
        "    d := strpos('0123456789abcdef', lower(substr(s, i, 1))) - 1; "
        "    EXIT WHEN d < 0 OR d >= b; "
        "    v := v * b + d; "
        "    IF v > 4294967295 THEN RETURN NULL; END IF; "
        "  END LOOP; "
        "  IF v <= 65535 THEN RETURN CASE WHEN v >= 32768 THEN v - 65536 ELSE v END; END IF; "
        "  RETURN CASE WHEN v >= 2147483648 THEN v - 4294967296 ELSE v END; "
        "END IF; "
        "m := regexp_match(s, '^([+-]?)([0-9]*)(\\.([0-9]*))?'); "
        "IF m[2] = '' AND coalesce(m[4], '') = '' THEN RETURN 0; END IF; "
        "s := m[1] || CASE WHEN m[2] = '' THEN '0' ELSE m[2] END || CASE WHEN coalesce(m[4], '') = '' THEN '' "
        "ELSE '.' || m[4] END; "
        "m := regexp_match(substr(translate(x, E' \\t\\n', '') COLLATE \"C\", length(m[0]) + 1), '^[eEdD]([+-]?[0-9]+)'); "
        "IF m IS NOT NULL THEN s := s || 'e' || m[1]; END IF; "
        "BEGIN RETURN CASE WHEN s::double precision = 0 THEN 0 ELSE s::double precision END; "
        "EXCEPTION WHEN numeric_value_out_of_range THEN RETURN NULL; END; END $$",

        // Rounding half away from zero on the value taken to 15 significant digits (what
        // float8 to numeric keeps); Null gives 0 (val(format(Null, '0.00'))).
        "CREATE OR REPLACE FUNCTION jet_round(x double precision, n integer) RETURNS double precision LANGUAGE sql "
        "IMMUTABLE PARALLEL SAFE AS $$ SELECT coalesce(round(x::numeric, n), 0)::double precision $$",
        "CREATE OR REPLACE FUNCTION jet_round(x text, n integer) RETURNS double precision LANGUAGE sql "
        "IMMUTABLE PARALLEL SAFE AS $$ SELECT jet_round(jet_val(x), n) $$",

        // Format(x, '0.00'): exactly the pattern's decimals, no grouping; a negative value
        // that rounds to zero keeps its sign.
        "CREATE OR REPLACE FUNCTION jet_format(x double precision, pattern text) RETURNS text LANGUAGE plpgsql "
        "IMMUTABLE PARALLEL SAFE AS $$ DECLARE d integer; r numeric; BEGIN "
        "IF pattern COLLATE \"C\" !~ '^0(\\.0+)?$' THEN RAISE EXCEPTION 'jet_format: unsupported pattern'; END IF; "
        "IF x IS NULL THEN RETURN NULL; END IF; "
        "IF x = 'Infinity' OR x = '-Infinity' OR x = 'NaN' THEN RETURN x::text; END IF; "
        "d := greatest(length(pattern) - 2, 0); "
        "r := round(x::numeric, d); "
        "RETURN CASE WHEN r = 0 AND x < 0 THEN '-' ELSE '' END || r::text; END $$",
        "CREATE OR REPLACE FUNCTION jet_format(x text, pattern text) RETURNS text LANGUAGE sql "
        "IMMUTABLE PARALLEL SAFE AS $$ SELECT jet_format(jet_val(x), pattern) $$",

        // A text operand of arithmetic: the number it is, else Jet's type mismatch.
        "CREATE OR REPLACE FUNCTION jet_number(x text) RETURNS double precision LANGUAGE plpgsql IMMUTABLE "
        "PARALLEL SAFE AS $$ DECLARE v double precision; BEGIN "
        "IF x IS NULL THEN RETURN NULL; END IF; "
        "IF btrim(x) COLLATE \"C\" ~ '^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN "
        "  BEGIN v := btrim(x)::double precision; RETURN v; "
        "  EXCEPTION WHEN numeric_value_out_of_range THEN NULL; END; END IF; "
        "RAISE EXCEPTION '数据类型不匹配 / Data type mismatch in expression'; END $$",

        // The text a number or date shows under LIKE: numbers in their shortest form
        // (15 significant digits), dates as yyyy-mm-dd (with the time when there is one).
        "CREATE OR REPLACE FUNCTION jet_like_text(x double precision) RETURNS text LANGUAGE plpgsql IMMUTABLE "
        "PARALLEL SAFE AS $$ DECLARE e integer; t text; BEGIN "
        "IF x IS NULL THEN RETURN NULL; END IF; "
        "IF x = 0 THEN RETURN '0'; END IF; "
        "IF x = 'Infinity' OR x = '-Infinity' OR x = 'NaN' THEN RETURN x::text; END IF; "
        "e := floor(log(abs(x::numeric)))::integer; "
        "IF e >= -4 AND e < 15 THEN "
        "  t := x::numeric::text; "
        "  IF strpos(t, '.') > 0 THEN t := rtrim(rtrim(t, '0'), '.'); END IF; RETURN t; END IF; "
        "t := rtrim(rtrim(to_char(x::numeric / power(10::numeric, e), 'FM0.99999999999999'), '0'), '.'); "
        "RETURN t || 'e' || CASE WHEN e < 0 THEN '-' ELSE '+' END || lpad(abs(e)::text, 2, '0'); END $$",
        "CREATE OR REPLACE FUNCTION jet_like_text(x timestamp) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE "
        "AS $$ SELECT CASE WHEN x = date_trunc('day', x) THEN to_char(x, 'YYYY-MM-DD') "
        "ELSE to_char(x, 'YYYY-MM-DD HH24:MI:SS') END $$",

        // The sum that is 0 over no rows, as the postings' own SQL reads it on both back ends.
        "CREATE OR REPLACE AGGREGATE total(double precision) (sfunc = float8pl, stype = double precision, "
        "initcond = '0', combinefunc = float8pl, parallel = safe)",
    };
}

} // namespace jxc::store
