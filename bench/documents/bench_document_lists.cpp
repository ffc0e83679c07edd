// The sales invoice list (销售开单总表) on the benchmark database with "所有"
// as its default range: the first screen (the list made, the first packet of
// every invoice and the current one's lines shown), and one move of the header
// cursor, which reloads the lines below.

#include "app/FormRegistry.h"
#include "bench/documents/BenchBooks.h"
#include "data/DataSet.h"
#include "documents/TfrmComDczb.h"
#include "tools/DefDateFile.h"
#include "widgets/DBGrid.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace jxc;

namespace {

std::unique_ptr<documents::TfrmComDczb> openInvoiceList()
{
    app::FormContext context;
    context.data = bench::books().data.get();
    context.dataFolder = bench::books().dir.path();
    std::unique_ptr<documents::TfrmComDczb> list(
        qobject_cast<documents::TfrmComDczb *>(app::FormRegistry::instance().create(QStringLiteral("TfrmXskdzb"), context)));
    list->resize(1000, 700);
    list->show();
    QCoreApplication::processEvents(); // laid out and painted
    return list;
}

void allDates()
{
    tools::DefDateRange all;
    all.ItemIndex = 4; // "所有"
    tools::writeDefDate(QStringLiteral("frmXskdzb"), all);
}

void BM_InvoiceListFirstScreen(benchmark::State &state)
{
    bench::books();
    allDates();
    qint64 shown = 0;
    for (auto _ : state) {
        auto list = openInvoiceList();
        shown = list->DBGrid1->dataSet()->recordCount();
        state.PauseTiming();
        list->close();
        list.reset();
        state.ResumeTiming();
    }
    state.SetLabel(QStringLiteral("%1 invoices, %2 rows in the first packet")
                       .arg(bench::books().number(QStringLiteral("select count(*) from XSKDZB")))
                       .arg(shown)
                       .toStdString());
}
BENCHMARK(BM_InvoiceListFirstScreen)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Holding Down: each step moves to the next invoice and shows its lines
// (packets of headers are fetched as the cursor reaches them).
void BM_InvoiceListHeaderMove(benchmark::State &state)
{
    bench::books();
    allDates();
    auto list = openInvoiceList();
    data::DataSet &headers = *list->DBGrid1->dataSet();
    data::DataSet &lines = *list->DBGrid2->dataSet();
    qint64 lineCount = 0;
    for (auto _ : state) {
        headers.next();
        if (headers.eof())
            headers.first();
        QCoreApplication::processEvents(); // both grids repainted
        lineCount += lines.recordCount();
    }
    state.SetLabel(QStringLiteral("%1 lines per invoice on average")
                       .arg(double(lineCount) / double(std::max<benchmark::IterationCount>(state.iterations(), 1)), 0, 'f', 1)
                       .toStdString());
    list->close();
}
BENCHMARK(BM_InvoiceListHeaderMove)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace
