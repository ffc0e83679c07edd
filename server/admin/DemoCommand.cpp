// jxc-admin demo: fills a new database with a demo business through the
// server's own statement path (the Jet engine), in transactions of a few
// thousand statements, so that whatever runs at commit sees every document.
#include "server/admin/Commands.h"

#include "server/admin/DemoBusiness.h"
#include "server/jet/Engine.h"
#include "server/posting/Posting.h"
#include "server/store/Database.h"

#include <QElapsedTimer>
#include <QTextStream>


#include <algorithm>
#include <cstdio>

namespace jxc::admin {

namespace {

// Sends each statement straight to the Jet engine inside the database's own transactions. A commit
// happens only at a document boundary, so one document's statements are never split across two
// transactions.
class EngineWriter : public DemoWriter {
public:
    EngineWriter(store::Database &db, jet::Engine &engine) : m_db(db), m_engine(engine) { m_clock.start(); }
    // Keeps a pointer to the counts, so they must outlive this writer. Until this is called,
    // dayDone shows no progress.
    void follow(const DemoCounts &counts) { m_counts = &counts; }

    void execute(const QString &jetSql) override
    {
        // The transaction is opened lazily by the first statement, so finish() with nothing
        // written commits nothing.
        if (!m_open) {
            m_db.begin();
            m_open = true;
        }
        // The statement is stored before it runs, so when execute throws, lastStatement() returns
        // the statement that failed.
        m_last = jetSql;
        m_engine.execute(jetSql);
        ++m_pending;
    }
    void documentDone() override
    {
        // The limit is checked only after a whole document, so a transaction can go past 5000. For
        // example, at 4,990 pending, a 30-statement document commits at 5,020.
        if (m_pending >= kStatementsPerTransaction)
            finish();
    }
    void dayDone(QDate day) override
    {
        // Progress is shown at most about once a second. The leading \r overwrites the same
        // terminal line each time.
        if (!m_counts || m_clock.elapsed() - m_shown < 1000)
            return;
        m_shown = m_clock.elapsed();
        QTextStream(stderr) << "\r" << day.toString(QStringLiteral("yyyy-MM-dd")) << "  " << m_counts->documents
                            << " 张单据 (documents), " << m_counts->documentLines << " 行 (lines)   " << Qt::flush;
    }
    void finish()
    {
        if (m_open) {
            m_open = false;
            m_pending = 0;
            m_db.commit();
        }
    }
    // Rolls back only the open transaction. Transactions committed earlier stay in the database.
    void abandon()
    {
        if (m_open) {
            m_open = false;
            m_db.rollback();
        }
    }
    QString lastStatement() const { return m_last; }

private:
    static constexpr int kStatementsPerTransaction = 5000;
    store::Database &m_db;
    jet::Engine &m_engine;
    const DemoCounts *m_counts = nullptr;
    bool m_open = false;
    int m_pending = 0;
    QString m_last;
    QElapsedTimer m_clock;
    qint64 m_shown = 0;
};

// Exit code 2 marks bad arguments, apart from 1 for failures while running.
int usage()
{
    QTextStream(stderr) << "usage: jxc-admin demo --db FILE [--years N] [--scale S] [--until yyyy-mm-dd] [--seed N]\n"
                           "                       [--goods N] [--customers N]\n"
                           "  --years N   years of documents up to --until (default 2)\n"
                           "  --scale S   multiplies the volume: about 4,000 document lines a year at 1;\n"
                           "              --years 3 --scale 83 gives about 1,000,000\n"
                           "  --until D   last day of documents (default today); the same options give the same data\n"
                           "  --goods N, --customers N   that many goods items or customers (default: from the scale)\n";
    return 2;
}

// True when either HP or KH holds at least one row.
bool hasBusinessData(store::Database &db)
{
    auto st = db.statement(QStringLiteral("SELECT EXISTS (SELECT 1 FROM HP) OR EXISTS (SELECT 1 FROM KH)"));
    return st->next() && st->integer(0) != 0;
}

} // namespace

int runDemo(const QStringList &args)
{
    QString path;
    DemoOptions options;
    // Every option takes the next argument as its value, and the ++i below skips over it. A --db
    // with no value fails its test, matches no other option and ends in usage().
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        bool ok = true;
        // For --goods and --customers, ok is overwritten by the range test. Since toInt returns 0
        // on failure, "--goods abc" still fails as 0 > 0 is false.
        if (a == QLatin1String("--db") && !next.isEmpty())
            path = next;
        else if (a == QLatin1String("--years"))
            options.years = next.toInt(&ok);
        else if (a == QLatin1String("--scale"))
            options.scale = next.toDouble(&ok);
        else if (a == QLatin1String("--until"))
            ok = (options.until = QDate::fromString(next, QStringLiteral("yyyy-MM-dd"))).isValid();
        else if (a == QLatin1String("--seed"))
            options.seed = next.toULongLong(&ok);
        else if (a == QLatin1String("--goods"))
            ok = (options.goods = next.toInt(&ok)) > 0 && options.goods <= 1000000;
        else if (a == QLatin1String("--customers"))
            ok = (options.customers = next.toInt(&ok)) > 0 && options.customers <= 1000000;
        else
            return usage();
        ++i;
        // The ranges are rechecked after every option, so a bad --years or --scale is caught
        // whichever option came last.
        if (!ok || options.years < 1 || options.years > 50 || options.scale <= 0 || options.scale > 10000)
            return usage();
    }
    if (path.isEmpty())
        return usage();

    QTextStream err(stderr);
    QElapsedTimer clock;
    clock.start();
    try {
        auto db = store::Database::open(path);
        // Refuses any file that already has goods or customer rows.
        if (hasBusinessData(*db)) {
            err << "ERROR: 数据库“" << path << "”已有资料，演示数据只写入新数据库。(" << path
                << " already holds business data; demo data goes into a new database only.)\n";
            return 1;
        }
        // Demo data can be made again: a power cut may lose the last transactions, not the database.
        db->exec(db->backend() == store::Backend::Sqlite ? "PRAGMA synchronous = NORMAL" : "SET synchronous_commit = off");
        posting::install(*db); // every document posts stock and balances as the server's writes do
        jet::Engine engine(*db);
        EngineWriter writer(*db, engine);
        DemoBusiness business(options, writer);
        // Connects the writer's progress line to the counts that the business updates.
        writer.follow(business.counts());
        try {
            business.run();
            // The last transaction, still under 5000 pending statements, is committed only here.
            writer.finish();
        } catch (const ServiceError &e) {
            // After a failure, transactions committed earlier keep part of the demo. Once HP or KH
            // rows were committed, a later run on the same file is refused by hasBusinessData.
            writer.abandon();
            err << "\nERROR: " << e.message() << "\n  " << writer.lastStatement() << "\n";
            return 1;
        }
        const DemoCounts &counts = business.counts();
        // The 0.001 floor keeps the lines-per-second division from dividing by zero on a very fast
        // run.
        const double seconds = std::max(0.001, double(clock.elapsed()) / 1000.0);
        err << "\n" << path << ": " << counts.documents << " 张单据 (documents), " << counts.documentLines
            << " 行 (document lines), " << counts.statements << " statements, "
            << business.firstDay().toString(QStringLiteral("yyyy-MM-dd")) << " .. "
            << business.lastDay().toString(QStringLiteral("yyyy-MM-dd")) << "\n"
            << "  " << QString::number(seconds, 'f', 1) << " 秒 (seconds), "
            << qint64(double(counts.documentLines) / seconds) << " 行/秒 (lines per second)\n";
        // QMap iterates in key order, so the tables are listed sorted by name.
        for (auto it = counts.rowsPerTable.cbegin(); it != counts.rowsPerTable.cend(); ++it)
            err << "  " << it.key() << "\t" << it.value() << "\n";
        return 0;
    } catch (const ServiceError &e) {
        err << "ERROR: " << e.message() << "\n";
        return 1;
    }
}

} // namespace jxc::admin
