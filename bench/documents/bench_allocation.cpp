// The sales receipt and the purchase payment on a copy of the benchmark
// database (`jxc-admin demo`): the lines generated for a customer with 2,000
// open credit invoices and a supplier with 1,000 open credit receipts, the
// automatic allocation over the 2,000 lines, and saving a payment allocated
// over 100 receipts; an invoice's receipt history. In-process server, offscreen windows.

#include "app/CurrentUser.h"
#include "bench/jet/BenchDatabase.h"
#include "data/DataModule.h"
#include "data/NumberHelpers.h"
#include "documents/AllocationDocumentForm.h"
#include "documents/ViewDocument.h"
#include "schema/Datasets.h"
#include "server/net/LocalService.h"
#include "widgets/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace jxc;

namespace {

// A party with open credit documents of its own, added after the books' last day.
struct OpenParty {
    // ID of the party row picked by addOpenDocuments; 0 until that call fills it.
    qint64 id = 0;
    // Read back from the table after the inserts rather than taken from count, so it also includes
    // any open documents the party already had.
    int documents = 0;
};

struct Books {
    QTemporaryDir dir;
    std::unique_ptr<LocalService> service;
    std::unique_ptr<data::TData> data;
    // The customer gets 2,000 XSKDZB rows, and the supplier gets 1,000 CGSHZB rows on the highest
    // GYS ID. smallSupplier gets 100 rows on the next GYS ID down, so the two suppliers never
    // share documents.
    OpenParty customer, supplier, smallSupplier;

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
        // Each call reads max(ID) again, so the second CGSHZB call's IDs follow the first call's
        // rows; the distinct prefixes BX, BY and BZ keep the DJBH values apart.
        customer = addOpenDocuments(QStringLiteral("KH"), QStringLiteral("XSKDZB"), QStringLiteral("KHID"),
                                    QStringLiteral("XSLX"), QStringLiteral("SKQX"), QStringLiteral("BX"), 2000, 0);
        supplier = addOpenDocuments(QStringLiteral("GYS"), QStringLiteral("CGSHZB"), QStringLiteral("GYSID"),
                                    QStringLiteral("CGLX"), QStringLiteral("FKQX"), QStringLiteral("BY"), 1000, 0);
        smallSupplier = addOpenDocuments(QStringLiteral("GYS"), QStringLiteral("CGSHZB"), QStringLiteral("GYSID"),
                                         QStringLiteral("CGLX"), QStringLiteral("FKQX"), QStringLiteral("BZ"), 100, 1);
    }

    qint64 number(const QString &query) { return data->QueryValue(query).toLongLong(); }

    // `count` credit documents of 1,000.00 for the party `skip` rows below the last one.
    OpenParty addOpenDocuments(const QString &partyTable, const QString &table, const QString &partyField,
                               const QString &typeField, const QString &termField, const QString &prefix, int count,
                               int skip)
    {
        OpenParty p;
        // The inner query takes the skip + 1 highest IDs and min keeps the lowest of them. With
        // skip 1 and highest IDs 907 and 906, the result is 906; with skip 0 it is the highest ID
        // itself.
        p.id = number(QStringLiteral("select min(ID) from (select top %1 ID from %2 order by ID desc)")
                          .arg(skip + 1)
                          .arg(partyTable));
        const qint64 first = number(QStringLiteral("select max(ID) from %1").arg(table)) + 1;
        // The day after the table's latest RQ, formatted yyyy-MM-dd to fit the #...# literal in
        // the insert.
        const QString day = data->QueryValue(QStringLiteral("select max(RQ) from %1").arg(table))
                                .toDateTime()
                                .date()
                                .addDays(1)
                                .toString(QStringLiteral("yyyy-MM-dd"));
        const qint64 warehouse = number(QStringLiteral("select min(ID) from CK"));
        QStringList statements;
        // The multi-argument arg fills %1 to %4, and each single arg then replaces the lowest
        // remaining placeholder (%5 to %10) in turn. With prefix BX, i 42 yields DJBH BX00000042.
        // Every row has type 2, term 30 and JE 1000.
        for (int i = 0; i < count; ++i)
            statements << QStringLiteral("insert into %1 (ID, DJBH, RQ, %2, %3, CKID, FPLX, SFKFSID, ZHID, %4, JE) "
                                         "values (%5, '%6%7', #%8#, %9, 2, %10, 1, 0, 0, 30, 1000)")
                              .arg(table, partyField, typeField, termField)
                              .arg(first + i)
                              .arg(prefix)
                              .arg(i, 8, 10, QLatin1Char('0'))
                              .arg(day)
                              .arg(p.id)
                              .arg(warehouse);
        // All statements go to the server in a single executeAll call.
        service->executeAll(ServerObject::Datas, QStringLiteral("pTmp"), statements);
        // Open means type 2 with JE above YSJE when the table is XSKDZB, or above YFJE for any
        // other table; the column name is inserted as raw text.
        p.documents = int(number(QStringLiteral("select count(*) from %1 where %2 = 2 and %3 = %4 and JE > %5")
                                     .arg(table, typeField, partyField)
                                     .arg(p.id)
                                     .arg(table == QLatin1String("XSKDZB") ? QStringLiteral("YSJE") : QStringLiteral("YFJE"))));
        return p;
    }
};

// Function-static, so the copy, the login and the 3,100 inserts happen once per process, when the
// first benchmark calls it before its timed loop.
Books &books()
{
    static Books b;
    return b;
}

// A new receipt or payment, shown, its party chosen (the lines generated once).
std::unique_ptr<documents::AllocationDocumentForm> newDocument(const QString &formClass, const OpenParty &party)
{
    Books &b = books();
    const documents::AllocationSettings &row = *documents::allocationForm(formClass);
    // The header dataset is closed and reopened on byIdQuery with ID 0 before the form is built,
    // so the form finds it already open.
    data::DataSet &headers = b.data->dataSet(row.dj.zbDataSet);
    headers.close();
    headers.setCommandText(schema::datasetByName(row.dj.zbDataSet)->byIdQuery + QStringLiteral("0"));
    headers.open();
    app::FormContext context;
    context.data = b.data.get();
    auto form = std::make_unique<documents::AllocationDocumentForm>(context, row);
    // The mode is set before show(), so the form opens as a new document.
    form->EditMode = QStringLiteral("A");
    form->show();
    // Its code typed: resolved, then the lines generated.
    form->ZbSet->fieldByName(row.party->codeField)
        .setValue(b.data->QueryValue(QStringLiteral("select BH from %1 where ID = %2").arg(row.party->table).arg(party.id)));
    return form;
}

// Choosing the party: its open documents read, the lines made.
void BM_FillPayLines(benchmark::State &state)
{
    // Arg 0 runs the customer receipt (TfrmXssk); arg 1 runs the supplier payment (TfrmCgfk).
    const bool sales = state.range(0) == 0;
    const OpenParty &party = sales ? books().customer : books().supplier;
    auto form = newDocument(sales ? QStringLiteral("TfrmXssk") : QStringLiteral("TfrmCgfk"), party);
    // Only FillPayLines is timed; the form is created and its party's lines are generated once
    // before the loop.
    for (auto _ : state)
        form->FillPayLines();
    state.SetLabel(QStringLiteral("%1, %2 open documents, %3 lines")
                       .arg(sales ? QStringLiteral("receipt") : QStringLiteral("payment"))
                       .arg(party.documents)
                       .arg(form->MxSet->recordCount())
                       .toStdString());
    // The document is cancelled rather than saved before the form is destroyed at scope end.
    form->action(QStringLiteral("aCancel"))->trigger();
}
BENCHMARK(BM_FillPayLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 自动收款 over the customer's 2,000 lines, the money alternating so that every run changes the lines.
void BM_AutoAllocate(benchmark::State &state)
{
    auto form = newDocument(QStringLiteral("TfrmXssk"), books().customer);
    data::Field &money = form->ZbSet->fieldByName(QStringLiteral("JE"));
    // 1,000 per line, the JE given to every inserted document; with 2,000 lines this is 2,000,000.
    const double all = 1000.0 * form->MxSet->recordCount();
    int n = 0;
    for (auto _ : state) {
        // Odd n sets the full amount and even n sets half, so each allocateAll starts from a
        // different JE: n 1 gives all and n 2 gives all / 2.
        money.setValue(++n % 2 ? all : all / 2);
        form->allocateAll();
    }
    state.SetLabel(QStringLiteral("%1 lines").arg(form->MxSet->recordCount()).toStdString());
    form->action(QStringLiteral("aCancel"))->trigger();
}
BENCHMARK(BM_AutoAllocate)->Unit(benchmark::kMillisecond);

// Ctrl+S on a payment allocated over 100 receipts: the checks, the one call with its postings.
void BM_SavePaymentOver100(benchmark::State &state)
{
    // The supplier with 100 inserted receipts, which matches the 100 lines allocated below.
    const OpenParty &party = books().smallSupplier;
    QString said;
    // Keeps the last message text so a refused save can report it. It still answers Yes or Ok, so
    // no box waits for input.
    MessageBox::setResponder([&said](const MessageBox::Request &r) {
        said = r.text;
        return (r.buttons & MessageBox::Yes) ? MessageBox::Yes : MessageBox::Ok;
    });
    std::unique_ptr<documents::AllocationDocumentForm> form;
    for (auto _ : state) {
        // Building a fresh form and allocating its lines is untimed; the previous iteration's form
        // is destroyed before the next one is made.
        state.PauseTiming();
        form.reset();
        form = newDocument(QStringLiteral("TfrmCgfk"), party);
        // One line of 0.01 on each of 100 receipts makes 100 × 0.01 = 1.00, the header amount set
        // here.
        form->ZbSet->fieldByName(QStringLiteral("JE")).setValue(1.0);
        form->MxSet->first();
        // Stops early at eof if the form generated fewer than 100 lines.
        for (int line = 0; line < 100 && !form->MxSet->eof(); ++line) {
            form->MxSet->edit();
            form->MxSet->fieldByName(QStringLiteral("JE")).setValue(0.01);
            form->MxSet->post();
            form->MxSet->next();
        }
        state.ResumeTiming();
        form->action(QStringLiteral("aSave"))->trigger();
        // CanSave still true after aSave is taken as a refusal: the run is marked failed with the
        // last message and the loop ends.
        if (form->CanSave) {
            state.SkipWithError(QString(QStringLiteral("the save was refused: ") + said).toStdString().c_str());
            break;
        }
    }
    // The responder captured the local said by reference, so it is cleared before the function
    // returns.
    MessageBox::setResponder({});
    state.SetLabel(QStringLiteral("%1 receipts").arg(party.documents).toStdString());
}
BENCHMARK(BM_SavePaymentOver100)->Unit(benchmark::kMillisecond)->Iterations(10);

// 收款过程 of the invoice collected by the most receipt lines: the lines read, the view shown and closed.
void BM_ReceiptHistory(benchmark::State &state)
{
    Books &b = books();
    // The DDID with the most XSSK rows, leaving out DDID 0 and below.
    const qint64 invoice = b.number(QStringLiteral("select top 1 DDID from XSSK where DDID > 0 group by DDID order by count(*) desc"));
    data::DataSet &invoices = b.data->dataSet(QStringLiteral("Xskdzb"));
    invoices.close();
    invoices.setCommandText(schema::datasetByName(QStringLiteral("Xskdzb"))->byIdQuery + QString::number(invoice));
    invoices.open();
    for (auto _ : state) {
        // Queued before each call: when the zero-delay timer fires inside ViewInvoiceReceipts, any
        // active modal widget is closed, so the shown view never waits for input.
        QTimer::singleShot(0, [] {
            if (QWidget *view = QApplication::activeModalWidget())
                view->close();
        });
        documents::ViewInvoiceReceipts(*b.data, nullptr, invoice);
    }
    // XsSkgc still holds the lines read by the last iteration's call.
    state.SetLabel(QStringLiteral("%1 receipt lines").arg(b.data->dataSet(QStringLiteral("XsSkgc")).recordCount()).toStdString());
}
BENCHMARK(BM_ReceiptHistory)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Offscreen unless the caller already chose a platform, so the forms need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QApplication takes its own options out of argc and argv first, and the benchmark library
    // then reads what remains.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
