#pragma once
// Decides, without writing anything, whether an existing file is a database of
// ours that this program may open, and refuses any other with a clear message.

#include <QString>

namespace jxc::store {

// Stored in SQLite's header: the application id marks the file as ours, the
// user version is the schema version.
inline constexpr int kApplicationId = 0x4A584353; // "JXCS"

enum class FileState {
    Missing, // no file, or an empty one: the schema is created
    Blank,   // an SQLite database without any object or identity: the schema is created
    Ours,    // our database at this program's schema version
    Older,   // our database at an earlier version that opening upgrades
};

// Throws ServiceError (Refused) for a foreign, damaged or newer file, and for one
// older than schema::kOldestUpgradableVersion.
FileState inspectDatabaseFile(const QString &path);

} // namespace jxc::store
