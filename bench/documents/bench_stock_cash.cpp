// The inventory and cash documents on a copy of the benchmark database
// (`jxc-admin demo`): resolving a typed goods code in a requisition line (code,
// cost and stock warning), saving a 200-line stock count with its postings,
// saving the return process of a 500-line other stock change (THSL derived in
// the same call), and the first screen of the bank transfer list over 100,000
// transfers. In-process server, offscreen windows, the registered forms.

#include "app/CurrentUser.h"
#include "app/FormRegistry.h"
#include "bench/jet/BenchDatabase.h"
#include "data/DataModule.h"
#include "documents/TfrmComDj.h"
#include "masters/TfrmComJbzl.h"
#include "schema/Datasets.h"
#include "server/net/LocalService.h"
#include "widgets/DBGrid.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace jxc;

namespace {

// A copy of the benchmark database behind an in-process service logged in as SYS, with the data
// module on top; books() keeps one instance per process.
struct Books {
    QTemporaryDir dir;
    std::unique_ptr<LocalService> service;
    std::unique_ptr<data::TData> data;

    Books()
    {
        const QString source = bench::demoDatabase();
        const QString path = dir.filePath(QStringLiteral("data.db"));
        // Inserts made by the benchmarks go to this copy inside the temporary folder, never to the
        // source.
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
    // The day after the latest RQ in XSKDZB; the save benchmarks date their documents on it.
    QDate afterLastDay() { return data->QueryValue(QStringLiteral("select max(RQ) from XSKDZB")).toDateTime().date().addDays(1); }
};

Books &books()
{
    static Books b;
    return b;
}

// Midnight of the day in UTC, the value written into RQ fields.
QDateTime day(const QDate &d)
{
    return QDateTime(d, QTime(0, 0), Qt::UTC);
}

// The registered form of that class on one header (none: all of none), shown, in the mode.
std::unique_ptr<documents::TfrmComDj> openForm(const QString &formClass, const QString &headerSet, const QString &mode,
                                               qint64 id)
{
    // The header set is closed and reopened on byIdQuery with the id appended before the form is
    // created, so the form finds it already open on that header.
    data::DataSet &headers = books().data->dataSet(headerSet);
    headers.close();
    headers.setCommandText(schema::datasetByName(headerSet)->byIdQuery + QString::number(id));
    headers.open();
    app::FormContext context;
    context.data = books().data.get();
    // The registry builds the form from its class name, and qobject_cast narrows the result to
    // TfrmComDj.
    std::unique_ptr<documents::TfrmComDj> form(
        qobject_cast<documents::TfrmComDj *>(app::FormRegistry::instance().create(formClass, context)));
    // Set before show(), so the form opens in that mode: "A" for a new document, "M" for an
    // existing header.
    form->EditMode = mode;
    form->show();
    return form;
}

// A typed code in a new requisition line: the goods, their cost, and the stock warning's query.
void BM_ResolveGoodsCode(benchmark::State &state)
{
    Books &b = books();
    // The greatest BH in HP, so the typed code always names an existing goods row.
    const QString code = b.data->QueryValue(QStringLiteral("select max(BH) from HP")).toString();
    auto form = openForm(QStringLiteral("TfrmLl"), QStringLiteral("Llzb"), QStringLiteral("A"), 0);
    for (auto _ : state) {
        // Each iteration appends a line, types the code and a quantity, then cancels. The line
        // count therefore never grows, and every iteration resolves the same code on a fresh line.
        form->MxSet->append();
        form->MxSet->fieldByName(QStringLiteral("aBH")).setValue(code);
        form->MxSet->fieldByName(QStringLiteral("SL")).setValue(0.001); // below any limit: no message box
        form->MxSet->cancel();
    }
    state.SetLabel(QStringLiteral("%1 goods").arg(b.number(QStringLiteral("select count(*) from HP"))).toStdString());
    form->action(QStringLiteral("aCancel"))->trigger();
}
BENCHMARK(BM_ResolveGoodsCode)->Unit(benchmark::kMillisecond);

// Ctrl+S on a new stock count of 200 lines, postings included, dated after the books' last day.
void BM_SaveStockCount200(benchmark::State &state)
{
    Books &b = books();
    // The IDs are copied into a plain list inside the block, so the ScratchUse guard ends before
    // the form opens and the timed loop never touches the scratch dataset.
    data::DataSet &goods = b.data->AcquireScratchDataSet();
    QList<qint64> ids;
    {
        data::ScratchUse use(goods);
        // Up to 200 goods with HPSXID 1, taken lowest ID first.
        goods.setCommandText(QStringLiteral("select top 200 ID from HP where HPSXID = 1 order by ID"));
        goods.open();
        goods.fetchAll();
        for (int r = 0; r < goods.recordCount(); ++r)
            ids << goods.valueAt(r, *goods.field(0)).toLongLong();
    }
    auto form = openForm(QStringLiteral("TfrmKcpd"), QStringLiteral("Kcpdzb"), QStringLiteral("A"), 0);
    const QDate after = b.afterLastDay();
    for (auto _ : state) {
        state.PauseTiming();
        // A saved form leaves mode A, so aNew starts the next document. The first iteration is
        // already in mode A from openForm.
        if (!form->EditMode.startsWith(u'A'))
            form->action(QStringLiteral("aNew"))->trigger();
        form->ZbSet->fieldByName(QStringLiteral("RQ")).setValue(day(after));
        for (qint64 id : ids) {
            form->MxSet->append();
            form->MxSet->fieldByName(QStringLiteral("HPID")).setValue(id);
            form->MxSet->fieldByName(QStringLiteral("aBH")).setValue(QStringLiteral("X")); // no lookup: HPID is set
            form->MxSet->fieldByName(QStringLiteral("SL")).setValue(1);
            form->MxSet->fieldByName(QStringLiteral("DJ")).setValue(1.5);
            form->MxSet->post();
        }
        state.ResumeTiming();
        form->action(QStringLiteral("aSave"))->trigger();
        // CanSave still true after aSave is treated as a refused save.
        if (form->CanSave)
            state.SkipWithError("the save was refused");
    }
    // ids.size() can be below 200 when fewer goods match.
    state.SetLabel(QStringLiteral("%1 lines").arg(ids.size()).toStdString());
}
BENCHMARK(BM_SaveStockCount200)->Unit(benchmark::kMillisecond)->Iterations(10);

// "全部还清" and Ctrl+S in the return process of a 500-line change: one call, THSL derived by the server.
void BM_SaveReturnProcess500(benchmark::State &state)
{
    Books &b = books();
    const QDate after = b.afterLastDay();
    const QString when = after.toString(QStringLiteral("yyyy-MM-dd"));
    // The lowest QTKCBDLX ID serves as the kind of every inserted header.
    const qint64 kind = b.number(QStringLiteral("select min(ID) from QTKCBDLX"));
    int lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new header ID each iteration (max + 1), so every run saves a fresh 500-line document;
        // the inserts are untimed.
        const qint64 id = b.number(QStringLiteral("select max(ID) from QTKCBDZB")) + 1;
        b.sql(QStringLiteral("insert into QTKCBDZB (ID, DJBH, RQ, CKID, QTKCBDLXID, CRLX, JE) values "
                             "(%1, 'BENCH%1', #%2#, (select min(ID) from CK), %3, 1, 0)")
                  .arg(id)
                  .arg(when)
                  .arg(kind));
        // Up to 500 lines from the lowest HP IDs with HPSXID 1, each with SL 2, DJ 1 and THSL 0.
        // HH and HPID both take the goods' ID.
        b.sql(QStringLiteral("insert into QTKCBD (ZBID, HH, RQ, CKID, CRLX, HPID, SL, DJ, THSL) select top 500 %1, ID, "
                             "#%2#, (select min(ID) from CK), 1, ID, 2, 1, 0 from HP where HPSXID = 1 order by ID")
                  .arg(id)
                  .arg(when));
        // The inserted header is opened in mode M.
        auto form = openForm(QStringLiteral("TfrmThgc"), QStringLiteral("Qtkcbdzb"), QStringLiteral("M"), id);
        form->NoNavigate = true;
        // The timed part runs aThgc and then aSave on the same form.
        state.ResumeTiming();
        form->action(QStringLiteral("aThgc"))->trigger();
        // Read after aThgc and before the save; the label shows the last iteration's count.
        lines = form->MxSet->recordCount();
        form->action(QStringLiteral("aSave"))->trigger();
        if (form->CanSave)
            state.SkipWithError("the save was refused");
        // Closing and destroying the form is kept out of the timing.
        state.PauseTiming();
        form->close();
        form.reset();
        state.ResumeTiming();
    }
    state.SetLabel(QStringLiteral("%1 return lines").arg(lines).toStdString());
}
BENCHMARK(BM_SaveReturnProcess500)->Unit(benchmark::kMillisecond)->Iterations(5);

// The bank transfer list opened over 100,000 transfers: the first packet on screen.
void BM_BankTransferListFirstScreen(benchmark::State &state)
{
    Books &b = books();
    // Only tops the table up to 100,000 rows: with 40,000 already present, 60,000 are inserted. A
    // table already that large gets nothing.
    const qint64 have = b.number(QStringLiteral("select count(*) from YHCKQK"));
    if (have < 100000) {
        // iif and isnull turn the null max of an empty table into 0.
        const qint64 from = b.number(QStringLiteral("select iif(isnull(max(ID)), 0, max(ID)) from YHCKQK"));
        const qint64 a = b.number(QStringLiteral("select min(ID) from ZH")), c = b.number(QStringLiteral("select max(ID) from ZH"));
        // New IDs are from + ZBID * 100 + HH over XSKD rows with HH below 100; with from 0, ZBID 7
        // and HH 3 the ID is 703. ZCZHID takes the lowest ZH ID and ZRZHID the highest, and each
        // row has JE 1.
        b.sql(QStringLiteral("insert into YHCKQK (ID, RQ, JSR, ZCZHID, ZRZHID, PH, JE) select top %1 %2 + ZBID * 100 + HH, RQ, "
                             "'bench', %3, %4, 'P', 1 from XSKD where HH < 100 order by ZBID, HH")
                  .arg(100000 - have)
                  .arg(from)
                  .arg(a)
                  .arg(c));
    }
    app::FormContext context;
    context.data = b.data.get();
    // Each iteration builds, shows and processes events for a fresh list, so the timed part covers
    // creating the list, its first fetch and the pending events.
    for (auto _ : state) {
        std::unique_ptr<masters::TfrmComJbzl> list(qobject_cast<masters::TfrmComJbzl *>(
            app::FormRegistry::instance().create(QStringLiteral("TfrmYhckqk"), context)));
        list->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(list->DBGrid1->dataSet()->recordCount());
        // The count query for the label and the teardown of the list are untimed.
        state.PauseTiming();
        state.SetLabel(QStringLiteral("%1 transfers, %2 rows fetched")
                           .arg(b.number(QStringLiteral("select count(*) from YHCKQK")))
                           .arg(list->DBGrid1->dataSet()->recordCount())
                           .toStdString());
        list->close();
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BankTransferListFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    // Offscreen unless the caller already chose a platform, so the registered forms need no
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
