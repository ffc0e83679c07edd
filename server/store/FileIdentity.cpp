/*
 * Classifies a database file as missing, blank, ours at this schema version or older, or else
 * refuses it with ServiceError (Refused), writing nothing either way. inspectDatabaseFile first
 * rules out absent and empty files, then reads the 100-byte header with plain file I/O. Only after
 * the header text matches does readIdentity open SQLite read-only and read the application id, the
 * user version and the number of schema objects. The version is then compared with the schema
 * constants to choose between Ours and Older.
 */
#include "server/store/FileIdentity.h"

#include "schema/Schema.h"
#include "server/api/Service.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace jxc::store {

namespace {

[[noreturn]] void refuseForeign(const QString &path)
{
    throw ServiceError(QStringLiteral("文件“%1”不是本系统的数据库，未做任何改动。"
                                      "(%1 is not a JXC database; it was left unchanged.)")
                           .arg(path),
                       ServiceError::Refused);
}

[[noreturn]] void refuseUnreadable(const QString &path, const QString &why)
{
    throw ServiceError(QStringLiteral("无法读取数据库文件“%1”：%2 (cannot read the database file)").arg(path, why),
                       ServiceError::Refused);
}

// Fields stay zero when unread, and all three at zero is what marks a blank database.
struct Identity {
    int applicationId = 0;
    int version = 0;
    int objects = 0;
};

// Reads the identity through a read-only connection, which also sees committed
// transactions still in the write-ahead log; a read-only connection never writes
// to the database file.
Identity readIdentity(const QString &path)
{
    sqlite3 *db = nullptr;
    const QByteArray file = QFile::encodeName(path);
    int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        // When the open fails before a handle exists, db is null and the message is left empty.
        const QString why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_close(db);
        refuseUnreadable(path, why);
    }
    // Set on the fresh connection before any statement runs on it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Waits up to 10 seconds for a writer's lock instead of failing at once with a busy error.
    sqlite3_busy_timeout(db, 10000);
    Identity id;
    bool readable = true;
    // A failed prepare, or a step that yields no row, marks the file unreadable; the value then
    // stays 0.
    auto readInt = [&](const char *sql) {
        sqlite3_stmt *st = nullptr;
        int value = 0;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            value = sqlite3_column_int(st, 0);
        else
            readable = false;
        sqlite3_finalize(st);
        return value;
    };
    id.applicationId = readInt("PRAGMA application_id");
    id.version = readInt("PRAGMA user_version");
    id.objects = readInt("SELECT count(*) FROM sqlite_schema");
    // The error code is taken before closing, while the handle still exists.
    const int code = sqlite3_errcode(db);
    sqlite3_close(db);
    if (!readable) {
        // SQLITE_NOTADB means the header matched but the rest is not a database, so the file is
        // called foreign; any other code is reported with its number.
        if (code == SQLITE_NOTADB)
            refuseForeign(path);
        refuseUnreadable(path, QStringLiteral("SQLite error %1").arg(code));
    }
    return id;
}

} // namespace

FileState inspectDatabaseFile(const QString &path)
{
    const QFileInfo info(path);
    // A zero-length file counts as Missing, like an absent one, so the schema is created in it.
    if (!info.exists() || info.size() == 0)
        return FileState::Missing;

    // Anything that is not an SQLite file is refused before SQLite sees it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuseUnreadable(path, file.errorString());
    const QByteArray header = file.read(100);
    file.close();
    // The magic text is 16 bytes including its terminating NUL, hence the explicit length; a file
    // shorter than the header is foreign.
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        refuseForeign(path);

    const Identity id = readIdentity(path);
    // No application id, no version and no objects: an SQLite file nothing has been put in yet.
    if (id.applicationId == 0 && id.version == 0 && id.objects == 0)
        return FileState::Blank;
    // This also refuses a file that has objects but no application id.
    if (id.applicationId != kApplicationId)
        refuseForeign(path);
    if (id.version > schema::kSchemaVersion)
        throw ServiceError(QStringLiteral("数据库“%1”由更新版本的程序建立（数据结构版本 %2，本程序只支持到 %3），"
                                          "请先升级程序。文件未做任何改动。"
                                          "(%1 was made by a newer version of JXC: schema %2, this program "
                                          "supports %3; it was left unchanged.)")
                               .arg(path)
                               .arg(id.version)
                               .arg(schema::kSchemaVersion),
                           ServiceError::Refused);
    if (id.version < schema::kOldestUpgradableVersion)
        throw ServiceError(QStringLiteral("数据库“%1”的数据结构版本 %2 无法升级到 %3，文件未做任何改动。"
                                          "(%1 has schema version %2, which cannot be upgraded to %3; "
                                          "it was left unchanged.)")
                               .arg(path)
                               .arg(id.version)
                               .arg(schema::kSchemaVersion),
                           ServiceError::Refused);
    // For example, a version equal to kSchemaVersion gives Ours, and one from
    // kOldestUpgradableVersion up to one below it gives Older.
    return id.version < schema::kSchemaVersion ? FileState::Older : FileState::Ours;
}

} // namespace jxc::store
