#pragma once
// Upgrading a file of an earlier schema version adds what the catalogue gained.
// A unique index added to tables that already hold rows can fail on them; that
// is found first and told to the user with the rows' values.

#include <QByteArray>
#include <QSet>
#include <QString>

struct sqlite3;

namespace jxc::store {

// Throws ServiceError (Refused) naming the table and the repeated value when a
// unique index of the catalogue that the file lacks (not among existingObjects)
// would refuse the rows already stored. Writes nothing.
void refuseUnbuildableUniqueIndexes(sqlite3 *db, const QSet<QByteArray> &existingObjects,
                                    const QString &path);

} // namespace jxc::store
