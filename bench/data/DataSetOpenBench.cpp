// Opening Hp and showing its first screen; scrolling a grid to row 100,000;
// memory per cached row. Runs on the database named by JXC_BENCH_DB (the
// benchmark database of `jxc-admin demo`), else on a temporary one whose
// goods table is grown to 131,072 rows.

#include "data/DataModule.h"
#include "data/DataSetModel.h"
#include "server/net/LocalService.h"

#include <QCoreApplication>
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
        for (int rows = 1; rows < 131072; rows *= 2)
            sql(QStringLiteral("insert into HP (ID, BH, PM, DW, HPLBID, SX, XX) select ID + %1, BH, PM, DW, HPLBID, "
                               "SX, XX from HP")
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

void BM_MemoryPerCachedRow(benchmark::State &state)
{
    DataSet &hp = fixture().data->dataSet(QStringLiteral("Hp"));
    for (auto _ : state) {
        hp.close();
        const size_t before = mallinfo2().uordblks;
        hp.open();
        hp.setRecNo(100000);
        const size_t after = mallinfo2().uordblks;
        state.counters["bytes per row"] = double(after - before) / hp.recordCount();
        state.counters["columns"] = hp.fieldCount();
    }
    hp.close();
}
BENCHMARK(BM_MemoryPerCachedRow)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
