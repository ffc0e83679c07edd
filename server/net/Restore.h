#pragma once
// The two halves of a restore that touch files: checking a backup file before it
// may replace anything, and putting its contents in place of the live database.

#include <QString>

namespace jxc::store { class Database; }

namespace jxc::net::restore {

// Throws ServiceError (Refused) unless PATH is a whole, sound database of ours:
// SQLite's header, our identity and a version this program opens, SQLite's
// integrity check, and the store's own opening (which upgrades an older file).
void checkBackupFile(const QString &path);

// Keeps the live contents in "<database>.before-restore" (the latest only), then
// copies the checked file into LIVE in one write transaction: a failure on the way
// leaves the live database as it was. SQLite databases only.
void replaceContents(store::Database &live, const QString &checkedFile);

} // namespace jxc::net::restore
