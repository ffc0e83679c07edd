/*
 * Finds or builds the demo database the benchmarks read: JXC_BENCH_SCALE picks the scale, the
 * scale names the file, and a missing file is made by running jxc-admin into a .part name that
 * takes the final name only after a clean exit.
 */
#include "BenchDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <stdexcept>

namespace jxc::bench {

double demoScale()
{
    bool ok = false;
    const double scale = qEnvironmentVariable("JXC_BENCH_SCALE").toDouble(&ok);
    // An unparsable, zero or negative value falls back to 83: "0.5" gives 0.5, "abc" gives 83.
    return ok && scale > 0 ? scale : 83.0;
}

QString demoDatabase()
{
    const QString scale = QString::number(demoScale());
    QDir().mkpath(QStringLiteral(JXC_BENCH_DATA_DIR));
    // One file per scale, such as demo-83.db or demo-0.5.db, so changing the scale never reuses
    // another scale's data.
    const QString path = QStringLiteral(JXC_BENCH_DATA_DIR "/demo-%1.db").arg(scale);
    if (QFile::exists(path))
        return path;
    // Written under another name first: an interrupted run leaves no half database behind.
    const QString partial = path + QStringLiteral(".part");
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(partial + suffix);
    QTextStream(stderr) << "Creating " << path << " (jxc-admin demo --scale " << scale << ") ...\n" << Qt::flush;
    QProcess admin;
    admin.setProcessChannelMode(QProcess::ForwardedChannels);
    admin.start(QStringLiteral(JXC_ADMIN_PATH),
                {QStringLiteral("demo"), QStringLiteral("--db"), partial, QStringLiteral("--years"), QStringLiteral("3"),
                 QStringLiteral("--scale"), scale, QStringLiteral("--until"), QStringLiteral("2026-12-31"),
                 QStringLiteral("--seed"), QStringLiteral("1")});
    if (!admin.waitForFinished(-1) || admin.exitStatus() != QProcess::NormalExit || admin.exitCode() != 0)
        throw std::runtime_error("jxc-admin demo failed");
    // The WAL file moves to the final name too, since SQLite finds it by the database name plus
    // -wal; the shared-memory file is simply dropped.
    if (QFile::exists(partial + QStringLiteral("-wal")))
        QFile::rename(partial + QStringLiteral("-wal"), path + QStringLiteral("-wal"));
    QFile::remove(partial + QStringLiteral("-shm"));
    if (!QFile::rename(partial, path))
        throw std::runtime_error("cannot rename the benchmark database");
    return path;
}

} // namespace jxc::bench
