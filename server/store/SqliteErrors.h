#pragma once
// SQLite error codes turned into the texts the client's error table knows.

#include "server/api/Service.h"

struct sqlite3;

namespace jxc::store {

// The message for an extended SQLite result code and SQLite's own message.
QString errorText(int extendedCode, const QString &sqliteMessage);
// The error for the connection's last failure; context (if any) goes in front
// for errors that are not one of the client's known texts.
ServiceError lastError(sqlite3 *db, const QString &context = {});

} // namespace jxc::store
