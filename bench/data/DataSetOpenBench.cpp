// Opening Hp and showing its first screen; scrolling a grid to row 100,000;
// memory per cached row of the goods list and of the sales invoice lines;
// fetching every sales invoice line into one dataset (time, peak memory of the
// process). Runs on the database named by JXC_BENCH_DB (the benchmark
// database of `jxc-admin demo`), else on a temporary one whose goods table is
// grown to 131,072 rows and which has no sales lines.

#include "data/DataModule.h"
#include "data/DataSetModel.h"
#include "server/net/LocalService.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

using namespace jxc;
using namespace jxc::data;

namespace {

struct Fixture {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<LocalService> service;
    std::unique_ptr<TData> data;

    Fixture()
    {
        QString path = qEnvironmentVariable("JXC_BENCH_DB");
        if (path.isEmpty()) {
            dir = std::make_unique<QTemporaryDir>();
            path = dir->filePath(QStringLiteral("bench.db"));
        }
        service = std::make_unique<LocalService>(path);
        service->login(QStringLiteral("SYS"), QString(), QStringLiteral("bench"));
        if (dir)
            fill();
        data = std::make_unique<TData>(*service);
    }

    void fill()
    {
        auto sql = [this](const QString &s) { service->execute(ServerObject::Datas, QStringLiteral("pTmp"), s); };
        sql(QStringLiteral("insert into HPLB (ID, MC) values (1, '五金')"));
        sql(QStringLiteral("insert into HP (ID, BH, PM, DW, HPLBID, SX, XX) values (1, 'H000001', "
                           "'不锈钢六角螺栓 M8x40', '个', 1, 1000, 10)"));
        // Every goods item with a code and a name of its own, as in real books.
        for (int rows = 1; rows < 131072; rows *= 2)
            sql(QStringLiteral("insert into HP (ID, BH, PM, DW, HPLBID, SX, XX) select ID + %1, 'H' + format(ID + %1, '0'), "
                               "'不锈钢六角螺栓 M8x' + format(ID + %1, '0'), DW, HPLBID, SX, XX from HP")
                    .arg(rows));
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void showFirstScreen(DataSetModel &model, int rows)
{
    for (int r = 0; r < rows && r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            benchmark::DoNotOptimize(model.data(model.index(r, c)));
}

void BM_OpenHpFirstScreen(benchmark::State &state)
{
    DataSet &hp = fixture().data->dataSet(QStringLiteral("Hp"));
    for (auto _ : state) {
        hp.close();
        hp.open();
        DataSetModel model(&hp);
        showFirstScreen(model, 30);
    }
    hp.close();
}
BENCHMARK(BM_OpenHpFirstScreen)->Unit(benchmark::kMillisecond);

void BM_ScrollHpTo100000(benchmark::State &state)
{
    DataSet &hp = fixture().data->dataSet(QStringLiteral("Hp"));
    for (auto _ : state) {
        hp.close();
        hp.open();
        DataSetModel model(&hp);
        while (model.rowCount() < 100000 && model.canFetchMore({}))
            model.fetchMore({});
        hp.setRecNo(100000);
        benchmark::DoNotOptimize(hp.fieldByName(QStringLiteral("BH")).displayText());
        state.counters["rows held"] = hp.recordCount();
    }
    hp.close();
}
BENCHMARK(BM_ScrollHpTo100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Heap bytes a dataset holds per row once scrolled to row 100,000.
void memoryPerCachedRow(benchmark::State &state, DataSet &ds)
{
    for (auto _ : state) {
        ds.close();
        const size_t before = mallinfo2().uordblks;
        ds.open();
        ds.setRecNo(100000);
        const size_t after = mallinfo2().uordblks;
        state.counters["bytes per row"] = double(after - before) / ds.recordCount();
        state.counters["columns"] = ds.fieldCount();
        state.counters["rows held"] = ds.recordCount();
    }
    ds.close();
}

void BM_MemoryPerCachedRow(benchmark::State &state)
{
    memoryPerCachedRow(state, fixture().data->dataSet(QStringLiteral("Hp")));
}
BENCHMARK(BM_MemoryPerCachedRow)->Unit(benchmark::kMillisecond)->Iterations(1);

// The sales invoice lines with the lines query of the invoice list, every line of the books.
DataSet &salesLines()
{
    DataSet &xskd = fixture().data->dataSet(QStringLiteral("Xskd"));
    xskd.setCommandText(schema::datasetByName(u"Xskd")->query);
    return xskd;
}

// Peak resident memory of the process in MB; reset() starts a new peak.
struct PeakMemory {
    static void reset()
    {
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        if (refs.open(QIODevice::WriteOnly))
            refs.write("5");
    }
    static double megabytes()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
        return 0;
    }
};

void BM_FetchAllSalesLines(benchmark::State &state)
{
    DataSet &xskd = salesLines();
    for (auto _ : state) {
        xskd.close();
        malloc_trim(0);
        PeakMemory::reset();
        xskd.open();
        xskd.last();
        state.counters["rows"] = xskd.recordCount();
        state.counters["peak MB"] = PeakMemory::megabytes();
    }
    if (xskd.recordCount() < 2)
        state.SkipWithError("no sales lines: set JXC_BENCH_DB to the benchmark database");
    xskd.close();
}
BENCHMARK(BM_FetchAllSalesLines)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_MemoryPerCachedSalesLine(benchmark::State &state)
{
    memoryPerCachedRow(state, salesLines());
}
BENCHMARK(BM_MemoryPerCachedSalesLine)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
