// The administration's speed targets on a database of about 200 MB holding
// 1,000,000 operation log rows, in-process: the log's first screen, pruning half
// of it, the backup snapshot, and a restore (send in 1 MiB pieces, check, copy
// in, SYS ensured) with the piece rate that drives the progress bar.

#include "server/api/AdminCalls.h"
#include "server/net/LocalService.h"
#include "server/store/Database.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace jxc;

namespace {

constexpr int kLogRows = 1'000'000;
constexpr int kBallastRows = 40'000;

// The log rows straight into the file with set-based SQL; days spread over 1,000
// days from 2024-01-01 (Jet day 45292), so half the rows lie before day 500.
void generate(const QString &path)
{
    {
        LocalService creator(path); // the schema, by the server
    }
    auto db = store::Database::open(path);
    const auto series = [](int n) {
        return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(n);
    };
    db->exec((series(kLogRows) + QStringLiteral(
                  "INSERT INTO AppLog (uName, cName, CZ, RQ, SJ) SELECT '操作员' || (i % 50), 'PC-' || (i % 40), "
                  "'打开' || substr('客户资料供应商资料货品资料销售开单采购开单库存查询应收款明细表', 1 + i % 20, 10) "
                  "|| (i % 1000), 45292 + (i * 1000) / %1, substr('0' || (i % 24), -2) || ':' || substr('0' || (i % 60), -2) FROM n").arg(kLogRows))
                 .toUtf8()
                 .constData());
    // Ballast up to about 200 MB: remembered values of 3 KB each.
    db->exec((series(kBallastRows) + QStringLiteral(
                  "INSERT INTO AppSelect (DATASET, FIELDNAME, DATASELECT, AUTOUPDATE, DefaultRow) "
                  "SELECT 'D' || i, 'F', hex(randomblob(1536)), 0, 0 FROM n"))
                 .toUtf8()
                 .constData());
}

struct World {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("bench.db"));
    QString pristine = dir.filePath(QStringLiteral("pristine.db")); // copied back before a destructive run

    World()
    {
        generate(path);
        QFile::copy(path, pristine);
    }
    static World &instance()
    {
        static World w;
        return w;
    }
    void reset()
    {
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
        QFile::copy(pristine, path);
    }
    std::unique_ptr<LocalService> login()
    {
        auto service = std::make_unique<LocalService>(path);
        service->loginAsAdministrator();
        return service;
    }
};

// The first screen of 操作日志: its query opened with a packet of a screenful.
void logFirstScreen(benchmark::State &state)
{
    World &w = World::instance();
    auto service = w.login();
    for (auto _ : state) {
        OpenResult opened = service->open(ServerObject::Datas, QStringLiteral("pAppLog"), QString(), 50);
        benchmark::DoNotOptimize(opened.first.rows.size());
        service->closeCursor(opened.cursor);
    }
}
BENCHMARK(logFirstScreen)->Unit(benchmark::kMillisecond);

// "delete From AppLog where RQ <= #…#" removing 500,000 rows.
void pruneHalfTheLog(benchmark::State &state)
{
    World &w = World::instance();
    for (auto _ : state) {
        state.PauseTiming();
        w.reset();
        auto service = w.login();
        state.ResumeTiming();
        const int removed = service->execute(ServerObject::Datas, QStringLiteral("pTmp"),
                                             QStringLiteral("delete From AppLog where RQ <= #2025-05-14#"));
        benchmark::DoNotOptimize(removed);
        state.counters["rows"] = removed;
    }
}
BENCHMARK(pruneHalfTheLog)->Unit(benchmark::kMillisecond)->Iterations(2);

void backupSnapshot(benchmark::State &state)
{
    World &w = World::instance();
    w.reset();
    auto service = w.login();
    for (auto _ : state) {
        const QByteArray snapshot = service->backupSnapshot();
        state.counters["MB"] = double(snapshot.size()) / (1 << 20);
    }
}
BENCHMARK(backupSnapshot)->Unit(benchmark::kMillisecond)->Iterations(3);

// Send, check, copy in: what 开始还原 waits for. The longest gap between two pieces
// is what the progress bar waits for at most per MiB.
void restoreWhole(benchmark::State &state)
{
    World &w = World::instance();
    QFile file(w.pristine);
    file.open(QIODevice::ReadOnly);
    const QByteArray backup = file.readAll();
    double slowestPieceMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.reset();
        auto service = w.login();
        AdminCalls &calls = *adminCalls(*service);
        state.ResumeTiming();
        calls.beginRestore();
        for (qint64 at = 0; at < backup.size(); at += AdminCalls::kRestorePieceBytes) {
            const auto start = std::chrono::steady_clock::now();
            calls.sendRestorePiece(backup.mid(at, AdminCalls::kRestorePieceBytes));
            slowestPieceMs = std::max(slowestPieceMs, std::chrono::duration<double, std::milli>(
                                                          std::chrono::steady_clock::now() - start).count());
        }
        calls.finishRestore();
    }
    state.counters["MB"] = double(backup.size()) / (1 << 20);
    state.counters["slowestPieceMs"] = slowestPieceMs;
}
BENCHMARK(restoreWhole)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
