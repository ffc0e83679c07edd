/*
 * Runs PostgreSQL's client programs as child processes. pgProgram finds them, and runProgram waits
 * for each one and turns a failure into a ServiceError carrying the program's error output.
 * dumpDatabase and restoreDatabase build the pg_dump and pg_restore argument lists on top of
 * these.
 */
#include "server/store/PgTools.h"

#include "server/api/Service.h"
#include "server/store/PgConnection.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QVersionNumber>

namespace jxc::store {

namespace {

// Runs a program to its end; throws with its own message when it fails.
void runProgram(const QString &name, const QStringList &arguments, const QString &failure)
{
    QProcess process;
    // Standard error is kept apart, so that only the program's own messages become the failure's
    // reason.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(pgProgram(name), arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(30000))
        throw ServiceError(QStringLiteral("%1：无法启动 %2 (%3)").arg(failure, name, process.errorString()));
    process.closeWriteChannel();
    // There is no time limit: a large dump or restore runs as long as it needs.
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString reason = QString::fromUtf8(process.readAllStandardError()).trimmed();
        throw ServiceError(QStringLiteral("%1：%2").arg(failure, reason.isEmpty() ? process.errorString() : reason));
    }
}

} // namespace

QString pgProgram(const QString &name)
{
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty()) {
        const QDir root(QStringLiteral("/usr/lib/postgresql"));
        QVersionNumber newest;
        for (const QString &version : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString candidate = root.filePath(version + QStringLiteral("/bin/") + name);
            // Versions compare by number, so a directory 16 wins over 9, which text order would
            // rank the other way.
            const QVersionNumber v = QVersionNumber::fromString(version);
            if (QFile::exists(candidate) && v > newest) {
                newest = v;
                found = candidate;
            }
        }
    }
    if (found.isEmpty())
        throw ServiceError(QStringLiteral("找不到 PostgreSQL 的程序 %1，请安装 postgresql-client。").arg(name));
    return found;
}

void dumpDatabase(const QString &uri, const QString &path)
{
    const QString partial = path + QLatin1String(".partial");
    // A partial file left by an earlier run is cleared before pg_dump writes a new one.
    QFile::remove(partial);
    try {
        runProgram(QStringLiteral("pg_dump"),
                   {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                    QStringLiteral("--file=") + partial, QStringLiteral("--dbname=") + uri},
                   QStringLiteral("备份失败 (backup failed)"));
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    // QFile::rename does not replace an existing file, so the old backup is removed first.
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        throw ServiceError(QStringLiteral("备份文件“%1”写入失败。(The backup could not be written.)").arg(path));
    }
}

void restoreDatabase(const QString &uri, const QString &path)
{
    if (!QFile::exists(path))
        throw ServiceError(QStringLiteral("还原失败：找不到文件“%1”。").arg(path));
    // The listing only reads the archive's table of contents, so a file that is not an archive
    // fails here before the database is touched.
    runProgram(QStringLiteral("pg_restore"), {QStringLiteral("--list"), path},
               QStringLiteral("还原失败：“%1”不是本系统的备份文件 (not a backup archive)").arg(path));
    // With a single transaction and exit on error, a failing restore is rolled back whole;
    // if-exists keeps clean from failing on objects the database lacks.
    runProgram(QStringLiteral("pg_restore"),
               {QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--no-owner"),
                QStringLiteral("--no-privileges"), QStringLiteral("--single-transaction"),
                QStringLiteral("--exit-on-error"), QStringLiteral("--dbname=") + uri, path},
               QStringLiteral("还原失败 (restore failed)"));
}

} // namespace jxc::store
