// The sales order, invoice and return driven as a user drives them on the
// in-process server: new headers, typed customer, salesperson and goods codes,
// the sales type and its controls, the cash check, the credit limit, order
// status, taking an order's open lines and an invoice's lines through the
// pickers, the stock warning, and the delivery history of an order.

#include "TradeFixture.h"

#include "app/ErrorTranslation.h"
#include "data/NumberHelpers.h"
#include "documents/DocumentPicker.h"
#include "documents/StatusPanel.h"
#include "documents/ViewDocument.h"
#include "masters/TfrmComHelp.h"
#include "widgets/Application.h"
#include "widgets/DBGrid.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

using namespace jxc;
using namespace jxc::test;
using documents::TradeDocumentForm;
using jxc::data::DataSetState;

namespace {

// Formats today's date for use inside document numbers; with the default "yyMMdd", the first sales
// invoice of the day is expected to be "XD" plus this text plus "0001".
QString today(const char *format = "yyMMdd")
{
    return QDate::currentDate().toString(QString::fromLatin1(format));
}

// A new invoice for customer K01 with one line of goods 6901.
std::unique_ptr<TradeDocumentForm> invoiceWithLine(TradeFixture &fx, const QString &quantity, const char *customer = "K01")
{
    // Mode "A" opens the form on a new document, so the customer and the line are typed into an
    // empty header and grid.
    auto f = fx.openForm(QStringLiteral("TfrmXskd"), QStringLiteral("A"));
    TradeFixture::typeInto(*f, QStringLiteral("aKHBH"), QString::fromLatin1(customer));
    TradeFixture::typeLine(*f, QStringLiteral("6901"), quantity);
    return f;
}

} // namespace

class SalesDocumentsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TradeFixture> fx;

private Q_SLOTS:
    // Each test function gets its own fixture, so no test sees documents, stock or balances left
    // by an earlier one.
    void init() { fx = std::make_unique<TradeFixture>(); }
    // Destroying the fixture here closes it before init() builds the next one.
    void cleanup() { fx.reset(); }

    void newInvoiceHeader()
    {
        // The recorder is declared before the form, so it is destroyed after the form; any
        // question raised while the form closes at the end of the test is still answered from its
        // queue.
        MessageRecorder messages;
        auto f = fx->openForm(QStringLiteral("TfrmXskd"), QStringLiteral("A"));
        QCOMPARE(f->Label1->text(), QStringLiteral("销  售  开  单"));
        // The header date is read from the header data set itself, not from the date control, so
        // the check covers what would be stored.
        const QDateTime rq = f->ZbSet->value(QStringLiteral("RQ")).toDateTime();
        QCOMPARE(rq.date(), QDate::currentDate());
        QCOMPARE(rq.time(), QTime(0, 0)); // a day, no time of day
        // The first invoice of the day is numbered 0001 after the "XD" prefix and today's yyMMdd.
        QCOMPARE(text(*f, "DJBH"), QStringLiteral("XD") + today() + QStringLiteral("0001"));
        QCOMPARE(value(*f, "CKID"), 1.0);
        QCOMPARE(text(*f, "aXSLX"), QStringLiteral("现款"));
        QCOMPARE(value(*f, "XSLX"), 1.0);
        QCOMPARE(text(*f, "aFPLX"), QStringLiteral("收据"));
        QCOMPARE(value(*f, "FPLX"), 1.0);
        QCOMPARE(text(*f, "CZY"), app::currentUser().uName);
        QCOMPARE(f->pnlZt->text(), QStringLiteral("现款销售"));
        QCOMPARE(f->pnlZt->colour(), QColor(0, 0, 255));
        // A new invoice starts as a cash sale, so the payment method is editable and the credit
        // term is not.
        QVERIFY(f->headerControl(QStringLiteral("SFKFSID"))->isEnabled());
        QVERIFY(!f->headerControl(QStringLiteral("SKQX"))->isEnabled());
        // The line buttons are gone from the tool bar; the actions stay.
        QCOMPARE(f->action(QStringLiteral("aNew"))->iconText(), QStringLiteral("开新单"));
        QCOMPARE(f->action(QStringLiteral("aDel"))->iconText(), QStringLiteral("删除整单"));
        // QVERIFY2 prints the action name when that action is missing.
        for (const char *name : {"aXzdd", "aSkgc", "aKhXx"})
            QVERIFY2(f->action(QString::fromLatin1(name)), name);
        QCOMPARE(f->action(QStringLiteral("aXzdd"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        auto *salesperson = qobject_cast<QComboBox *>(f->headerControl(QStringLiteral("YWY")));
        // The salesperson box lists the two salespeople of the fixture's data.
        QCOMPARE(salesperson->count(), 2);
        // Queued after the checks, this No is used only by a question asked once the body ends and
        // the form is destroyed.
        messages.answers << MessageBox::No;
    }

    void typedCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("customer");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain code") << "K01" << 1 << "甲公司";
        // A code containing a single quote must still resolve to its customer, here ID 3.
        QTest::newRow("a code with a quote") << "K'03" << 3 << "丙公司";
    }
    void typedCodes()
    {
        QFETCH(QString, code);
        QFETCH(int, customer);
        QFETCH(QString, name);
        MessageRecorder messages;
        auto f = fx->openForm(QStringLiteral("TfrmXsdd"), QStringLiteral("A"));
        TradeFixture::typeInto(*f, QStringLiteral("aKHBH"), code);
        // The typed code is replaced by the customer's ID in KHID; the name column follows it.
        QCOMPARE(value(*f, "KHID"), double(customer));
        QCOMPARE(text(*f, "aKHMC"), name);
        // A code that names a customer opens no lookup and shows no message.
        QVERIFY(messages.shown.isEmpty());
        messages.answers << MessageBox::No;
    }

    // An unknown code opens the customer lookup with the code as its search
    // text: Cancel keeps the typed code, OK takes the chosen customer.
    void unknownCustomerOpensLookup()
    {
        MessageRecorder messages;
        auto f = fx->openForm(QStringLiteral("TfrmXsdd"), QStringLiteral("A"));
        QString searched;
        // The handler is registered before typing because the lookup runs modally inside typeInto
        // and would block until answered.
        whenModal<masters::TfrmComHelp>([&](masters::TfrmComHelp *lookup) {
            searched = lookup->windowTitle() + QLatin1Char('|') + lookup->Edit1->text();
            lookup->reject();
        });
        TradeFixture::typeInto(*f, QStringLiteral("aKHBH"), QStringLiteral("K0"));
        QCOMPARE(searched, QStringLiteral("选择客户|K0"));
        QCOMPARE(text(*f, "aKHBH"), QStringLiteral("K0"));
        // After Cancel the typed text stays but no customer is set, so KHID stays 0.
        QCOMPARE(value(*f, "KHID"), 0.0);

        whenModal<masters::TfrmComHelp>([&](masters::TfrmComHelp *lookup) {
            // Moves the lookup's cursor to K02 before OK, so OK takes that row rather than the one
            // the search text landed on.
            lookup->LookupDataSet->locate(QStringLiteral("BH"), {QStringLiteral("K02")});
            lookup->btnOk->click();
        });
        // "ZZ" names no customer, so the lookup opens again; the chosen K02 replaces the typed
        // text.
        TradeFixture::typeInto(*f, QStringLiteral("aKHBH"), QStringLiteral("ZZ"));
        QCOMPARE(text(*f, "aKHBH"), QStringLiteral("K02"));
        QCOMPARE(value(*f, "KHID"), 2.0);
        QCOMPARE(text(*f, "aKHMC"), QStringLiteral("乙公司"));
        messages.answers << MessageBox::No;
    }

    void salespersonCodeBecomesName()
    {
        MessageRecorder messages;
        auto f = fx->openForm(QStringLiteral("TfrmXskd"), QStringLiteral("A"));
        // Typing a salesperson code stores that salesperson's name both in the YWY field and in
        // the combo box.
        TradeFixture::typeInto(*f, QStringLiteral("YWY"), QStringLiteral("01"));
        QCOMPARE(text(*f, "YWY"), QStringLiteral("张三"));
        QCOMPARE(qobject_cast<QComboBox *>(f->headerControl(QStringLiteral("YWY")))->currentText(), QStringLiteral("张三"));
        // A name that is no code stays as typed.
        TradeFixture::typeInto(*f, QStringLiteral("YWY"), QStringLiteral("王五"));
        QCOMPARE(text(*f, "YWY"), QStringLiteral("王五"));
        messages.answers << MessageBox::No;
    }

    // A typed goods code brings name, unit, the price of the default price
    // kind and the weighted cost; the line starts at the full price (100 %).
    void goodsLine()
    {
        MessageRecorder messages;
        auto f = invoiceWithLine(*fx, QStringLiteral("2"));
        QCOMPARE(text(*f, "aPM", true), QStringLiteral("螺丝"));
        QCOMPARE(text(*f, "aDW", true), QStringLiteral("个"));
        // 12.5 is goods 6901's price under the default price kind.
        QCOMPARE(value(*f, "DJ", true), 12.5);
        QCOMPARE(value(*f, "NSL", true), 100.0);
        // The line cost is compared with the goods' JQJ read straight from the database, converted
        // the same way the form converts it.
        QCOMPARE(value(*f, "CBDJ", true), data::VarToFloatDef(fx->value(QStringLiteral("select JQJ from HP where ID = 1"))));
        // The header total is quantity times price: 2 × 12.5 = 25.
        QCOMPARE(value(*f, "JE"), 25.0);
        QCOMPARE(value(*f, "YSJE1"), 25.0); // cash: all of it received
        QCOMPARE(value(*f, "MSJE"), 0.0);
        // The discount column shows the percentage.
        const int rate = f->DBGrid1->indexOfField(QStringLiteral("NSL"));
        QCOMPARE(f->DBGrid1->column(rate).title, QStringLiteral("折扣"));
        QCOMPARE(f->MxSet->fieldByName(QStringLiteral("NSL")).displayText(), QStringLiteral("100%"));
        messages.answers << MessageBox::No;
    }

    // The goods lookup "选择货品" opens on the code column only when the code does
    // not name goods: an unknown code (its text in the code box) or a code column
    // left empty. Enter takes the goods the box points at, Esc gives up.
    void goodsLookup_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("choose");
        // The expected texts are joined with " + ", so a lookup opening twice would not match a
        // single caption.
        QTest::addColumn<QString>("searched"); // "" when no lookup opens
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("known code") << "6902" << true << "" << "6902" << "螺母";
        // "69" names no goods; Enter in the lookup takes the row its box points at, which for this
        // data is 6901.
        QTest::newRow("unknown code, Enter") << "69" << true << "选择货品|69" << "6901" << "螺丝";
        QTest::newRow("unknown code, Esc") << "x9" << false << "选择货品|x9" << "x9" << "";
        QTest::newRow("code left empty, Enter") << "" << true << "选择货品|" << "6901" << "螺丝";
        QTest::newRow("code left empty, Esc") << "" << false << "选择货品|" << "" << "";
    }
    void goodsLookup()
    {
        QFETCH(QString, typed);
        QFETCH(bool, choose);
        QFETCH(QString, searched);
        QFETCH(QString, code);
        QFETCH(QString, name);
        MessageRecorder messages;
        auto f = fx->openForm(QStringLiteral("TfrmXskd"), QStringLiteral("A"));
        TradeFixture::typeInto(*f, QStringLiteral("aKHBH"), QStringLiteral("K01"));
        // LookupAnswers accepts or cancels each goods lookup depending on choose.
        LookupAnswers lookups(choose);
        activate(f.get());
        f->DBGrid1->setFocus();
        f->DBGrid1->setSelectedColumn(0);
        // Insert starts a new line and Right leaves its code cell without any text, which also
        // opens the lookup.
        if (typed.isEmpty()) {
            press(Qt::Key_Insert);
            press(Qt::Key_Right); // leaves the code column empty
        } else {
            typeText(f->DBGrid1, typed);
            press(Qt::Key_Return);
        }
        QCOMPARE(lookups.seen.join(QStringLiteral(" + ")), searched);
        QCOMPARE(text(*f, "aBH", true), code);
        QCOMPARE(text(*f, "aPM", true), name);
        // Without a chosen goods name the line keeps HPID 0; otherwise HPID must be the ID of the
        // goods with the shown code.
        QCOMPARE(value(*f, "HPID", true), name.isEmpty() ? 0.0 : fx->value(QStringLiteral("select ID from HP where BH = '") + code + QLatin1Char('\'')).toDouble());
        // Only the typed rows pressed Return, so only they are checked for the move to the
        // quantity column.
        if (!typed.isEmpty()) // Enter moved on to the quantity
            QCOMPARE(f->DBGrid1->column(f->DBGrid1->selectedColumn()).fieldName, QStringLiteral("SL"));
        messages.answers << MessageBox::No;
    }

    // 挂帐 enables the credit term and clears the cash controls; the lines keep their percentage.
    void salesTypeSwitchesControls()
    {
        MessageRecorder messages;
        auto f = invoiceWithLine(*fx, QStringLiteral("2"));
        // Choosing a payment method fills the account from that method: 转帐 gives account 2.
        TradeFixture::chooseItem(*f, QStringLiteral("SFKFSID"), QStringLiteral("转帐"));
        QCOMPARE(value(*f, "SFKFSID"), 2.0);
        QCOMPARE(value(*f, "ZHID"), 2.0); // the method's account
        // Switching to credit clears both the payment method and its account and locks their
        // controls.
        TradeFixture::chooseItem(*f, QStringLiteral("aXSLX"), QStringLiteral("挂帐"));
        QCOMPARE(value(*f, "XSLX"), 2.0);
        QCOMPARE(value(*f, "SFKFSID"), 0.0);
        QCOMPARE(value(*f, "ZHID"), 0.0);
        QVERIFY(f->headerControl(QStringLiteral("SKQX"))->isEnabled());
        for (const char *field : {"PH", "SFKFSID", "ZHID"})
            QVERIFY2(!f->headerControl(QString::fromLatin1(field))->isEnabled(), field);
        // A credit sale shows no status text, unlike the blue 现款销售 of a cash sale.
        QCOMPARE(f->pnlZt->text(), QString());
        QCOMPARE(value(*f, "NSL", true), 100.0);
        // On credit the whole 25 is owed, so MSJE takes what YSJE1 held under cash.
        QCOMPARE(value(*f, "MSJE"), 25.0);
        // Changing the invoice type must leave the line's percentage at 100.
        TradeFixture::chooseItem(*f, QStringLiteral("aFPLX"), QStringLiteral("增值税发票"));
        QCOMPARE(value(*f, "FPLX"), 3.0);
        QCOMPARE(value(*f, "NSL", true), 100.0);
        messages.answers << MessageBox::No;
    }

    void cashSaleNeedsMethodAndAccount()
    {
        MessageRecorder messages;
        auto f = invoiceWithLine(*fx, QStringLiteral("2"));
        TradeFixture::save(*f);
        // A cash sale with no payment method is refused with a single warning.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("'收款方式'或'收款去向'未录入, 请继续录入!")});
        QCOMPARE(messages.shown.first().caption, QStringLiteral("录入错误"));
        QCOMPARE(messages.shown.first().icon, MessageBox::Warning);
        QCOMPARE(QApplication::focusWidget(), f->headerControl(QStringLiteral("SFKFSID")));
        // Only headers with ID > 0 are counted as stored invoices.
        QCOMPARE(fx->count(QStringLiteral("select count(*) from XSKDZB where ID > 0")), 0);
        // The refused save keeps the typed document unsaved and still savable.
        QVERIFY(f->CanSave);

        // With a method the sale is stored, the stock goes down and the account takes the money.
        messages.shown.clear();
        TradeFixture::chooseItem(*f, QStringLiteral("SFKFSID"), QStringLiteral("现金"));
        TradeFixture::save(*f);
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(fx->count(QStringLiteral("select count(*) from XSKDZB where ID > 0")), 1);
        // The stock of goods 1 in warehouse 1 drops from 40 to 38 by the 2 sold.
        QCOMPARE(fx->value(QStringLiteral("select JCS from HPKC where HPID = 1 and CKID = 1")).toDouble(), 38.0);
        // The stored line cost is the goods' JQJ at the moment of sale.
        QCOMPARE(fx->value(QStringLiteral("select CBDJ from XSKD")).toDouble(),
                 data::VarToFloatDef(fx->value(QStringLiteral("select JQJ from HP where ID = 1"))));
        // A successful save clears CanSave until the next edit.
        QVERIFY(!f->CanSave);
    }

    // A new credit sale above the customer's limit asks first.
    void creditLimit_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("price");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("stored");
        QTest::newRow("no limit") << "K02" << "5000" << int(MessageBox::No) << false << true;
        // K01's limit is 100: a one-line invoice at 100.01 is over it and asks, while 100 exactly
        // does not, so only an amount strictly above the limit asks.
        QTest::newRow("over by a cent, No") << "K01" << "100.01" << int(MessageBox::No) << true << false;
        QTest::newRow("over by a cent, Yes") << "K01" << "100.01" << int(MessageBox::Yes) << true << true;
        QTest::newRow("exactly at the limit") << "K01" << "100" << int(MessageBox::No) << false << true;
    }
    void creditLimit()
    {
        QFETCH(QString, customer);
        QFETCH(QString, price);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, stored);
        MessageRecorder messages;
        // One unit is sold, so the invoice total equals the typed price.
        auto f = invoiceWithLine(*fx, QStringLiteral("1"), customer.toLatin1().constData());
        TradeFixture::cell(*f, QStringLiteral("DJ"), price);
        TradeFixture::chooseItem(*f, QStringLiteral("aXSLX"), QStringLiteral("挂帐"));
        // The answer is queued before saving because the question is shown inside save.
        messages.answers << MessageBox::Button(answer);
        TradeFixture::save(*f);
        const QString question = QStringLiteral("客户欠款金额已经超过其信用额度, 是否续销售这批货品给该客户?");
        QCOMPARE(messages.texts().contains(question), asked);
        if (asked)
            QCOMPARE(messages.shown.first().caption, QStringLiteral("提醒你"));
        QCOMPARE(fx->count(QStringLiteral("select count(*) from XSKDZB where ID > 0")), stored ? 1 : 0);
        // CanSave stays true exactly when the save did not happen.
        QCOMPARE(f->CanSave, !stored);
        if (!stored) {
            // Answering No keeps the whole document as typed: one line and the same total.
            QCOMPARE(f->MxSet->recordCount(), 1); // every entry still there
            QCOMPARE(value(*f, "JE"), price.toDouble());
            messages.answers << MessageBox::No;
            return;
        }
        // A change to the saved invoice is not asked about.
        messages.shown.clear();
        // Editing the stored invoice and saving again stores the change without asking about the
        // limit again.
        TradeFixture::typeInto(*f, QStringLiteral("BZ"), QStringLiteral("改"));
        TradeFixture::save(*f);
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(fx->value(QStringLiteral("select BZ from XSKDZB where ID > 0")).toString(), QStringLiteral("改"));
    }

    void paidCreditInvoiceShowsCollected()
    {
        // Seeds invoice 1 for customer 1 with 10 of goods 1.
        fx->addDelivery("XSKDZB", "XSKD", "KHID", "XSLX", 1, QStringLiteral("XD2403010001"), QDate(2024, 3, 1), 0,
                        {{1, 10}}, 2);
        // A receipt of 100 is stored for customer 1, and its line points at invoice 1 through
        // DDID.
        fx->sql(QStringLiteral("insert into XSSKZB (ID, DJBH, RQ, KHID, FKLX, SFKFSID, ZHID, JE) "
                               "values (1, 'XS2403020001', #2024-03-02#, 1, 1, 1, 1, 100)"));
        fx->sql(QStringLiteral("insert into XSSK (ZBID, HH, RQ, DDID, JE) values (1, 1, #2024-03-02#, 1, 100)"));
        MessageRecorder messages;
        // Mode "M" opens stored invoice 1 for editing.
        auto f = fx->openForm(QStringLiteral("TfrmXskd"), QStringLiteral("M"), 1);
        // A fully collected invoice shows 收款完毕 in green.
        QCOMPARE(f->pnlZt->text(), QStringLiteral("收款完毕"));
        QCOMPARE(f->pnlZt->colour(), QColor(0, 128, 0));
        QVERIFY(f->headerControl(QStringLiteral("SKQX"))->isEnabled());
        QVERIFY(!f->CanSave); // loading changed nothing
    }

    // The order's status from its lines: stopped, all delivered, open, empty.
    void orderStatus_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<double>("delivered");
        QTest::addColumn<bool>("lines");
        QTest::addColumn<QString>("status");
        QTest::newRow("stopped") << true << 0.0 << true << "中止执行";
        QTest::newRow("all delivered") << false << 10.0 << true << "执行完毕";
        QTest::newRow("partly delivered") << false << 4.0 << true << "";
        QTest::newRow("nothing delivered") << false << 0.0 << true << "";
        QTest::newRow("no lines") << false << 0.0 << false << "";
    }
    void orderStatus()
    {
        QFETCH(bool, stopped);
        QFETCH(double, delivered);
        QFETCH(bool, lines);
        QFETCH(QString, status);
        // Order lines: 10 of goods 1 and 5 of goods 2, or no lines at all.
        const QList<std::pair<int, double>> goods = lines ? QList<std::pair<int, double>>{{1, 10}, {2, 5}}
                                                          : QList<std::pair<int, double>>{};
        fx->addOrder("XSDDZB", "XSDD", "KHID", 1, QStringLiteral("XD2403010001"), QDate(2024, 3, 1), goods, stopped);
        if (delivered > 0) {
            QList<std::pair<int, double>> taken{{1, delivered}};
            // Delivering 10 means all of goods 1, so the whole 5 of goods 2 is delivered as well;
            // smaller amounts touch goods 1 only.
            if (delivered == 10)
                taken << std::pair<int, double>{2, 5};
            fx->addDelivery("XSKDZB", "XSKD", "KHID", "XSLX", 1, QStringLiteral("XD2403020001"), QDate(2024, 3, 2), 1, taken);
        }
        MessageRecorder messages;
        auto f = fx->openForm(QStringLiteral("TfrmXsdd"), QStringLiteral("M"), 1);
        QCOMPARE(f->pnlZt->text(), status);
        if (lines) {
            // An undelivered line shows its whole quantity still to deliver.
            f->MxSet->last();
            // The last line is goods 2: delivered 5 and nothing left when everything went out,
            // otherwise nothing delivered and all 5 still to deliver.
            QCOMPARE(value(*f, "aYTSL", true), delivered == 10 ? 5.0 : 0.0);
            QCOMPARE(value(*f, "aMTSL", true), delivered == 10 ? 0.0 : 5.0);
        }
    }

    // An invoice takes the open rest of an order: a partial delivery, then a
    // second invoice that takes only what is left. OK makes the order's
    // customer the invoice's; Cancel changes nothing.
    void invoiceFromOrder()
    {
        const QDate day = QDate::currentDate();
        // The order is three days old, so it falls inside the picker's default 30-day range.
        fx->addOrder("XSDDZB", "XSDD", "KHID", 1, QStringLiteral("XD") + today() + QStringLiteral("0001"), day.addDays(-3),
                     {{1, 10}, {2, 5}});
        // The first delivery takes 4 of goods 1 and all 5 of goods 2, leaving 6 of goods 1 open.
        fx->addDelivery("XSKDZB", "XSKD", "KHID", "XSLX", 1, QStringLiteral("XD") + today() + QStringLiteral("0002"),
                        day.addDays(-2), 1, {{1, 4}, {2, 5}});
        MessageRecorder messages;
        auto f = fx->openForm(QStringLiteral("TfrmXskd"), QStringLiteral("A"));
        TradeFixture::typeInto(*f, QStringLiteral("aKHBH"), QStringLiteral("K02"));

        // Cancel in the picker leaves the invoice's customer and its empty grid as they were.
        whenModal<documents::DocumentPicker>([](documents::DocumentPicker *p) { p->reject(); });
        f->action(QStringLiteral("aXzdd"))->trigger();
        QCOMPARE(text(*f, "aKHBH"), QStringLiteral("K02"));
        QCOMPARE(f->MxSet->recordCount(), 0);

        QString opening;
        int offered = -1, lines = -1;
        whenModal<documents::DocumentPicker>([&](documents::DocumentPicker *p) {
            // Records the picker's opening search: the invoice customer's name and a date range
            // from 30 days back to today.
            opening = p->Edit1->text() + QLatin1Char('|') + p->dtpFrom->date().toString(Qt::ISODate) + QLatin1Char('|')
                      + p->dtpTo->date().toString(Qt::ISODate);
            // Clearing the customer text lets the picker offer K01's order to a K02 invoice.
            p->Edit1->clear(); // the order is another customer's
            // Read before OK, while the picker still holds its data sets.
            offered = p->LookupDataSet->recordCount();
            lines = p->DBGrid2->dataSet()->recordCount();
            p->btnOk->click();
        });
        f->action(QStringLiteral("aXzdd"))->trigger();
        QCOMPARE(opening, QStringLiteral("乙公司|") + day.addDays(-30).toString(Qt::ISODate) + QLatin1Char('|')
                              + day.toString(Qt::ISODate));
        QCOMPARE(offered, 1);
        QCOMPARE(lines, 2);
        // Goods 2 has nothing left to deliver, so only goods 1 becomes an invoice line.
        QCOMPARE(f->MxSet->recordCount(), 1); // the delivered line is skipped
        // 6 = the 10 ordered − the 4 already delivered.
        QCOMPARE(value(*f, "SL", true), 6.0);
        QCOMPARE(value(*f, "DJ", true), 10.0);
        QCOMPARE(value(*f, "DDID", true), 1.0);
        QCOMPARE(text(*f, "cDDBH", true), QStringLiteral("XD") + today() + QStringLiteral("0001"));
        QCOMPARE(text(*f, "aKHBH"), QStringLiteral("K01"));
        QCOMPARE(value(*f, "KHID"), 1.0);
        // 6 × 10 = 60.
        QCOMPARE(value(*f, "JE"), 60.0);
        TradeFixture::chooseItem(*f, QStringLiteral("SFKFSID"), QStringLiteral("现金"));
        TradeFixture::save(*f);
        // Two stored invoices: the seeded delivery and this one.
        QCOMPARE(fx->count(QStringLiteral("select count(*) from XSKDZB where ID > 0")), 2);

        // Everything delivered now: the order is no longer offered.
        f->action(QStringLiteral("aNew"))->trigger();
        whenModal<documents::DocumentPicker>([&](documents::DocumentPicker *p) {
            p->Edit1->clear();
            offered = p->LookupDataSet->recordCount();
            p->reject();
        });
        f->action(QStringLiteral("aXzdd"))->trigger();
        // After 4 + 6 = 10 of goods 1 the order has nothing open and is not offered.
        QCOMPARE(offered, 0);
        messages.answers << MessageBox::No;
    }

    void returnRefundTypes()
    {
        MessageRecorder messages;
        auto f = fx->openForm(QStringLiteral("TfrmXSth"), QStringLiteral("A"));
        QCOMPARE(text(*f, "aTHLX"), QStringLiteral("退现款给客户"));
        // A new return starts as a cash refund, with the first payment method and its account
        // already filled.
        QCOMPARE(value(*f, "SFKFSID"), 1.0); // the payment-method list's current row
        QCOMPARE(value(*f, "ZHID"), 1.0);
        QCOMPARE(text(*f, "DJBH"), QStringLiteral("XT") + today() + QStringLiteral("0001"));
        TradeFixture::typeInto(*f, QStringLiteral("aKHBH"), QStringLiteral("K02"));
        TradeFixture::typeLine(*f, QStringLiteral("6902"), QStringLiteral("3"));
        QCOMPARE(value(*f, "NSL", true), 100.0);
        // Three units of 6902 give a total of 9.
        QCOMPARE(value(*f, "JE"), 9.0);

        // Without a method the cash refund is refused.
        f->headerControl(QStringLiteral("SFKFSID"))->setFocus();
        // Delete in the method box clears the payment method.
        press(Qt::Key_Delete);
        QCOMPARE(value(*f, "SFKFSID"), 0.0);
        TradeFixture::save(*f);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("'付款方式'或'退款帐户'未录入, 请继续录入!")});
        // The refused return stores no header at all.
        QCOMPARE(fx->count(QStringLiteral("select count(*) from XSTHZB")), 0);

        // Credited to the advance: method and account cleared and disabled; Enter leaves for the lines.
        TradeFixture::chooseItem(*f, QStringLiteral("SFKFSID"), QStringLiteral("现金"));
        // Choosing 现金 fills account 1, which the switch below must clear.
        QCOMPARE(value(*f, "ZHID"), 1.0);
        TradeFixture::chooseItem(*f, QStringLiteral("aTHLX"), QStringLiteral("退款转入客户预收款"));
        // Crediting the customer's advance payment needs neither a method nor an account.
        QCOMPARE(value(*f, "THLX"), 2.0);
        QCOMPARE(value(*f, "SFKFSID"), 0.0);
        QCOMPARE(value(*f, "ZHID"), 0.0);
        QVERIFY(!f->headerControl(QStringLiteral("SFKFSID"))->isEnabled());
        // With the method control disabled, Return moves focus to the lines grid.
        press(Qt::Key_Return);
        QVERIFY(f->DBGrid1->hasFocus() || f->DBGrid1->isAncestorOf(QApplication::focusWidget()));
        messages.shown.clear();
        TradeFixture::save(*f);
        QVERIFY(messages.shown.isEmpty());
        // The saved return keeps the advance-payment type 2.
        QCOMPARE(fx->count(QStringLiteral("select count(*) from XSTHZB where THLX = 2")), 1);
    }

    // 引用销售单 copies the whole lines of an invoice.
    void returnFromInvoice()
    {
        const QDate day = QDate::currentDate();
        // An invoice from yesterday for customer 1, with 4 of goods 1 and 5 of goods 2.
        fx->addDelivery("XSKDZB", "XSKD", "KHID", "XSLX", 1, QStringLiteral("XD") + today() + QStringLiteral("0001"),
                        day.addDays(-1), 0, {{1, 4}, {2, 5}});
        MessageRecorder messages;
        auto f = fx->openForm(QStringLiteral("TfrmXSth"), QStringLiteral("A"));
        // OK takes the invoice the picker points at, which is the only one seeded.
        whenModal<documents::DocumentPicker>([](documents::DocumentPicker *p) {
            QCOMPARE(p->windowTitle(), QStringLiteral("选择销售单"));
            p->btnOk->click();
        });
        f->action(QStringLiteral("aShd"))->trigger();
        // Both invoice lines are copied with their quantities, unlike an order, whose already
        // delivered lines are skipped.
        QCOMPARE(f->MxSet->recordCount(), 2);
        f->MxSet->first();
        QCOMPARE(value(*f, "SL", true), 4.0);
        f->MxSet->last();
        QCOMPARE(value(*f, "SL", true), 5.0);
        QCOMPARE(text(*f, "aKHBH"), QStringLiteral("K01"));
        // The total of the two copied lines.
        QCOMPARE(value(*f, "JE"), 90.0);
        messages.answers << MessageBox::No;
    }

    // The return's upper-limit warning: 40 in stock, limit 50.
    void returnStockWarning_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<bool>("warned");
        // 40 in stock plus 10 returned is exactly the limit of 50, which is not warned; 11 makes
        // it 51.
        QTest::newRow("to the limit") << "10" << false;
        QTest::newRow("over the limit") << "11" << true;
    }
    void returnStockWarning()
    {
        QFETCH(QString, quantity);
        QFETCH(bool, warned);
        MessageRecorder messages;
        auto f = fx->openForm(QStringLiteral("TfrmXSth"), QStringLiteral("A"));
        TradeFixture::typeLine(*f, QStringLiteral("6901"), quantity);
        const QStringList expected = warned ? QStringList{QStringLiteral("退入后，货品'螺丝'的总库存量已经超过设定的库存上限。")}
                                            : QStringList{};
        QCOMPARE(messages.texts(), expected);
        if (warned)
            QCOMPARE(messages.shown.first().caption, QStringLiteral("提醒你"));
        // The warning does not stop the entry: the typed quantity stays on the line.
        QCOMPARE(value(*f, "SL", true), quantity.toDouble()); // the line is kept
        messages.answers << MessageBox::No;
    }

    void deliveryHistory()
    {
        // Order 1: 10 of goods 1; the delivery below takes 4 of them.
        fx->addOrder("XSDDZB", "XSDD", "KHID", 1, QStringLiteral("XD2403010001"), QDate(2024, 3, 1), {{1, 10}});
        fx->addDelivery("XSKDZB", "XSKD", "KHID", "XSLX", 1, QStringLiteral("XD2403020001"), QDate(2024, 3, 2), 1, {{1, 4}});
        MessageRecorder messages;
        auto f = fx->openForm(QStringLiteral("TfrmXsdd"), QStringLiteral("M"), 1);
        QStringList sums;
        int rows = -1;
        // The history opens modally from aGc, so its contents are read inside the handler.
        whenModal<documents::TfrmComDj>([&](documents::TfrmComDj *history) {
            for (const char *name : {"labSum1", "labSum2", "labSum3"})
                sums << history->findChild<QLabel *>(QString::fromLatin1(name))->text();
            // The history reads its row count from MxSet when it has one and from its grid's data
            // set otherwise.
            rows = history->MxSet ? history->MxSet->recordCount() : history->DBGrid1->dataSet()->recordCount();
            // The history is read-only, so its save action is disabled.
            QVERIFY(!history->action(QStringLiteral("aSave"))->isEnabled());
            history->close();
        });
        f->action(QStringLiteral("aGc"))->trigger();
        QCOMPARE(rows, 1);
        // The three sums are ordered, delivered and still open: 100 − 40 = 60, in the same 10 to 4
        // proportion as the quantities.
        QCOMPARE(sums, (QStringList{QStringLiteral("100.00"), QStringLiteral("40.00"), QStringLiteral("60.00")}));
        // Closing the history leaves the order form open.
        QVERIFY(f->isVisible());
    }
};

int main(int argc, char **argv)
{
    // The application object must exist before any widget the tests create.
    jxc::Application app(argc, argv);
    // Error translation is installed once, before any test function runs.
    jxc::app::installErrorTranslation();
    SalesDocumentsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_sales_documents.moc"
