// The master data forms' speed targets, in-process, on a database with 50,000
// goods (stock in 20 warehouses, prices at 10 levels) and 10,000 customers:
// goods list and lookup to their first rows, a keystroke in a lookup's search
// box, locating a code, totalling the whole goods list, saving a goods item
// with its 20 stock and 10 price rows, and proposing a code from a name.

#include "app/CurrentUser.h"
#include "app/FormRegistry.h"
#include "data/DataModule.h"
#include "data/DataSet.h"
#include "masters/PinyinCode.h"
#include "masters/TfrmComEdit.h"
#include "masters/TfrmComHelp.h"
#include "masters/TfrmComJbzl.h"
#include "masters/TfrmHpEdit.h"
#include "server/net/LocalService.h"
#include "server/store/Database.h"
#include "tools/ToolEnvironment.h"
#include "widgets/DBGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace jxc;

namespace {

constexpr int kGoods = 50000;
constexpr int kCustomers = 10000;
constexpr int kWarehouses = 20;
constexpr int kLevels = 10;

// A generated business, made once for the run with set-based SQL.
struct World {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("bench.db"));
    std::unique_ptr<LocalService> service;
    std::unique_ptr<data::TData> data;

    World()
    {
        {
            // The schema first, by the server; then the rows straight into the file.
            LocalService creator(path);
        }
        auto db = store::Database::open(path);
        const auto run = [&db](const QString &sql) { db->exec(sql.toUtf8().constData()); };
        const auto series = [](int n) {
            return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(n);
        };
        run(QStringLiteral("INSERT INTO DQ (ID, MC) VALUES (1, '北京'), (2, '上海')"));
        run(QStringLiteral("INSERT INTO HPLB (ID, MC) VALUES (1, '五金'), (2, '文具'), (3, '电器')"));
        run(QStringLiteral("INSERT INTO HPHSFF (ID, MC, LB) VALUES (1, '移动加权平均', 1)"));
        run(series(kWarehouses) + QStringLiteral("INSERT INTO CK (ID, XH, MC) SELECT i, i, '仓库' || i FROM n"));
        run(series(kLevels) + QStringLiteral("INSERT INTO SJZL (ID, XH, MC) SELECT i, i, '价格' || i FROM n"));
        run(series(kGoods) + QStringLiteral(
                                 "INSERT INTO HP (ID, BH, HPLBID, PM, DW, HPHSFFID, HPSXID, JJ, JJJ, JQJ, QCJE, ZT) "
                                 "SELECT i, printf('H%05d', i), 1 + i % 3, "
                                 "CASE i % 4 WHEN 0 THEN '螺丝钉' WHEN 1 THEN '铅笔' WHEN 2 THEN '电线' ELSE '纸箱' END "
                                 "|| ' 型号' || i, '个', 1, 1, 1, 1, 1, 0, 0 FROM n"));
        // Stock of each goods item in three warehouses, a price at every level.
        run(series(kGoods) + QStringLiteral("INSERT INTO HPKC (CKID, HPID, QCS, JCS) SELECT 1 + (i + k) % 20, i, 5, 5 "
                                            "FROM n, (SELECT 0 AS k UNION ALL SELECT 7 UNION ALL SELECT 13)"));
        run(series(kGoods) + QStringLiteral("INSERT INTO HPSJ (SJZLID, HPID, SJ) SELECT l, i, 2 FROM n, "
                                            "(WITH RECURSIVE m(l) AS (SELECT 1 UNION ALL SELECT l + 1 FROM m WHERE l < 10) "
                                            "SELECT l FROM m)"));
        run(series(kCustomers) + QStringLiteral("INSERT INTO KH (ID, BH, MC, DQID, QCJE, QMJE, YXJE, ZT) "
                                                "SELECT i, printf('K%05d', i), '客户' || i, 1 + i % 2, 0, 0, 0, 0 FROM n"));
        db.reset();
        service = std::make_unique<LocalService>(path);
        const LoginResult login = service->login(QStringLiteral("SYS"), {}, QStringLiteral("BENCH"));
        app::currentUser().ID = login.id;
        app::currentUser().uCode = login.code;
        data = std::make_unique<data::TData>(*service);
        // What the shell gives the tools at start-up (saved layouts and sorts at show).
        tools::toolEnvironment() = {data.get(), dir.path()};
    }

    static World &instance()
    {
        static World world;
        return world;
    }

    app::FormContext context() const
    {
        app::FormContext c;
        c.data = data.get();
        c.dataFolder = dir.path();
        return c;
    }
    template <typename T>
    std::unique_ptr<T> create(const char *className)
    {
        return std::unique_ptr<T>(qobject_cast<T *>(app::FormRegistry::instance().create(QLatin1String(className), context())));
    }
};

void goodsListFirstRows(benchmark::State &state)
{
    World &w = World::instance();
    for (auto _ : state) {
        auto list = w.create<masters::TfrmComJbzl>("TfrmHp");
        list->show();
        benchmark::DoNotOptimize(list->MainDataSet->recordCount());
        state.PauseTiming();
        list->close();
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(goodsListFirstRows)->Unit(benchmark::kMillisecond);

void goodsLookupFirstRows(benchmark::State &state)
{
    World &w = World::instance();
    for (auto _ : state) {
        auto lookup = w.create<masters::TfrmComHelp>("TfrmHpHelp");
        lookup->show();
        benchmark::DoNotOptimize(lookup->LookupDataSet->recordCount());
        state.PauseTiming();
        lookup->reject();
        lookup.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(goodsLookupFirstRows)->Unit(benchmark::kMillisecond);

// One keystroke in 品名规格: the server narrows, the first packet comes back.
void lookupKeystroke(benchmark::State &state)
{
    World &w = World::instance();
    auto lookup = w.create<masters::TfrmComHelp>("TfrmHpHelp");
    lookup->show();
    const QStringList typed{QStringLiteral("螺"), QStringLiteral("螺丝"), QStringLiteral("电"), QStringLiteral("电线 型号4")};
    int i = 0;
    for (auto _ : state) {
        lookup->Edit2->setText(typed[i++ % typed.size()]);
        benchmark::DoNotOptimize(lookup->LookupDataSet->recordCount());
    }
    lookup->reject();
}
BENCHMARK(lookupKeystroke)->Unit(benchmark::kMillisecond);

// Typing a customer code: the grid moves to the first customer whose code begins with it.
void codeLocation(benchmark::State &state)
{
    World &w = World::instance();
    auto lookup = w.create<masters::TfrmComHelp>("TfrmKhHelp");
    lookup->show();
    const QStringList typed{QStringLiteral("K0"), QStringLiteral("K05"), QStringLiteral("K099"), QStringLiteral("K00012")};
    int i = 0;
    for (auto _ : state) {
        lookup->Edit1->setText(typed[i++ % typed.size()]);
        benchmark::DoNotOptimize(lookup->LookupDataSet->recNo());
    }
    lookup->reject();
}
BENCHMARK(codeLocation)->Unit(benchmark::kMillisecond);

// The same on a lookup just opened: the rows up to the code are fetched first.
void codeLocationFreshLookup(benchmark::State &state)
{
    World &w = World::instance();
    for (auto _ : state) {
        state.PauseTiming();
        auto lookup = w.create<masters::TfrmComHelp>("TfrmKhHelp");
        lookup->show();
        state.ResumeTiming();
        lookup->Edit1->setText(QStringLiteral("K09999"));
        benchmark::DoNotOptimize(lookup->LookupDataSet->recNo());
        state.PauseTiming();
        lookup->reject();
        lookup.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(codeLocationFreshLookup)->Unit(benchmark::kMillisecond);

void totalOfAllGoods(benchmark::State &state)
{
    World &w = World::instance();
    auto list = w.create<masters::TfrmComJbzl>("TfrmHp");
    list->show();
    for (auto _ : state) {
        state.PauseTiming();
        list->MainDataSet->first();
        list->OpenDataSet(); // one packet again
        state.ResumeTiming();
        benchmark::DoNotOptimize(list->totalMessage(list->DBGrid1));
    }
    list->close();
}
BENCHMARK(totalOfAllGoods)->Unit(benchmark::kMillisecond);

// A goods item changed and saved: the record, 20 stock rows and 10 prices checked
// and sent in one call, the server's figures read back.
void goodsSave(benchmark::State &state)
{
    World &w = World::instance();
    data::DataSet &goods = w.data->dataSet(QStringLiteral("Hp"));
    goods.setCommandText(QStringLiteral("select * from HP where ID = 25000"));
    goods.open();
    auto dialog = w.create<masters::TfrmHpEdit>("TfrmHpEdit");
    dialog->EditMode = QStringLiteral("M");
    dialog->show();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++n;
        for (int row = 0; row < dialog->sgKc->rowCount(); ++row)
            dialog->sgKc->item(row, masters::TfrmHpEdit::KcQuantity)->setText(QString::number(n + row));
        for (int row = 0; row < dialog->sgSj->rowCount(); ++row)
            dialog->sgSj->item(row, masters::TfrmHpEdit::SjPrice)->setText(QString::number(n * 0.5 + row));
        state.ResumeTiming();
        if (!dialog->saveRecord())
            state.SkipWithError("the save was refused");
    }
    dialog->reject();
}
BENCHMARK(goodsSave)->Unit(benchmark::kMillisecond);

// The code of a new customer from its name, the codes in use looked up.
void codeProposal(benchmark::State &state)
{
    World &w = World::instance();
    data::DataSet &customers = w.data->dataSet(QStringLiteral("Kh"));
    customers.open();
    auto dialog = w.create<masters::TfrmComEdit>("TfrmKhEdit");
    dialog->EditMode = QStringLiteral("A");
    dialog->show();
    data::Field &name = dialog->dataSet()->fieldByName(QStringLiteral("MC"));
    const QStringList names{QStringLiteral("北京大学"), QStringLiteral("百货商店"), QStringLiteral("上海五金公司")};
    name.setValue(names[0]); // the transliterator is built at the first use
    int i = 0;
    for (auto _ : state)
        name.setValue(names[++i % names.size()]);
    dialog->reject();
}
BENCHMARK(codeProposal)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    World::instance();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
