#pragma once
// The one text collation of the database, registered on SQLite connections
// under the name "JET". The comparison itself lives in TextCollation, which the
// client links too.

#include "server/store/TextCollation.h"

struct sqlite3;

namespace jxc::store {

inline constexpr const char *kCollationName = "JET";

// Registers the collation on one connection.
void registerJetCollation(sqlite3 *db);

} // namespace jxc::store
