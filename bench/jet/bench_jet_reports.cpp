// Run time of report statements through the engine against the same query
// written by hand, on the demo database, in one run: on SQLite, or with
// JXC_BENCH_PG=<libpq URI> on that PostgreSQL database (the demo database is
// copied into it when it is empty; the hand queries then run through the same
// server-side cursor as the engine's). list_first_packet is the first packet of
// 50 rows of the sales lines list, opened through the engine. Each pair is
// named <report>/engine and <report>/hand; the ratios are printed at the end
// (target: engine at most 1.2 times hand). On a shared machine run with
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true: the
// ratios then compare medians.
#include "BenchDatabase.h"
#include "ReportPairs.h"

#include "server/jet/Engine.h"
#include "server/jet/SqliteEmitter.h"
#include "server/jet/Translation.h"
#include "server/store/Database.h"
#include "server/store/Migration.h"
#include "server/store/PgDatabase.h"
#include "server/store/PgValues.h"
#include "server/store/SqliteDatabase.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QMap>
#include <QSet>
#include <QTextStream>

#include <cstdio>
#include <memory>

using namespace jxc;

namespace {

struct BenchData {
    std::unique_ptr<store::Database> db;
    std::unique_ptr<jet::Engine> engine;
};

bool onPostgres() { return !qEnvironmentVariableIsEmpty("JXC_BENCH_PG"); }

std::unique_ptr<store::Database> openPostgres()
{
    auto db = store::Database::open(qEnvironmentVariable("JXC_BENCH_PG"));
    if (store::businessRows(*db) == 0) {
        auto source = store::Database::open(bench::demoDatabase());
        store::MigrationOptions options;
        options.progress = [](const QString &table, qint64 copied, qint64 total) {
            QTextStream(stderr) << "\rcopying " << table << " " << copied << " / " << total << "        " << Qt::flush;
        };
        store::copyDatabase(*source, *db, options);
        db->exec("ANALYZE");
        QTextStream(stderr) << "\n";
    }
    return db;
}

BenchData &data()
{
    static BenchData d = [] {
        BenchData b;
        if (onPostgres()) {
            b.db = openPostgres();
        } else {
            b.db = store::Database::open(bench::demoDatabase());
            // Pages stay in SQLite's cache: otherwise what the previous benchmark read
            // decides how much each run reads from the file, not the query.
            b.db->exec("PRAGMA cache_size = -524288");
        }
        b.engine = std::make_unique<jet::Engine>(*b.db);
        return b;
    }();
    return d;
}

qint64 runEngine(const bench::ReportPair &p)
{
    auto cursor = data().engine->query(p.jet);
    QList<Row> rows;
    qint64 count = 0;
    bool more = true;
    while (more) {
        rows.clear();
        more = cursor->fetch(500, rows);
        count += rows.size();
        benchmark::DoNotOptimize(rows);
    }
    return count;
}

QVariant cell(sqlite3_stmt *stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return qint64(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT: return sqlite3_column_double(stmt, i);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)), sqlite3_column_bytes(stmt, i));
    default: return {};
    }
}

// Reads a hand-written statement through a server-side cursor, packets of 500 as
// the engine's cursor reads them, every value converted.
qint64 runPostgres(const QString &sql, QList<Row> *collect)
{
    auto cursor = static_cast<store::PgDatabase &>(*data().db).openCursor(sql.toUtf8());
    qint64 count = 0;
    for (;;) {
        store::PgResult r = cursor->fetch(500);
        const int n = PQntuples(r.get());
        QList<Row> rows;
        for (int i = 0; i < n; ++i) {
            Row row;
            for (int c = 0; c < PQnfields(r.get()); ++c)
                row << (PQgetisnull(r.get(), i, c) ? QVariant()
                                                   : store::pgStoredValue(PQgetvalue(r.get(), i, c),
                                                                          PQgetlength(r.get(), i, c), PQftype(r.get(), c)));
            rows << row;
        }
        benchmark::DoNotOptimize(rows);
        if (collect)
            *collect << rows;
        count += n;
        if (n < 500)
            return count;
    }
}

// Steps a hand-written statement, reading every value as the engine's cursor does.
qint64 runSql(const QString &sql, QList<Row> *collect = nullptr)
{
    if (onPostgres())
        return runPostgres(sql, collect);
    sqlite3 *db = store::sqliteHandle(*data().db);
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        store::sqlite(*data().db).throwLastError(sql);
    }
    qint64 count = 0;
    QList<Row> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        Row r;
        const int n = sqlite3_column_count(stmt);
        r.reserve(n);
        for (int i = 0; i < n; ++i)
            r << cell(stmt, i);
        if (collect)
            collect->append(r);
        rows << r;
        if (rows.size() == 500) {
            benchmark::DoNotOptimize(rows);
            rows.clear();
        }
        ++count;
    }
    sqlite3_finalize(stmt);
    return count;
}

qint64 runHand(const bench::ReportPair &p)
{
    const QString hand = onPostgres() && !p.handPostgres.isEmpty() ? p.handPostgres : p.hand;
    if (p.pivotValues.isEmpty())
        return runSql(hand);
    QList<Row> values;
    runSql(p.pivotValues, &values);
    QString cells;
    for (const Row &v : values)
        cells += p.pivotCell.arg(v.front().toString());
    return runSql(hand.arg(cells));
}

// The first packet of a list of every sales line, as a client opens it.
void listFirstPacket(benchmark::State &state)
{
    QList<Row> rows;
    for (auto _ : state) {
        auto cursor = data().engine->query(QStringLiteral("select * from XSKD"));
        rows.clear();
        cursor->fetch(50, rows);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows.size());
}

void engineRun(benchmark::State &state, const bench::ReportPair *p)
{
    qint64 rows = 0;
    for (auto _ : state)
        rows = runEngine(*p);
    state.counters["rows"] = double(rows);
}

void handRun(benchmark::State &state, const bench::ReportPair *p)
{
    qint64 rows = 0;
    for (auto _ : state)
        rows = runHand(*p);
    state.counters["rows"] = double(rows);
}

// The console report, then engine / hand per pair.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // The median of repetitions when there are some (the machine may be shared), else the one run.
        for (const Run &r : runs) {
            const QString name = QString::fromStdString(r.run_name.function_name);
            const double total = onPostgres() ? r.real_accumulated_time : r.cpu_accumulated_time;
            if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !m_median.contains(name))
                m_seconds[name] = total / double(r.iterations);
            else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                m_seconds[name] = total / double(r.iterations);
                m_median.insert(name);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        QTextStream out(stdout);
        // On PostgreSQL the work is the server's: wall time, not this process's CPU time.
        out << "\nscale " << bench::demoScale() << (onPostgres() ? ", PostgreSQL" : ", SQLite")
            << ": engine / hand, " << (onPostgres() ? "real" : "CPU") << " time (target <= 1.2)\n";
        for (const bench::ReportPair &p : bench::reportPairs()) {
            const QString e = p.name + QStringLiteral("/engine"), h = p.name + QStringLiteral("/hand");
            if (m_seconds.contains(e) && m_seconds.contains(h) && m_seconds[h] > 0)
                out << "  " << p.name << "\t" << QString::number(m_seconds[e] / m_seconds[h], 'f', 2) << "\n";
        }
    }

private:
    QMap<QString, double> m_seconds;
    QSet<QString> m_median;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // JXC_BENCH_ITERATIONS fixes the runs of each query, so that a profiler's count
    // divides into a count per run.
    const int fixed = qEnvironmentVariableIntValue("JXC_BENCH_ITERATIONS");
    // JXC_BENCH_SHOW_SQL: print what the engine runs for each pair, to compare with the hand query.
    if (qEnvironmentVariableIsSet("JXC_BENCH_SHOW_SQL"))
        for (const bench::ReportPair &p : bench::reportPairs())
            std::printf("%s:\n  %s\n", p.name.toUtf8().constData(), jet::translate(p.jet, {}, {}, jet::SqliteEmitter())->sql.toUtf8().constData());
    // The pair must answer the same rows, or the comparison means nothing.
    for (const bench::ReportPair &p : bench::reportPairs()) {
        qint64 viaEngine = 0, byHand = 0;
        try {
            viaEngine = runEngine(p);
            byHand = runHand(p);
        } catch (const ServiceError &e) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(p.name), qPrintable(e.message()));
            return 1;
        }
        if (viaEngine != byHand) {
            std::fprintf(stderr, "%s: engine %lld rows, hand %lld rows\n", qPrintable(p.name), viaEngine, byHand);
            return 1;
        }
        for (auto *b : {benchmark::RegisterBenchmark(QString(p.name + QStringLiteral("/engine")).toStdString().c_str(),
                                                     engineRun, &p),
                        benchmark::RegisterBenchmark(QString(p.name + QStringLiteral("/hand")).toStdString().c_str(),
                                                     handRun, &p)}) {
            b->Unit(benchmark::kMillisecond);
            if (fixed > 0)
                b->Iterations(fixed);
        }
    }
    benchmark::RegisterBenchmark("list_first_packet", listFirstPacket)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
