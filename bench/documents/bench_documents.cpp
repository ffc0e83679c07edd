// Document numbers and the document entry form on a copy of the benchmark
// database (BenchBooks.h): NewDjbh on the biggest header table, the header
// total after one change in a 1,000-line document, a 20-line save end to end,
// and the viewer from a report row to the shown form. In-process server,
// offscreen windows. The lists and the goods documents of sales and purchases
// have their own files beside this one.

#include "bench/documents/BenchBooks.h"
#include "documents/Numbering.h"
#include "documents/ViewDocument.h"
#include "tests/documents/Requisition.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace jxc;

namespace {

using bench::Books;
using bench::books;

// The requisition form on one header row, shown, in the given mode.
std::unique_ptr<test::TfrmLlTest> openRequisition(const QString &mode, qint64 id)
{
    data::DataSet &headers = books().data->dataSet(QStringLiteral("Llzb"));
    headers.close();
    headers.setCommandText(schema::datasetByName(QStringLiteral("Llzb"))->byIdQuery + QString::number(id));
    headers.open();
    app::FormContext context;
    context.data = books().data.get();
    auto form = std::make_unique<test::TfrmLlTest>(context);
    form->EditMode = mode;
    form->show();
    return form;
}

void BM_NewDjbh(benchmark::State &state)
{
    Books &b = books();
    const QString when = state.range(0) == 0 ? QStringLiteral("max(RQ)") : QStringLiteral("min(RQ) + (max(RQ) - min(RQ)) / 2");
    const QDate day = b.data->QueryValue(QStringLiteral("select %1 from XSKDZB where ID > 0").arg(when)).toDateTime().date();
    for (auto _ : state)
        benchmark::DoNotOptimize(documents::NewDjbh(*b.data, QStringLiteral("XD"), QStringLiteral("XSKDZB"), day));
    state.SetLabel(QStringLiteral("XSKDZB, %1 rows, %2").arg(b.number(QStringLiteral("select count(*) from XSKDZB"))).arg(day.toString(Qt::ISODate)).toStdString());
}
BENCHMARK(BM_NewDjbh)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One typed change of a line's quantity adjusts JE by the difference.
void BM_TotalAfterOneChange(benchmark::State &state)
{
    Books &b = books();
    const qint64 id = b.number(QStringLiteral("select max(ID) from LLZB")) + 1;
    b.sql(QStringLiteral("insert into LLZB (ID, DJBH, RQ, CKID, JE) values (%1, 'BENCH%1', #2024-03-15#, "
                         "(select min(ID) from CK), 0)").arg(id));
    b.sql(QStringLiteral("insert into LL (ZBID, HH, RQ, CKID, HPID, SL, DJ) select top 1000 %1, HH, RQ, CKID, "
                         "HPID, SL, DJ from LL where ZBID > 0").arg(id));
    auto form = openRequisition(QStringLiteral("M"), id);
    form->MxSet->setRecNo(500);
    form->MxSet->edit();
    data::Field &sl = form->MxSet->fieldByName(QStringLiteral("SL"));
    int n = 0;
    for (auto _ : state)
        sl.setValue(1 + (++n % 7));
    form->MxSet->fetchAll();
    state.SetLabel(QStringLiteral("%1 lines").arg(form->MxSet->recordCount()).toStdString());
    form->MxSet->cancel();
    form->action(QStringLiteral("aCancel"))->trigger();
}
BENCHMARK(BM_TotalAfterOneChange)->Unit(benchmark::kMicrosecond);

// Ctrl+S on a new requisition of 20 lines: linking, the one call with its
// postings, reading the lines back. Dated after the books' last day, as a new
// document usually is (an earlier date makes the server replay the goods'
// later history, which is the postings' cost, not the form's).
void BM_SaveTwentyLines(benchmark::State &state)
{
    Books &b = books();
    const QDate after = b.data->QueryValue(QStringLiteral("select max(RQ) from XSKDZB")).toDateTime().date().addDays(1);
    auto form = openRequisition(QStringLiteral("A"), 0);
    const QVariantList ids = b.column(QStringLiteral("select top 20 ID from HP order by ID"));
    for (auto _ : state) {
        state.PauseTiming();
        if (!form->EditMode.startsWith(u'A'))
            form->action(QStringLiteral("aNew"))->trigger();
        form->ZbSet->fieldByName(QStringLiteral("RQ")).setValue(test::day(after));
        for (const QVariant &id : ids)
            bench::appendLine(*form->MxSet, {{"HPID", id}, {"aBH", QStringLiteral("X")}, {"SL", 2}, {"DJ", 1.25}});
        state.ResumeTiming();
        form->action(QStringLiteral("aSave"))->trigger();
        if (form->CanSave)
            state.SkipWithError("the save was refused");
    }
}
BENCHMARK(BM_SaveTwentyLines)->Unit(benchmark::kMillisecond)->Iterations(20);

// A report row's "查看单据": the dataset prepared, the form made and shown read-only.
class ClosingRequisition : public test::TfrmLlTest {
public:
    using TfrmLlTest::TfrmLlTest;
    void FormShow() override
    {
        TfrmLlTest::FormShow();
        QTimer::singleShot(0, this, [this] { close(); });
    }
};

void BM_ViewDocument(benchmark::State &state)
{
    Books &b = books();
    app::FormRegistry::instance().add(QStringLiteral("TfrmLl"), QStringLiteral("TfrmComDj"),
                                      [](const app::FormContext &c) { return new ClosingRequisition(c); });
    const qint64 id = b.number(QStringLiteral("select max(ZBID) from LL"));
    for (auto _ : state)
        documents::ViewDocument(*b.data, nullptr, QStringLiteral("领料"), id);
    app::FormRegistry::instance().remove(QStringLiteral("TfrmLl"));
}
BENCHMARK(BM_ViewDocument)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
