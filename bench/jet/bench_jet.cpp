// Translation time of the largest report statement: the sales line builder
// wrapped by the customer sales summary. Targets: under 1 ms uncached, under
// 10 µs from the engine's cache. (Run time against hand-written SQL:
// bench_jet_reports.)
#include "server/jet/Engine.h"
#include "server/jet/SqliteEmitter.h"
#include "server/jet/Translation.h"
#include "server/store/Database.h"

#include <benchmark/benchmark.h>

namespace {

// Both branches end in the same %1 after their derived table, so a condition such as kLargest's
// salesperson filter applies to invoices and returns alike.
QString salesLines(const QString &condition)
{
    return QStringLiteral(
               "select * from (select iif(Z.XSLX=1, '现金销售', '挂帐销售') as LX, M.ZBID, Z.DJBH, Z.RQ, Z.KHID, D.MC as DQMC, L.MC as HPLBMC, Z.YWY, M.HPID, M.SL as SL1, M.DJ, M.CBDJ, M.NSL from XSKDZB Z, XSKD M, KH K, DQ D, HP H, HPLB L where Z.ID = M.ZBID and K.ID = Z.KHID and D.ID = K.DQID and H.ID = M.HPID and L.ID = H.HPLBID and M.RQ between  #2024-01-01# and #2024-12-31#) m %1 "
               "union all select * from (select '销售退货' as LX, M.ZBID, Z.DJBH, Z.RQ, Z.KHID, D.MC as DQMC, L.MC as HPLBMC, Z.YWY, M.HPID, -M.SL as SL1, M.DJ, M.CBDJ, M.NSL from XSTHZB Z, XSTH M, KH K, DQ D, HP H, HPLB L where Z.ID = M.ZBID and K.ID = Z.KHID and D.ID = K.DQID and H.ID = M.HPID and L.ID = H.HPLBID and M.RQ between  #2024-01-01# and #2024-12-31#) m %1")
        .arg(condition);
}

// Sums per document and customer over that filtered union; built once at static initialisation,
// the same string serves every iteration.
const QString kLargest = QStringLiteral(
    "select M.LX, M.ZBID, M.RQ, M.DJBH, K.BH, K.MC, sum(val(format(M.SL1 * M.DJ* M.NSL / 100, '0.00'))) as JEA, sum(val(format(M.SL1 * M.DJ * M.NSL / 100, '0.00'))) as JEB, JEA + JEB as JEC from (")
    + salesLines(QStringLiteral("where YWY = '张三'"))
    + QStringLiteral(") M, KH K where K.ID = M.KHID group by M.LX, M.ZBID, M.RQ, M.DJBH, K.BH, K.MC order by M.RQ, M.DJBH");

void translateUncached(benchmark::State &state)
{
    // translate runs from scratch each iteration with a fresh SqliteEmitter and no engine, so
    // nothing is cached; DoNotOptimize keeps the result from being discarded.
    for (auto _ : state)
        benchmark::DoNotOptimize(jxc::jet::translate(kLargest, {}, {}, jxc::jet::SqliteEmitter()));
}
BENCHMARK(translateUncached)->Unit(benchmark::kMicrosecond);

void translateCached(benchmark::State &state)
{
    auto db = jxc::store::Database::openInMemory();
    jxc::jet::Engine engine(*db);
    // The untimed first call fills the engine's cache, so each timed call measures a cache hit on
    // an identical statement.
    engine.analyse(kLargest);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.analyse(kLargest));
}
BENCHMARK(translateCached)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
