#include "server/net/Restore.h"

#include "server/api/Service.h"
#include "server/store/Database.h"
#include "server/store/FileIdentity.h"
#include "server/store/SqliteDatabase.h"
#include "server/store/Statement.h"

#include <QFile>

#include <sqlite3.h>

namespace jxc::net::restore {

namespace {

[[noreturn]] void refuse(const QString &reason)
{
    throw ServiceError(reason, ServiceError::Refused);
}

} // namespace

namespace {

void checkOpening(const QString &path)
{
    switch (store::inspectDatabaseFile(path)) {
    case store::FileState::Missing:
    case store::FileState::Blank:
        refuse(QStringLiteral("备份文件是空的，不是本系统的数据库"));
    case store::FileState::Ours:
    case store::FileState::Older:
        break;
    }
    try {
        // The store's own opening (the schema complete, an older file brought up to
        // date), then SQLite's check of every page and index with our collations.
        auto db = store::Database::open(path);
        auto check = db->statement(QStringLiteral("PRAGMA integrity_check(1)"));
        const QString verdict = check->next() ? check->text(0) : QString();
        if (verdict != QLatin1String("ok"))
            refuse(QStringLiteral("备份文件已损坏：%1").arg(verdict));
    } catch (const ServiceError &e) {
        if (e.message().startsWith(QLatin1String("备份文件")))
            throw;
        refuse(QStringLiteral("备份文件已损坏：%1").arg(e.message()));
    }
}

} // namespace

void checkBackupFile(const QString &path)
{
    // SQLite's files beside the checked one go with it, whatever the verdict.
    const auto removeSidecars = [&] {
        for (const char *suffix : {"-wal", "-shm", "-journal"})
            QFile::remove(path + QLatin1String(suffix));
    };
    try {
        checkOpening(path);
    } catch (...) {
        removeSidecars();
        throw;
    }
    removeSidecars();
}

void replaceContents(store::Database &live, const QString &checkedFile)
{
    if (live.backend() != store::Backend::Sqlite)
        refuse(QStringLiteral("只有数据库文件才能还原"));
    live.backupTo(live.path() + QLatin1String(".before-restore"));

    sqlite3 *source = nullptr;
    const QByteArray file = QFile::encodeName(checkedFile);
    int rc = sqlite3_open_v2(file.constData(), &source, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3 *target = store::sqliteHandle(live);
    const bool opened = rc == SQLITE_OK;
    if (opened) {
        // The backup writes every page in one transaction of the live connection;
        // other connections see the old contents until it commits, then the new.
        sqlite3_backup *backup = sqlite3_backup_init(target, "main", source, "main");
        if (!backup) {
            rc = sqlite3_extended_errcode(target);
        } else {
            do {
                rc = sqlite3_backup_step(backup, -1);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                    sqlite3_sleep(20);
            } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            const int finish = sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? finish : rc;
        }
    }
    const QString message = QString::fromUtf8(source ? sqlite3_errmsg(opened ? target : source) : "out of memory");
    sqlite3_close(source);
    if (rc != SQLITE_OK)
        refuse(QStringLiteral("无法写入数据库：%1").arg(message));
}

} // namespace jxc::net::restore
