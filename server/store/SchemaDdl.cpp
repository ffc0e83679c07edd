/*
 * Builds the SQLite CREATE statements for the catalogue's tables and for the objects that keep
 * their storage rules. Each statement is paired with the name it will have in sqlite_schema.
 * tableObjects emits, in order, the table, its key index, the further indexes, then the optional
 * normalising and ID-numbering triggers. schemaObjects joins these lists for every table. Every
 * statement says IF NOT EXISTS, so running the list on a file that already has some objects adds
 * only the missing ones.
 */
#include "server/store/SchemaDdl.h"

#include "server/store/JetCollation.h"

namespace jxc::store {

using schema::Column;
using schema::Table;
using schema::Type;

namespace {

// Doubles each embedded double quote, so a"b becomes "a""b" and any name stays one SQL identifier.
std::string quoted(const std::string &name)
{
    std::string q = "\"";
    for (char c : name) {
        if (c == '"')
            q += '"';
        q += c;
    }
    return q + '"';
}

std::string quoted(const char *name) { return quoted(std::string(name)); }

// The separator goes only between parts; an empty vector gives an empty string.
std::string joined(const std::vector<std::string> &parts, const char *separator)
{
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i ? separator : "") + parts[i];
    return out;
}

// Which storage types a column accepts; anything else is a type mismatch. Written
// as comparisons: an IN list would build a temporary table on every row written.
std::string typeCheck(const std::string &column, Type type)
{
    // Yes/No has no IS NULL branch because its column is declared NOT NULL. It accepts 'real' too,
    // which the normalising trigger turns into 0 or 1. A type not listed gets "1", a check that
    // always passes.
    const std::string t = "typeof(" + column + ")";
    switch (type) {
    case Type::Text:
    case Type::Memo: return column + " IS NULL OR " + t + " = 'text'";
    case Type::Integer:
    case Type::SmallInt:
    case Type::Double: return column + " IS NULL OR " + t + " = 'integer' OR " + t + " = 'real'";
    case Type::Date: return column + " IS NULL OR " + t + " = 'real'";
    case Type::YesNo: return t + " = 'integer' OR " + t + " = 'real'";
    }
    return "1";
}

// The CHECK is named table.column. SQLite puts that name in its failure message, and errorText
// takes it from after ": " to show the user which column got the wrong type.
std::string columnDefinition(const Table &table, const Column &column)
{
    const std::string name = quoted(column.name);
    std::string def = name + ' ';
    switch (column.type) {
    case Type::Text:
    case Type::Memo: def += std::string("TEXT COLLATE ") + kCollationName; break;
    case Type::Integer:
    case Type::SmallInt: def += "INTEGER"; break;
    case Type::Double:
    case Type::Date: def += "REAL"; break;
    // A Null written to a Yes/No column is replaced by 0 instead of failing, which is why the NOT
    // NULL below skips this type.
    case Type::YesNo: def += "INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0"; break;
    }
    if (column.required && column.type != Type::YesNo)
        def += " NOT NULL";
    def += " CONSTRAINT " + quoted(std::string(table.name) + '.' + column.name) + " CHECK (" + typeCheck(name, column.type)
        + ")";
    return def;
}

std::string indexStatement(const Table &table, const schema::Index &index, const std::string &name)
{
    std::vector<std::string> cols;
    for (const char *c : index.columns)
        cols.push_back(quoted(c));
    std::string sql = std::string("CREATE ") + (index.unique ? "UNIQUE " : "") + "INDEX IF NOT EXISTS " + quoted(name)
        + " ON " + quoted(table.name) + " (" + joined(cols, ", ") + ")";
    // A non-empty condition is appended as written, making the index partial.
    if (*index.condition)
        sql += std::string(" WHERE ") + index.condition;
    return sql;
}

// The one-column integer key ID, which the store numbers when a row comes without it.
const Column *numberedId(const Table &table)
{
    // Only a key of exactly the column ID qualifies, and only as an optional Integer. A required
    // ID would refuse a missing value before the AFTER INSERT numbering trigger could fill it.
    if (table.key.size() != 1 || std::string(table.key[0]) != "ID")
        return nullptr;
    const Column *c = table.column(u"ID");
    return c && c->type == Type::Integer && !c->required ? c : nullptr;
}

} // namespace

std::string indexName(const Table &table, const schema::Index &index)
{
    // E.g. table ORDERS with an index on CUST and RQ gives ORDERS_ix_CUST_RQ, or
    // ORDERS_ix_CUST_RQ_partial when the index has a condition. SchemaUpgrade looks this name up
    // to tell whether the index already exists.
    std::string name = std::string(table.name) + "_ix";
    for (const char *c : index.columns)
        name += std::string("_") + c;
    // Its own name: a partial index may stand beside a full one on the same columns.
    return *index.condition ? name + "_partial" : name;
}

bool isDateOnlyColumn(const Column &column)
{
    // Only a Date column named exactly RQ is date-only; tableObjects gives it the trigger that
    // drops the time part.
    return column.type == Type::Date && std::string(column.name) == "RQ";
}

std::vector<SchemaObject> tableObjects(const Table &table)
{
    std::vector<SchemaObject> out;
    std::vector<std::string> defs;
    for (const Column &c : table.columns)
        if (c.isStored())
            defs.push_back(columnDefinition(table, c));
    // A table with no stored column yields nothing at all: no table, indexes or triggers.
    if (defs.empty())
        return out;
    const std::string t = quoted(table.name);
    out.push_back({table.name, "CREATE TABLE IF NOT EXISTS " + t + " (\n  " + joined(defs, ",\n  ") + "\n)"});

    // The key is kept as a unique index named table_key, not a PRIMARY KEY, built through the same
    // indexStatement.
    if (!table.key.empty()) {
        const std::string name = std::string(table.name) + "_key";
        out.push_back({name, indexStatement(table, schema::Index{table.key, true}, name)});
    }
    for (const schema::Index &index : table.indexes)
        out.push_back({indexName(table, index), indexStatement(table, index, indexName(table, index))});

    // Normalise what a write left: yes/no to 0/1, document dates to the date.
    std::vector<std::string> conditions, settings, columns;
    for (const Column &c : table.columns) {
        if (!c.isStored())
            continue;
        const std::string n = quoted(c.name);
        if (c.type == Type::YesNo) {
            // The WHEN clause runs the update only for rows that need it. E.g. a yes/no of 5
            // becomes (5 <> 0), that is 1, and an RQ of 45352.75 becomes CAST 45352.
            conditions.push_back("(NEW." + n + " <> 0 AND NEW." + n + " <> 1)");
            settings.push_back(n + " = (" + n + " <> 0)");
            columns.push_back(n);
        } else if (isDateOnlyColumn(c)) {
            conditions.push_back("NEW." + n + " <> CAST(NEW." + n + " AS INTEGER)");
            settings.push_back(n + " = CAST(" + n + " AS INTEGER)");
            columns.push_back(n);
        }
    }
    if (!conditions.empty()) {
        const std::string when = " WHEN " + joined(conditions, " OR ");
        // The UPDATE touches only the new row by rowid. The update trigger is limited by AFTER
        // UPDATE OF to writes of the normalised columns.
        const std::string body = " BEGIN UPDATE " + t + " SET " + joined(settings, ", ") + " WHERE rowid = NEW.rowid; END";
        const std::string insertName = std::string(table.name) + "_normalise_insert";
        const std::string updateName = std::string(table.name) + "_normalise_update";
        out.push_back({insertName, "CREATE TRIGGER IF NOT EXISTS " + quoted(insertName) + " AFTER INSERT ON " + t + when + body});
        out.push_back({updateName, "CREATE TRIGGER IF NOT EXISTS " + quoted(updateName) + " AFTER UPDATE OF "
                                       + joined(columns, ", ") + " ON " + t + when + body});
    }
    // An inserted row with a Null ID gets one more than the largest positive ID, so 1 in an empty
    // table. IDs of zero or below are left out of the maximum.
    if (numberedId(table)) {
        const std::string name = std::string(table.name) + "_number_id";
        out.push_back({name, "CREATE TRIGGER IF NOT EXISTS " + quoted(name) + " AFTER INSERT ON " + t + " WHEN NEW.\"ID\" IS NULL BEGIN UPDATE " + t
                      + " SET \"ID\" = (SELECT coalesce(max(\"ID\"), 0) + 1 FROM " + t
                      + " WHERE \"ID\" > 0) WHERE rowid = NEW.rowid; END"});
    }
    return out;
}

std::vector<SchemaObject> schemaObjects(const schema::Catalogue &catalogue)
{
    std::vector<SchemaObject> out;
    for (const Table &t : catalogue.tables()) {
        auto statements = tableObjects(t);
        out.insert(out.end(), statements.begin(), statements.end());
    }
    return out;
}

} // namespace jxc::store
