// Local sorts (AddIndexDef) of 100,000 customers on the in-process server:
// sorting the fetched rows by a text field, then a number descending; and a
// saved sort applied to a list that has fetched one packet, the fetch of the
// rest included. Every name is distinct Chinese text, the worst case for the
// collation keys.

#include "data/DataModule.h"
#include "data/DataSetSort.h"
#include "server/net/LocalService.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace jxc;
using namespace jxc::data;

namespace {

// 2^17, reached by doubling the 128 seed rows.
constexpr int kRows = 131072;
const char *const kSurnames = "赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨朱秦尤许何吕施张孔曹严华金魏陶姜";
const char *const kGiven = "伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华";

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<LocalService> service;
    std::unique_ptr<TData> data;
    std::unique_ptr<DataSet> list;

    Fixture()
    {
        // The database is created in the temporary folder and is removed with it.
        service = std::make_unique<LocalService>(dir.filePath(QStringLiteral("bench.db")));
        service->login(QStringLiteral("SYS"), QString(), QStringLiteral("bench"));
        auto sql = [this](const QString &s) { service->execute(ServerObject::Datas, QStringLiteral("pTmp"), s); };
        sql(QStringLiteral("insert into DQ (ID, MC) values (1, '华东')"));
        const QString surnames = QString::fromUtf8(kSurnames), given = QString::fromUtf8(kGiven);
        int id = 0;
        // 32 surnames with 4 customers each give 128 seed rows with IDs 1 to 128.
        for (QChar s : surnames)
            for (int g = 0; g < 4; ++g) {
                ++id;
                // The two given-name letters are picked by id * 7 and id * 3 modulo 24: id 1 takes
                // letters 7 and 3.
                const QString name = QString(s) + given.at((id * 7) % given.size()) + given.at((id * 3) % given.size());
                sql(QStringLiteral("insert into KH (ID, BH, MC, DQID, QCJE) values (%1, 'K%1', '%2', 1, %3)")
                        .arg(id)
                        .arg(name)
                        .arg((id * 37) % 1000));
            }
        // Each pass copies the rows so far under new IDs: 128 becomes 256, and so on up to 131072.
        // The ID limit stops the last copy at kRows.
        for (int rows = id; rows < kRows; rows *= 2)
            sql(QStringLiteral("insert into KH (ID, BH, MC, DQID, QCJE) select ID + %1, BH, MC, DQID, QCJE + ID "
                               "from KH where ID <= %2")
                    .arg(rows)
                    .arg(kRows - rows));
        // Appending the ID makes every copied name distinct.
        sql(QStringLiteral("update KH set MC = MC + format(ID, '0')"));
        data = std::make_unique<TData>(*service);
        list = std::make_unique<DataSet>(service.get(), ServerObject::Datas, QStringLiteral("Tmp"));
        // The list reads only the first 100,000 of the 131,072 customers.
        list->setCommandText(QStringLiteral("select ID, BH, MC, QCJE from KH where ID <= 100000"));
    }
};

Fixture &fixture()
{
    // Built on the first call, before any timed loop, so filling the table is never measured.
    static Fixture f;
    return f;
}

void BM_SortFetchedRows(benchmark::State &state)
{
    DataSet &list = *fixture().list;
    list.close();
    // Clears any sort before opening, so the rows arrive in delivery order.
    AddIndexDef(list, QString(), QString());
    list.open();
    // All rows are fetched before the loop, so only the sort is timed here.
    list.fetchAll();
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass undoes the sort outside the timing, so every timed sort starts from delivery
        // order.
        AddIndexDef(list, QString(), QString()); // back to the delivery order
        state.ResumeTiming();
        AddIndexDef(list, QStringLiteral("MC;QCJE"), QStringLiteral("QCJE"));
    }
    // Shows how many rows were sorted.
    state.counters["rows"] = list.recordCount();
}
BENCHMARK(BM_SortFetchedRows)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ApplySavedSortAfterOnePacket(benchmark::State &state)
{
    DataSet &list = *fixture().list;
    for (auto _ : state) {
        state.PauseTiming();
        list.close();
        // Clearing the sort before opening leaves open() with a single packet of unsorted rows.
        AddIndexDef(list, QString(), QString());
        list.open(); // one packet
        state.ResumeTiming();
        // The timed part includes fetching the rest of the rows as well as sorting them.
        AddIndexDef(list, QStringLiteral("MC;QCJE"), QStringLiteral("QCJE"));
    }
    // The count after the sort shows whether every row was fetched.
    state.counters["rows"] = list.recordCount();
}
BENCHMARK(BM_ApplySavedSortAfterOnePacket)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
