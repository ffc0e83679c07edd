#pragma once
// Triggers that belong to a PostgreSQL database rather than to one connection (as
// SQLite's TEMP triggers do): made once, and again only when their text changes.

#include "server/store/Database.h"

#include <QStringList>

namespace jxc::store {

// Runs ddl (functions and triggers whose names start with prefix) unless the database
// already holds exactly these: the digest of the text is kept by the function
// <prefix>digest(). Before making them anew, every trigger named prefix... goes, so
// that none of an earlier text stays. One session at a time, in one transaction.
void installPgTriggers(Database &db, const QString &prefix, const QStringList &ddl);

} // namespace jxc::store
