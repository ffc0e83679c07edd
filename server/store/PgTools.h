#pragma once
// PostgreSQL's own programs for whole-database copies: pg_dump writes an archive of
// the custom format, pg_restore reads one back. The server runs them with argument
// lists it builds itself, never through a shell; the URI carries no password.

#include <QString>
#include <QStringList>

namespace jxc::store {

// The path of a PostgreSQL client program (pg_dump, pg_restore): from PATH, else the
// newest of Debian's /usr/lib/postgresql/<version>/bin. Throws ServiceError when absent.
QString pgProgram(const QString &name);

// Writes an archive of the database at URI to PATH, through a temporary file beside
// it: a failure leaves an earlier file at PATH as it was.
void dumpDatabase(const QString &uri, const QString &path);

// Checks that PATH is an archive pg_restore reads (its table of contents), then
// replaces the objects of the database at URI with the archive's, in one transaction.
void restoreDatabase(const QString &uri, const QString &path);

} // namespace jxc::store
