#pragma once
// The SQLite statements that lay out the catalogue's tables with the storage
// rules: column types and the one collation, NOT NULL for required columns,
// unique keys, the catalogue's indexes (partial ones with their condition), and
// the triggers that keep yes/no values at 0/1, document dates free of a time
// part, and number a row inserted without its ID.

#include "schema/Schema.h"

#include <string>
#include <vector>

namespace jxc::store {

struct SchemaObject {
    std::string name; // as in sqlite_schema
    std::string sql;  // CREATE ... IF NOT EXISTS
};

std::vector<SchemaObject> schemaObjects(const schema::Catalogue &catalogue);
std::vector<SchemaObject> tableObjects(const schema::Table &table);

// The name in sqlite_schema of one of the table's further indexes.
std::string indexName(const schema::Table &table, const schema::Index &index);

// Whether the store drops the time part of this column on every write.
bool isDateOnlyColumn(const schema::Column &column);

} // namespace jxc::store
