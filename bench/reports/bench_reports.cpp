// The reports' speed targets, in-process, on the benchmark database
// (jxc-admin demo over three years to 2026-12-31, about 1,000,000 document
// lines; JXC_BENCH_SCALE for a smaller one), over the year 2026:
// - each movement and ledger query wrapped as its report wraps it (a grouped
//   sum where that report does not exist yet) to its first packet; under 1 s;
// - StockMovementSql of one goods item from an open start; under 50 ms;
// - 客户销售汇总表 from 确定 to its first screen; under 1 s;
// - a detail of 100,000 rows with its totals, fetching included; under 1 s;
// - a chart of 1,000 rows; under 0.5 s;
// - export of those 100,000 rows × 12 columns: .xlsx under 5 s, .csv under 2 s.
// Google Benchmark shows wall time beside the CPU time of this thread (the
// in-process server's work runs on it too).

#include "BenchDatabase.h"

#include "app/CurrentUser.h"
#include "app/FormRegistry.h"
#include "data/DataModule.h"
#include "data/DataSet.h"
#include "printing/Export.h"
#include "reports/RangeDialogs.h"
#include "reports/ReportConfigs.h"
#include "reports/ReportForms.h"
#include "reports/sql/ReportSql.h"
#include "server/net/LocalService.h"
#include "tools/ToolEnvironment.h"
#include "widgets/DBChart.h"
#include "widgets/DBGrid.h"
#include "widgets/DateEdit.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <unistd.h>

using namespace jxc;
using namespace jxc::reports;

namespace {

// The year 2026, the range used by every query, dialog and report below.
const QDate kFirst(2026, 1, 1);
const QDate kLast(2026, 12, 31);

ReportRange yearOf(qint64 id = 0)
{
    ReportRange r;
    r.id = id;
    r.from = kFirst;
    r.to = kLast;
    return r;
}

// A copy of the benchmark database, opened by an in-process server.
struct World {
    QTemporaryDir dir;
    std::unique_ptr<LocalService> service;
    std::unique_ptr<data::TData> data;

    // Copies the benchmark database into a fresh temporary folder, where QFile::copy finds no
    // existing file to refuse, so runs never change the shared one; then starts the in-process
    // server on the copy, logs in as SYS and publishes the user, data module and tool environment.
    World()
    {
        const QString path = dir.filePath(QStringLiteral("bench.db"));
        QFile::copy(bench::demoDatabase(), path);
        service = std::make_unique<LocalService>(path);
        const LoginResult login = service->login(QStringLiteral("SYS"), {}, QStringLiteral("BENCH"));
        app::currentUser().ID = login.id;
        app::currentUser().uCode = login.code;
        data = std::make_unique<data::TData>(*service);
        tools::toolEnvironment() = {data.get(), dir.path()};
        // Every message box is answered No without being shown, so no report stops on a modal
        // question.
        MessageBox::setResponder([](const MessageBox::Request &) { return MessageBox::No; });
    }

    app::FormContext context() const
    {
        app::FormContext c;
        c.data = data.get();
        c.dataFolder = dir.path();
        return c;
    }

    // The first value of the query's result as a 64-bit integer; a null gives 0.
    qint64 value(const QString &sql) const { return data->QueryValue(sql).toLongLong(); }
};

// Built at the first call, after main has made the QApplication; every benchmark but
// BM_DetailTotals makes that call before its timed loop.
World &world()
{
    static World w;
    return w;
}

// The queries as their reports (or a grouped sum) wrap them.
struct Wrapped {
    const char *name;
    QString sql;
};

// sum wraps an inner query as "select <columns> from (<inner>) M group by <keys>", e.g. sum(q,
// "LX, sum(JE) as JE", "LX") gives "select LX, sum(JE) as JE from (q) M group by LX"; SalesLineSql
// takes the TfrmBbKhXsHz summary config's own query over the year. Entries are picked by
// BM_QueryFirstPacket's argument, so their count must stay 15 to match DenseRange(0, 14).
std::vector<Wrapped> wrappedQueries()
{
    using namespace sql;
    const auto sum = [](const QString &inner, const char *select, const char *group) {
        return QStringLiteral("select %1 from (%2) M group by %3").arg(QLatin1String(select), inner, QLatin1String(group));
    };
    return {
        {"StockOpeningSql", sum(StockOpeningSql(0, 0), "ID, sum(QCS1) as SL, sum(QCJE1) as JE", "ID")},
        {"StockMovementSql", sum(StockMovementSql(0, 0, kFirst, kLast), "HPID, sum(SL1) as SL, sum(JE1) as JE", "HPID")},
        {"CashLedgerSql", sum(CashLedgerSql(0, kFirst, kLast), "ZHID, sum(JEA) as JEA, sum(JEB) as JEB", "ZHID")},
        {"DocumentJournalSql", sum(DocumentJournalSql(kFirst, kLast), "LX, sum(JE) as JE", "LX")},
        {"CustomerDocumentSql", sum(CustomerDocumentSql(0, kFirst, kLast), "LX, sum(JE) as JE", "LX")},
        {"SupplierDocumentSql", sum(SupplierDocumentSql(0, kFirst, kLast), "LX, sum(JE) as JE", "LX")},
        {"IncomeExpenseDocSql", sum(IncomeExpenseDocSql(kFirst, kLast), "LX, sum(JEA) as JEA, sum(JEB) as JEB", "LX")},
        {"ProfitSourceSql", sum(ProfitSourceSql(kFirst, kLast),
                                "RQ, sum(SL1 * (DJ - CBDj)) as ML, sum(FYJE1) as FY, sum(SRJE1) as SR", "RQ")},
        {"PurchaseLineSql", sum(PurchaseLineSql({}, kFirst, kLast), "GYSID, sum(SL1 * DJ * NSL / 100) as JE", "GYSID")},
        {"SalesLineSql", summaryConfig(QStringLiteral("TfrmBbKhXsHz"))->query(yearOf())},
        {"ReceivableLedgerSql", sum(ReceivableLedgerSql(0, {}, kLast), "KHID, sum(JEA - JEB) as JE", "KHID")},
        {"ReceivableAgeingSql", sum(ReceivableAgeingSql(0, kLast), "KHID, sum(JE1) as JE", "KHID")},
        {"PayableLedgerSql", sum(PayableLedgerSql(0, {}, kLast), "GYSID, sum(JEA - JEB) as JE", "GYSID")},
        {"PayableAgeingSql", sum(PayableAgeingSql(0, kLast), "GYSID, sum(JE1) as JE", "GYSID")},
        {"IncomeExpenseLineSql", sum(IncomeExpenseLineSql(0, kFirst, kLast), "SRZCLBID, sum(JEA) as JEA, sum(JEB) as JEB",
                                     "SRZCLBID")},
    };
}

// The scratch data set is closed and reopened each iteration so every open runs the query afresh,
// and nothing is fetched past what open brings, so the time ends at the first packet.
void BM_QueryFirstPacket(benchmark::State &state)
{
    const Wrapped q = wrappedQueries()[size_t(state.range(0))];
    state.SetLabel(q.name);
    data::DataSet &ds = world().data->AcquireScratchDataSet();
    for (auto _ : state) {
        ds.close();
        ds.setCommandText(q.sql);
        ds.open();
        benchmark::DoNotOptimize(ds.recordCount());
    }
    ds.close();
}

void BM_StockMovementOneGoods(benchmark::State &state)
{
    // The smallest goods ID on any sales line, so that goods has at least one movement.
    const qint64 goods = world().value(QStringLiteral("select min(HPID) from XSKD"));
    // An empty start date gives the open start; fetchAll below reads every movement, and the last
    // iteration's count is reported.
    const QString text = sql::StockMovementSql(0, goods, {}, kLast);
    data::DataSet &ds = world().data->AcquireScratchDataSet();
    for (auto _ : state) {
        ds.close();
        ds.setCommandText(text);
        ds.open();
        ds.fetchAll();
        benchmark::DoNotOptimize(ds.recordCount());
    }
    state.counters["rows"] = ds.recordCount();
    ds.close();
}

// The range dialog, filled with the year but never shown; it reaches the form through the context.
std::unique_ptr<TfrmRqdsz> yearDialog()
{
    auto d = std::make_unique<TfrmRqdsz>(world().context());
    d->dtpFrom->setDate(kFirst);
    d->dtpTo->setDate(kLast);
    return d;
}

void BM_CustomerSalesSummaryFirstScreen(benchmark::State &state)
{
    auto dialog = yearDialog();
    app::FormContext c = world().context();
    c.rangeDialog = dialog.get();
    // Timed from creating the form to the end of processEvents, which runs the work queued by
    // show; destroying it and the events that follow are paused.
    for (auto _ : state) {
        std::unique_ptr<QWidget> form(app::FormRegistry::instance().create(QStringLiteral("TfrmBbKhXsHz"), c));
        form->show();
        QApplication::processEvents();
        state.PauseTiming();
        form.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// 客户销售明细表 over the first 100,000 sales lines of the year, all customers.
DetailConfig bigDetail()
{
    DetailConfig config = *detailConfig(QStringLiteral("TfrmBbKhXsMx"));
    // Twelve columns, the ones the export below writes.
    config.columns = {{"LX"}, {"RQ"}, {"DJBH"}, {"BH"}, {"PM"}, {"DW"}, {"SL"}, {"DJ"}, {"NSL"}, {"JEA"}, {"JEB"}, {"JEC"}};
    // Only the range's dates are used. JEA and JEB are the same amount, SL1 × DJ × NSL / 100
    // rounded through format '0.00' and val, and JEC adds them: SL1 3, DJ 2.5, NSL 100 give 7.5,
    // so JEA = JEB = 7.5 and JEC = 15. Rows come by date, then DJBH, capped at 100,000.
    config.query = [](const ReportRange &r) -> QString {
        const QString lines = sql::SalesLineSql({}, r.from, r.to);
        return QStringLiteral("select top 100000 M.LX, M.ZBID, M.RQ, M.DJBH, H.BH, H.PM, H.DW, M.SL1 as SL, M.DJ, M.NSL, "
                              "val(format(M.SL1 * M.DJ* M.NSL / 100, '0.00')) as JEA, "
                              "val(format(M.SL1 * M.DJ * M.NSL / 100, '0.00')) as JEB, JEA + JEB as JEC from (")
               + lines + QStringLiteral(") as M, HP H where H.ID = M.HPID order by M.RQ, M.DJBH");
    };
    return config;
}

// Sets the range to the year before showing, then runs pending events so the form's work after
// show is done before returning.
std::unique_ptr<TfrmBbDetail> openBigDetail(const DetailConfig &config)
{
    auto detail = std::make_unique<TfrmBbDetail>(world().context(), config);
    detail->Range = yearOf(1);
    detail->show();
    QApplication::processEvents();
    return detail;
}

// Times creating, showing and the pending events of the detail; closing and destroying it are
// paused. rows keeps the last iteration's record count.
void BM_DetailTotals(benchmark::State &state)
{
    const DetailConfig config = bigDetail();
    int rows = 0;
    for (auto _ : state) {
        auto detail = openBigDetail(config);
        rows = detail->MainDataSet->recordCount();
        state.PauseTiming();
        detail->reject();
        detail.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

void BM_Chart(benchmark::State &state)
{
    // The 1,000 rows are fetched once, outside the timing; each iteration reattaches them,
    // rebuilds the chart and runs pending events.
    data::DataSet &ds = world().data->AcquireScratchDataSet();
    ds.close();
    ds.setCommandText(QStringLiteral("select top 1000 DJBH as cMC, JE from XSKDZB order by ID"));
    ds.open();
    ds.fetchAll();
    DBChart chart;
    DBChart::Config config;
    config.labelField = QStringLiteral("cMC");
    config.series = {{QStringLiteral("JE"), QStringLiteral("金额"), Qt::red}};
    chart.setConfig(config);
    chart.resize(800, 600);
    chart.show();
    for (auto _ : state) {
        chart.setDataSet(&ds);
        chart.rebuild();
        QApplication::processEvents();
    }
    state.counters["rows"] = ds.recordCount();
    // The chart lets go of the data set before it is closed.
    chart.setDataSet(nullptr);
    ds.close();
}

// The resident set now, in MB.
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = statm.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * double(getpagesize()) / (1024.0 * 1024.0) : 0;
}

void BM_Export(benchmark::State &state)
{
    // Argument 0 exports .xlsx, 1 .csv.
    const auto format = state.range(0) == 0 ? printing::ExportFormat::Xlsx : printing::ExportFormat::Csv;
    state.SetLabel(format == printing::ExportFormat::Xlsx ? "xlsx" : "csv");
    const DetailConfig config = bigDetail();
    auto detail = openBigDetail(config);
    // All rows are read before the baseline is taken, so growth_MB counts what the export adds,
    // sampled by the progress callback, which returns true on every call.
    detail->MainDataSet->fetchAll();
    const double before = residentMb();
    double peak = before;
    printing::ExportRequest request;
    request.grid = detail->DBGrid1;
    request.dataSet = detail->MainDataSet;
    request.title = QStringLiteral("客户销售明细表");
    request.totalFields = {QStringLiteral("JEA")};
    const QString path = world().dir.filePath(format == printing::ExportFormat::Xlsx ? QStringLiteral("out.xlsx")
                                                                                     : QStringLiteral("out.csv"));
    int rows = 0;
    for (auto _ : state)
        rows = printing::exportRows(request, path, format, [&peak](int, int) {
            peak = std::max(peak, residentMb());
            return true;
        });
    state.counters["rows"] = rows;
    state.counters["columns"] = double(detail->DBGrid1->columns().size());
    state.counters["growth_MB"] = peak - before;
    detail->reject();
}

} // namespace

// One run per index into wrappedQueries, 0 to 14.
BENCHMARK(BM_QueryFirstPacket)->DenseRange(0, 14)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StockMovementOneGoods)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CustomerSalesSummaryFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DetailTotals)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Chart)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Export)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    // Offscreen always; the QApplication exists before any benchmark first builds World.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
