#pragma once
// The PostgreSQL statements that lay out the catalogue's tables with the same
// storage rules as the SQLite file: lower-case names (unquoted names of any case
// then find them), text under the collation jet_text (letter case ignored, Latin
// before Chinese, Chinese by pinyin), dates as timestamp(0), yes/no as boolean not
// null, unique keys and the catalogue's indexes with Nulls first (Jet's order), and
// one trigger per table that keeps yes/no values out of Null, document dates free
// of a time part and numbers a row inserted without its ID. Before the tables come
// the helper functions the emitted SQL relies on.

#include "schema/Schema.h"

#include <QByteArray>
#include <QList>

namespace jxc::store {

// The collation of every text column and the one of case-blind LIKE.
inline constexpr const char *kPgTextCollation = "jet_text";
inline constexpr const char *kPgLikeCollation = "jet_like";

// The table that marks a database as ours and holds its schema version.
inline constexpr const char *kPgIdentityTable = "jxc_identity";
inline constexpr const char *kPgApplication = "JXC";

// Collations, functions and aggregates (CREATE OR REPLACE / IF NOT EXISTS).
QList<QByteArray> pgHelperObjects();
// Everything of one table: the table, its key, its indexes and its trigger.
QList<QByteArray> pgTableObjects(const schema::Table &table);
// The lower-case name PostgreSQL keeps for a table, column or index.
QByteArray pgName(const char *name);
// The name of one of the table's further indexes (at most 63 bytes).
QByteArray pgIndexName(const schema::Table &table, const schema::Index &index);

} // namespace jxc::store
