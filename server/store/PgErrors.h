#pragma once
// PostgreSQL errors turned into the texts the client's error table knows, the same
// as the SQLite store gives for the same fault.

#include "server/api/Service.h"

struct pg_conn;
struct pg_result;

namespace jxc::store {

// The error of a failed result (or of the connection when result is null). A deadlock
// or serialisation failure is a RetryableConflict; a lost connection has kind
// Connection. Context (the statement) goes in front of texts that are not the client's.
ServiceError pgError(const pg_conn *conn, const pg_result *result, const QString &context = {});

// Throws what pgError gives (a RetryableConflict keeps its type).
[[noreturn]] void throwPgError(const pg_conn *conn, const pg_result *result, const QString &context = {});

} // namespace jxc::store
