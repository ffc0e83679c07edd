// The goods documents of sales and purchases on the benchmark database: a typed
// goods code resolved on an invoice line (goods, price, cost), a 50-line sales
// order and a 200-line purchase order opened with their delivered (received)
// quantities, the order pickers' first packet with their opening filter (one
// party, 30 days) and a 20-line purchase receipt saved with its postings.

#include "app/CurrentUser.h"
#include "app/FormRegistry.h"
#include "bench/documents/BenchBooks.h"
#include "data/DataSet.h"
#include "documents/DocumentPicker.h"
#include "documents/TradeDocumentForm.h"
#include "schema/Datasets.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <benchmark/benchmark.h>

using namespace jxc;

namespace {

using bench::books;

app::FormContext formContext()
{
    app::FormContext context;
    context.data = books().data.get();
    context.dataFolder = books().dir.path();
    return context;
}

// The form of that class on one saved document (0: none, for a new one), shown.
std::unique_ptr<documents::TradeDocumentForm> openTrade(const QString &formClass, const QString &mode, qint64 id)
{
    const documents::TradeSettings *row = documents::tradeForm(formClass);
    data::DataSet &headers = books().data->dataSet(row->dj.zbDataSet);
    headers.close();
    headers.setCommandText(schema::datasetByName(row->dj.zbDataSet)->byIdQuery + QString::number(id));
    headers.open();
    std::unique_ptr<documents::TradeDocumentForm> form(qobject_cast<documents::TradeDocumentForm *>(
        app::FormRegistry::instance().create(formClass, formContext())));
    form->EditMode = mode;
    form->show();
    QCoreApplication::processEvents();
    return form;
}

QString jetDay(const QDate &d)
{
    return QLatin1Char('#') + d.toString(Qt::ISODate) + QLatin1Char('#');
}

// A typed code on a new invoice line: the goods, its price of the default price
// kind and its cost read, the line filled.
void BM_TypedGoodsCode(benchmark::State &state)
{
    bench::Books &b = books();
    const QVariantList codes = b.column(QStringLiteral("select top 500 BH from HP where ZT = 0 order by ID desc"));
    auto form = openTrade(QStringLiteral("TfrmXskd"), QStringLiteral("A"), 0);
    form->MxSet->append();
    data::Field &code = form->MxSet->fieldByName(QStringLiteral("aBH"));
    data::Field &goodsId = form->MxSet->fieldByName(QStringLiteral("HPID"));
    int i = 0;
    for (auto _ : state) {
        code.setValue(codes[i++ % codes.size()]);
        if (goodsId.asInteger() == 0)
            state.SkipWithError("the code was not resolved");
    }
    state.SetLabel(QStringLiteral("%1 goods").arg(b.number(QStringLiteral("select count(*) from HP"))).toStdString());
    form->MxSet->cancel();
    form->action(QStringLiteral("aCancel"))->trigger();
}
BENCHMARK(BM_TypedGoodsCode)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// An order of `lines` lines, each delivered in part (4 of 10) by one saved
// document of the filling table; returns the order's ID.
struct OrderTables {
    const char *header, *lines, *fillingHeader, *filling, *party, *partyTable, *type, *prefix;
};
const OrderTables kSalesOrder{"XSDDZB", "XSDD", "XSKDZB", "XSKD", "KHID", "KH", "XSLX", "BD"};
const OrderTables kPurchaseOrder{"CGDDZB", "CGDD", "CGSHZB", "CGSH", "GYSID", "GYS", "CGLX", "BC"};

qint64 addPartlyFilledOrder(const OrderTables &t, int lines)
{
    bench::Books &b = books();
    const auto nextId = [&b](const char *table) {
        return b.number(QStringLiteral("select max(ID) from %1").arg(QLatin1String(table))) + 1;
    };
    const QString day = jetDay(b.lastDay());
    const qint64 party = b.number(QStringLiteral("select min(ID) from %1").arg(QLatin1String(t.partyTable)));
    const qint64 order = nextId(t.header), filling = nextId(t.fillingHeader);
    b.sql(QStringLiteral("insert into %1 (ID, DJBH, RQ, %2, JE, ZT) values (%3, '%4O%3', %5, %6, %7, 0)")
              .arg(QLatin1String(t.header), QLatin1String(t.party))
              .arg(order)
              .arg(QLatin1String(t.prefix), day)
              .arg(party)
              .arg(lines * 50));
    b.sql(QStringLiteral("insert into %1 (ZBID, HH, RQ, HPID, SL, DJ, NSL) select top %2 %3, ID, %4, ID, 10, 5, 100 "
                         "from HP order by ID")
              .arg(QLatin1String(t.lines))
              .arg(lines)
              .arg(order)
              .arg(day));
    const qint64 method = b.number(QStringLiteral("select min(ID) from SFKFS"));
    const qint64 account = b.number(QStringLiteral("select ZHID from SFKFS where ID = %1").arg(method));
    b.sql(QStringLiteral("insert into %1 (ID, DJBH, RQ, %2, %3, CKID, FPLX, SFKFSID, ZHID, JE) "
                         "values (%4, '%5F%4', %6, %7, 1, %8, 1, %9, %10, %11)")
              .arg(QLatin1String(t.fillingHeader), QLatin1String(t.party), QLatin1String(t.type))
              .arg(filling)
              .arg(QLatin1String(t.prefix), day)
              .arg(party)
              .arg(app::sharedDefaults().DefaultCkID)
              .arg(method)
              .arg(account)
              .arg(lines * 20));
    b.sql(QStringLiteral("insert into %1 (ZBID, HH, RQ, CKID, HPID, SL, DJ, NSL, DDID) select %2, HH, RQ, %3, HPID, 4, "
                         "5, 100, ZBID from %4 where ZBID = %5")
              .arg(QLatin1String(t.filling))
              .arg(filling)
              .arg(app::sharedDefaults().DefaultCkID)
              .arg(QLatin1String(t.lines))
              .arg(order));
    return order;
}

// The order form opened on the order: header, lines with what was delivered
// (received) against each and what is still open, the status.
void openOrder(benchmark::State &state, const OrderTables &tables, const char *formClass, const char *doneField)
{
    const int lines = int(state.range(0));
    const qint64 order = addPartlyFilledOrder(tables, lines);
    double done = 0;
    int shown = 0;
    for (auto _ : state) {
        auto form = openTrade(QLatin1String(formClass), QStringLiteral("M"), order);
        form->MxSet->fetchAll();
        shown = form->MxSet->recordCount();
        done = form->MxSet->fieldByName(QLatin1String(doneField)).asFloat();
        state.PauseTiming();
        form->close();
        form.reset();
        state.ResumeTiming();
    }
    if (shown != lines || done != 4)
        state.SkipWithError("the order's lines or quantities are wrong");
    state.SetLabel(QStringLiteral("%1 lines, %2 order lines in the books")
                       .arg(shown)
                       .arg(books().number(QStringLiteral("select count(*) from %1").arg(QLatin1String(tables.lines))))
                       .toStdString());
}
BENCHMARK_CAPTURE(openOrder, sales_order, kSalesOrder, "TfrmXsdd", "aYTSL")
    ->Arg(50)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(openOrder, purchase_order, kPurchaseOrder, "TfrmCgdd", "aSHSL")
    ->Arg(200)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The order picker as the receipt (invoice) opens it: the party's name and the
// 30 days up to the document's date, the first packet and the first order's lines.
void pickerFirstPacket(benchmark::State &state, const OrderTables &t, const char *pickerClass)
{
    bench::Books &b = books();
    const qint64 party = b.number(QStringLiteral("select top 1 %1 from %2 group by %1 order by count(*) desc, %1")
                                      .arg(QLatin1String(t.party), QLatin1String(t.header)));
    const QString name = b.data->QueryValue(QStringLiteral("select MC from %1 where ID = %2")
                                                .arg(QLatin1String(t.partyTable))
                                                .arg(party))
                             .toString();
    const QDate day = b.data->QueryValue(QStringLiteral("select max(RQ) from %1 where %2 = %3")
                                             .arg(QLatin1String(t.header), QLatin1String(t.party))
                                             .arg(party))
                          .toDateTime()
                          .date();
    int offered = 0;
    for (auto _ : state) {
        std::unique_ptr<QWidget> form(app::FormRegistry::instance().create(QLatin1String(pickerClass), formContext()));
        auto *picker = qobject_cast<documents::DocumentPicker *>(form.get());
        picker->setOpeningFilter(name, day.addDays(-30), day);
        picker->show();
        QCoreApplication::processEvents();
        offered = picker->LookupDataSet->recordCount();
        state.PauseTiming();
        picker->reject();
        form.reset();
        state.ResumeTiming();
    }
    state.SetLabel(QStringLiteral("%1 orders offered, %2 orders in the books")
                       .arg(offered)
                       .arg(b.number(QStringLiteral("select count(*) from %1").arg(QLatin1String(t.header))))
                       .toStdString());
}
BENCHMARK_CAPTURE(pickerFirstPacket, purchase_orders, kPurchaseOrder, "TfrmCgddHelp")
    ->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(pickerFirstPacket, sales_orders, kSalesOrder, "TfrmXsddHelp")
    ->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Ctrl+S on a new cash purchase receipt of 20 typed lines: the checks, the one
// call with its postings, the lines read back. Dated after the books' last day.
void BM_PurchaseReceiptSave(benchmark::State &state)
{
    bench::Books &b = books();
    const QDate after = b.lastDay().addDays(1);
    const QString supplier = b.data->QueryValue(QStringLiteral("select BH from GYS where ID = (select min(ID) from GYS)")).toString();
    const qint64 method = b.number(QStringLiteral("select min(ID) from SFKFS"));
    const qint64 account = b.number(QStringLiteral("select ZHID from SFKFS where ID = %1").arg(method));
    const QVariantList codes = b.column(QStringLiteral("select top 20 BH from HP where ZT = 0 order by ID"));
    auto form = openTrade(QStringLiteral("TfrmCgsh"), QStringLiteral("A"), 0);
    const qint64 before = b.number(QStringLiteral("select count(*) from CGSHZB"));
    for (auto _ : state) {
        state.PauseTiming();
        if (!form->EditMode.startsWith(u'A'))
            form->action(QStringLiteral("aNew"))->trigger();
        form->ZbSet->fieldByName(QStringLiteral("RQ")).setValue(QDateTime(after, QTime(0, 0)));
        form->ZbSet->fieldByName(QStringLiteral("aGYSBH")).setValue(supplier);
        form->ZbSet->fieldByName(QStringLiteral("SFKFSID")).setValue(method);
        form->ZbSet->fieldByName(QStringLiteral("ZHID")).setValue(account);
        for (const QVariant &code : codes)
            bench::appendLine(*form->MxSet, {{"aBH", code}, {"SL", 2}, {"DJ", 1.25}});
        state.ResumeTiming();
        form->action(QStringLiteral("aSave"))->trigger();
        if (form->CanSave)
            state.SkipWithError("the save was refused");
    }
    if (b.number(QStringLiteral("select count(*) from CGSHZB")) - before != qint64(state.iterations()))
        state.SkipWithError("not every receipt was stored");
    state.SetLabel(QStringLiteral("%1 messages answered").arg(bench::messagesShown()).toStdString());
}
BENCHMARK(BM_PurchaseReceiptSave)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(20);

} // namespace
