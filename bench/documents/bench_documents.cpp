// Document numbers and the document entry form on a copy of the benchmark
// database (`jxc-admin demo`, about 1,000,000 document lines at the default
// scale): NewDjbh on the biggest header table, the header total after one
// change in a 1,000-line document, a 20-line save end to end, and the viewer
// from a report row to the shown form. In-process server, offscreen windows.

#include "bench/jet/BenchDatabase.h"
#include "documents/Numbering.h"
#include "documents/ViewDocument.h"
#include "server/net/LocalService.h"
#include "tests/documents/Requisition.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace jxc;

namespace {

struct Books {
    QTemporaryDir dir;
    std::unique_ptr<LocalService> service;
    std::unique_ptr<data::TData> data;

    Books()
    {
        const QString source = bench::demoDatabase();
        const QString path = dir.filePath(QStringLiteral("data.db"));
        for (const QString &suffix : {QString(), QStringLiteral("-wal")})
            if (QFile::exists(source + suffix))
                QFile::copy(source + suffix, path + suffix);
        service = std::make_unique<LocalService>(path);
        const LoginResult login = service->login(QStringLiteral("SYS"), QString(), QStringLiteral("bench"));
        app::currentUser() = app::CurrentUser{login.id, login.code, login.name, login.group, QStringLiteral("bench")};
        data = std::make_unique<data::TData>(*service);
    }
    void sql(const QString &s) { service->execute(ServerObject::Datas, QStringLiteral("pTmp"), s); }
    qint64 number(const QString &query) { return data->QueryValue(query).toLongLong(); }
};

Books &books()
{
    static Books b;
    return b;
}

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
    data::DataSet &goods = b.data->AcquireScratchDataSet();
    goods.setCommandText(QStringLiteral("select top 20 ID from HP order by ID"));
    goods.open();
    goods.fetchAll();
    QList<qint64> ids;
    for (int r = 0; r < goods.recordCount(); ++r)
        ids << goods.valueAt(r, *goods.field(0)).toLongLong();
    goods.close();
    for (auto _ : state) {
        state.PauseTiming();
        if (!form->EditMode.startsWith(u'A'))
            form->action(QStringLiteral("aNew"))->trigger();
        form->ZbSet->fieldByName(QStringLiteral("RQ")).setValue(test::day(after));
        for (qint64 id : ids) {
            form->MxSet->append();
            form->MxSet->fieldByName(QStringLiteral("HPID")).setValue(id);
            form->MxSet->fieldByName(QStringLiteral("aBH")).setValue(QStringLiteral("X"));
            form->MxSet->fieldByName(QStringLiteral("SL")).setValue(2);
            form->MxSet->fieldByName(QStringLiteral("DJ")).setValue(1.25);
            form->MxSet->post();
        }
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
