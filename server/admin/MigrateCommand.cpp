// jxc-admin migrate --from SOURCE --to TARGET [--replace]: copies every table between
// an SQLite file and a PostgreSQL database (either way) in one transaction on the
// target, compares the two table by table (row counts and the rows themselves),
// then checks the target's stock, costs and balances against its documents.
// Exit status 0 when all agree, 1 when anything differs, 2 on wrong use or failure.
#include "server/admin/Commands.h"

#include "server/posting/Posting.h"
#include "server/store/Database.h"
#include "server/store/Migration.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

namespace jxc::admin {

namespace {

// Returns the argument right after the first occurrence of name, or an empty string when name is
// absent or is the last argument. For example, with "--from a.db --to" it gives "a.db" for --from
// and "" for --to.
QString optionValue(const QStringList &args, const QString &name)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
}

// When either side is a PostgreSQL location, the two strings must match exactly. Two files are
// compared by absolute path, so "x.db" and "./x.db" in the working directory count as the same.
bool sameLocation(const QString &a, const QString &b)
{
    if (store::Database::isPostgresLocation(a) || store::Database::isPostgresLocation(b))
        return a == b;
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// The differences the check finds on the target.
qsizetype checkTarget(store::Database &target, QTextStream &err)
{
    posting::install(target);
    const QList<CheckDifference> diffs = posting::checkDatabase(target, false);
    // Prints the count in Chinese and English. The count is also returned, so a nonzero value
    // turns the exit status into 1.
    err << "  核对库存、成本和余额：" << (diffs.isEmpty() ? QStringLiteral("一致") : QStringLiteral("%1 处不一致").arg(diffs.size()))
        << " (check: " << diffs.size() << " differences)\n";
    return diffs.size();
}

} // namespace

// The checks run in order and each returns 2 before anything is opened: both options present,
// source and target different, and a source file that exists.
int runMigrate(const QStringList &args)
{
    QTextStream err(stderr);
    const QString from = optionValue(args, QStringLiteral("--from"));
    const QString to = optionValue(args, QStringLiteral("--to"));
    if (from.isEmpty() || to.isEmpty()) {
        err << "usage: jxc-admin migrate --from SOURCE --to TARGET [--replace]\n"
               "       SOURCE and TARGET: a database file or postgresql://user@host:port/dbname\n";
        return 2;
    }
    if (sameLocation(from, to)) {
        err << "ERROR: 源数据库和目标数据库相同。(source and target are the same)\n";
        return 2;
    }
    if (!store::Database::isPostgresLocation(from) && !QFile::exists(from)) {
        err << "ERROR: 找不到源数据库文件“" << from << "”。(no such file)\n";
        return 2;
    }
    // Taken before the target is opened. If the copy fails, only a target file that did not exist
    // before this run is deleted; an existing file is left in place.
    const bool newTargetFile = !store::Database::isPostgresLocation(to) && !QFile::exists(to);
    try {
        auto source = store::Database::open(from);
        auto target = store::Database::open(to);
        store::MigrationOptions options;
        options.replace = args.contains(QStringLiteral("--replace"));
        options.keptTables = posting::keptTables();
        options.keptColumns = posting::keptColumns();
        // The leading "\r" makes each update overwrite the same terminal line. A newline is
        // written once a table's copied count reaches its total, and the flush makes progress show
        // at once.
        options.progress = [&err](const QString &table, qint64 copied, qint64 total) {
            err << "\r  复制 (copying) " << table << "  " << copied << " / " << total << "        ";
            if (copied == total)
                err << "\n";
            err.flush();
        };
        err << from << " -> " << to << "\n";
        try {
            // Any exception, not only a ServiceError, first closes the target so its file can be
            // removed, then is rethrown. A ServiceError ends in the outer catch with status 2.
            posting::prepareCopyTarget(*target);
            store::copyDatabase(*source, *target, options);
        } catch (...) {
            target.reset();
            if (newTargetFile)
                QFile::remove(to);
            throw;
        }
        err << "表 (table)\t源 (source)\t目标 (target)\n";
        int differing = 0;
        // Counts the tables whose rows differ. A table is listed only if it has rows on either
        // side or differs, so empty matching tables stay out of the report.
        for (const store::TableComparison &c : store::compareDatabases(*source, *target, options)) {
            if (!c.sameRows)
                ++differing;
            if (c.sourceRows || c.targetRows || !c.sameRows)
                err << c.table << '\t' << c.sourceRows << '\t' << c.targetRows << (c.sameRows ? "" : "\t不同 (differ)")
                    << '\n';
        }
        err << (differing ? QStringLiteral("  %1 个表的行不同。(%1 tables differ)\n").arg(differing)
                          : QStringLiteral("  所有表逐行相同。(every table has the same rows)\n"));
        const qsizetype diffs = checkTarget(*target, err);
        // Status 0 only when every table matched and the check found nothing; otherwise 1.
        return differing == 0 && diffs <= 0 ? 0 : 1;
    } catch (const ServiceError &e) {
        err << "\nERROR: " << e.message() << "\n";
        return 2;
    }
}

} // namespace jxc::admin
