// The purchase order, goods receipt and return driven as a user drives them:
// the receipt's defaults and purchase type, the cash check, the purchase
// price rule, the stock warnings of receipts and returns, the open rest of a
// purchase order, the lines of a receipt, and the viewer opening a receipt.

#include "TradeFixture.h"

#include "app/ErrorTranslation.h"
#include "data/NumberHelpers.h"
#include "documents/DocumentPicker.h"
#include "documents/StatusPanel.h"
#include "documents/ViewDocument.h"
#include "widgets/Application.h"

#include <QLabel>
#include <QPushButton>

using namespace jxc;
using namespace jxc::test;
using documents::TradeDocumentForm;

namespace {

// Today's date as yyMMdd, the stem that numbers of documents created today carry.
QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyMMdd"));
}

} // namespace

// Each test gets a fresh TradeFixture, destroyed in cleanup.
class PurchaseDocumentsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TradeFixture> fx;

private Q_SLOTS:
    void init() { fx = std::make_unique<TradeFixture>(); }
    void cleanup() { fx.reset(); }

    void receiptDefaultsAndType()
    {
        MessageRecorder messages;
        // A new receipt: the date without a time, number CS + today + 0001, cash purchase with a
        // receipt as invoice type, warehouse 1, and the payment-term field disabled while the
        // purchase is in cash.
        auto f = fx->openForm(QStringLiteral("TfrmCgsh"), QStringLiteral("A"));
        QCOMPARE(f->Label1->text(), QStringLiteral("采  购  收  货  单"));
        QCOMPARE(f->ZbSet->value(QStringLiteral("RQ")).toDateTime().time(), QTime(0, 0));
        QCOMPARE(text(*f, "DJBH"), QStringLiteral("CS") + today() + QStringLiteral("0001"));
        QCOMPARE(text(*f, "aCGLX"), QStringLiteral("现款"));
        QCOMPARE(text(*f, "aFPLX"), QStringLiteral("收据"));
        QCOMPARE(value(*f, "CKID"), 1.0);
        QCOMPARE(f->pnlZt->text(), QStringLiteral("现款采购"));
        QVERIFY(!f->headerControl(QStringLiteral("FKQX"))->isEnabled());
        // Typing supplier code G01 fills both its ID and its name.
        TradeFixture::typeInto(*f, QStringLiteral("aGYSBH"), QStringLiteral("G01"));
        QCOMPARE(value(*f, "GYSID"), 1.0);
        QCOMPARE(text(*f, "aGYSMC"), QStringLiteral("东方厂"));
        // A payment method is chosen first so the next checks show that switching to 挂帐 clears it
        // together with the account, enables the payment term and disables PH.
        TradeFixture::chooseItem(*f, QStringLiteral("SFKFSID"), QStringLiteral("转帐"));
        TradeFixture::chooseItem(*f, QStringLiteral("aCGLX"), QStringLiteral("挂帐"));
        QCOMPARE(value(*f, "CGLX"), 2.0);
        QCOMPARE(value(*f, "SFKFSID"), 0.0);
        QCOMPARE(value(*f, "ZHID"), 0.0);
        QVERIFY(f->headerControl(QStringLiteral("FKQX"))->isEnabled());
        QVERIFY(!f->headerControl(QStringLiteral("PH"))->isEnabled());
        // A term of 30 is typed so the switch back to cash can be seen to reset it to 0.
        TradeFixture::typeInto(*f, QStringLiteral("FKQX"), QStringLiteral("30"));
        TradeFixture::chooseItem(*f, QStringLiteral("aCGLX"), QStringLiteral("现款"));
        QCOMPARE(value(*f, "FKQX"), 0.0);
        QCOMPARE(f->pnlZt->text(), QStringLiteral("现款采购"));

        // A cash receipt without its method is refused; with it, stored with its stock.
        TradeFixture::typeLine(*f, QStringLiteral("6902"), QStringLiteral("5"));
        // The first save is refused with the missing-method message and writes no header row with
        // ID above 0; after 现金 is chosen it saves and goods 2 holds 5 in stock.
        TradeFixture::save(*f);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("'付款方式'或'付款来源'未录入, 请继续录入!")});
        QCOMPARE(fx->count(QStringLiteral("select count(*) from CGSHZB where ID > 0")), 0);
        TradeFixture::chooseItem(*f, QStringLiteral("SFKFSID"), QStringLiteral("现金"));
        TradeFixture::save(*f);
        QCOMPARE(fx->count(QStringLiteral("select count(*) from CGSHZB where ID > 0")), 1);
        QCOMPARE(fx->value(QStringLiteral("select sum(JCS) from HPKC where HPID = 2")).toDouble(), 5.0);
    }

    // A typed code keeps a price already on the line, else takes the purchase price.
    void purchasePrice_data()
    {
        QTest::addColumn<QString>("priceFirst");
        QTest::addColumn<double>("price");
        // With no price on the line, code 6901 brings in its purchase price 8; a price typed
        // before the code stays.
        QTest::newRow("no price yet: JJ") << "" << 8.0;
        QTest::newRow("a price typed first is kept") << "5" << 5.0;
    }
    void purchasePrice()
    {
        QFETCH(QString, priceFirst);
        QFETCH(double, price);
        MessageRecorder messages;
        auto f = fx->openForm(QStringLiteral("TfrmCgsh"), QStringLiteral("A"));
        if (!priceFirst.isEmpty()) {
            // Leaving the empty code column for the price opens the goods lookup; Esc gives it up.
            LookupAnswers lookups;
            // Insert adds a line; entering the price with the code still empty opens the goods
            // lookup once, and since it gets no answer the typed price stays.
            f->DBGrid1->setFocus();
            press(Qt::Key_Insert);
            TradeFixture::cell(*f, QStringLiteral("DJ"), priceFirst);
            QCOMPARE(lookups.seen, QStringList{QStringLiteral("选择货品|")});
            QCOMPARE(value(*f, "DJ", true), priceFirst.toDouble());
        }
        TradeFixture::cell(*f, QStringLiteral("aBH"), QStringLiteral("6901"));
        QCOMPARE(value(*f, "DJ", true), price);
        QCOMPARE(value(*f, "NSL", true), 100.0);
        // An answer of No is queued for a question still to come after the last check, while the
        // form holds an unsaved line.
        messages.answers << MessageBox::No;
    }

    // 40 in stock; receipts warn above the upper limit 50, returns below 0 and below the lower limit 10.
    void stockWarnings_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("warning");
        // With 40 in stock, receiving 10 reaches the upper limit 50 exactly and is not warned; 11
        // makes 51. Returning 30 leaves exactly 10, the lower limit; 31 leaves 9; 41 leaves -1,
        // which gives only the negative-stock message.
        QTest::newRow("receipt to the limit") << "TfrmCgsh" << "10" << "";
        QTest::newRow("receipt over the limit") << "TfrmCgsh" << "11"
                                                << "收货后，货品'螺丝'的总库存量已经超过设定的库存上限。";
        QTest::newRow("return to the lower limit") << "TfrmCgth" << "30" << "";
        QTest::newRow("return below the lower limit") << "TfrmCgth" << "31"
                                                      << "退货后，货品'螺丝'的总库存量已经低于设定的库存下限。";
        QTest::newRow("return below zero") << "TfrmCgth" << "41" << "退货后，货品'螺丝'的总库存量将出现负数。";
    }
    void stockWarnings()
    {
        QFETCH(QString, form);
        QFETCH(QString, quantity);
        QFETCH(QString, warning);
        MessageRecorder messages;
        auto f = fx->openForm(form, QStringLiteral("A"));
        TradeFixture::typeLine(*f, QStringLiteral("6901"), quantity);
        QCOMPARE(messages.texts(), warning.isEmpty() ? QStringList{} : QStringList{warning});
        if (!warning.isEmpty())
            QCOMPARE(messages.shown.first().caption, QStringLiteral("提醒你"));
        // A warning does not block the line: the quantity typed stays on it.
        QCOMPARE(value(*f, "SL", true), quantity.toDouble());
        messages.answers << MessageBox::No;
    }

    // 10 ordered, 4 received: a receipt takes 6 and links the order; a second one takes nothing more.
    void receiptFromOrder()
    {
        const QDate day = QDate::currentDate();
        // Order 1 asks for 10 of goods 1 and 3 of goods 2; the earlier receipt took 4 and 3, so
        // only 6 of goods 1 is still open and the new receipt gets a single line.
        fx->addOrder("CGDDZB", "CGDD", "GYSID", 1, QStringLiteral("CD") + today() + QStringLiteral("0001"), day.addDays(-5),
                     {{1, 10}, {2, 3}});
        fx->addDelivery("CGSHZB", "CGSH", "GYSID", "CGLX", 1, QStringLiteral("CS") + today() + QStringLiteral("0001"),
                        day.addDays(-4), 1, {{1, 4}, {2, 3}});
        MessageRecorder messages;
        auto f = fx->openForm(QStringLiteral("TfrmCgsh"), QStringLiteral("A"));
        // Supplier G02 is typed, yet the order picked through the "东方" search belongs to G01, and
        // taking it puts G01 in the header.
        TradeFixture::typeInto(*f, QStringLiteral("aGYSBH"), QStringLiteral("G02"));
        whenModal<documents::DocumentPicker>([](documents::DocumentPicker *p) {
            p->Edit1->setText(QStringLiteral("东方"));
            p->btnOk->click();
        });
        f->action(QStringLiteral("aXzdd"))->trigger();
        QCOMPARE(f->MxSet->recordCount(), 1);
        QCOMPARE(value(*f, "SL", true), 6.0);
        QCOMPARE(value(*f, "DJ", true), 10.0);
        QCOMPARE(value(*f, "DDID", true), 1.0);
        QCOMPARE(f->MxSet->fieldByName(QStringLiteral("cDDBH")).asString(), QStringLiteral("CD") + today() + QStringLiteral("0001"));
        QCOMPARE(text(*f, "aGYSBH"), QStringLiteral("G01"));
        TradeFixture::chooseItem(*f, QStringLiteral("SFKFSID"), QStringLiteral("现金"));
        TradeFixture::save(*f);
        // Two receipts with ID above 0: the one the fixture added and the one just saved.
        QCOMPARE(fx->count(QStringLiteral("select count(*) from CGSHZB where ID > 0")), 2);

        // The order is complete now: its form says so, and the picker offers it no more.
        int offered = -1;
        f->action(QStringLiteral("aNew"))->trigger();
        // With the search text cleared, the picker now finds no open order, and the order form
        // shows 执行完毕.
        whenModal<documents::DocumentPicker>([&](documents::DocumentPicker *p) {
            p->Edit1->clear();
            offered = p->LookupDataSet->recordCount();
            p->reject();
        });
        f->action(QStringLiteral("aXzdd"))->trigger();
        QCOMPARE(offered, 0);
        messages.answers << MessageBox::No;
        f->close();
        auto order = fx->openForm(QStringLiteral("TfrmCgdd"), QStringLiteral("M"), 1);
        QCOMPARE(order->pnlZt->text(), QStringLiteral("执行完毕"));
    }

    void returnFromReceipt()
    {
        // A receipt of 3 of goods 2, which the return picks up through the receipt picker.
        fx->addDelivery("CGSHZB", "CGSH", "GYSID", "CGLX", 1, QStringLiteral("CS") + today() + QStringLiteral("0001"),
                        QDate::currentDate(), 0, {{2, 3}});
        MessageRecorder messages;
        auto f = fx->openForm(QStringLiteral("TfrmCgth"), QStringLiteral("A"));
        QCOMPARE(text(*f, "aTHLX"), QStringLiteral("供应商退现款"));
        whenModal<documents::DocumentPicker>([](documents::DocumentPicker *p) {
            QCOMPARE(p->windowTitle(), QStringLiteral("选择收货单"));
            p->btnOk->click();
        });
        f->action(QStringLiteral("aShd"))->trigger();
        QCOMPARE(f->MxSet->recordCount(), 1);
        QCOMPARE(value(*f, "SL", true), 3.0);
        QCOMPARE(text(*f, "aGYSBH"), QStringLiteral("G01"));
        // Choosing 退款转入预付款 clears the payment method; the saved return has THLX 2, and stock of
        // goods 2 ends at 0 after the 3 go back.
        TradeFixture::chooseItem(*f, QStringLiteral("aTHLX"), QStringLiteral("退款转入预付款"));
        QCOMPARE(value(*f, "SFKFSID"), 0.0);
        TradeFixture::save(*f);
        QCOMPARE(fx->count(QStringLiteral("select count(*) from CGTHZB where ID > 0 and THLX = 2")), 1);
        QCOMPARE(fx->value(QStringLiteral("select sum(JCS) from HPKC where HPID = 2")).toDouble(), 0.0);
    }

    // 现金采购 and 挂帐采购 open the receipt read-only.
    void viewerOpensReceipt_data()
    {
        QTest::addColumn<QString>("typeName");
        QTest::newRow("采购收货") << "采购收货";
        QTest::newRow("现金采购") << "现金采购";
        QTest::newRow("挂帐采购") << "挂帐采购";
    }
    void viewerOpensReceipt()
    {
        QFETCH(QString, typeName);
        // All three type names must open the same receipt form, in "V" mode, on CS2403010001 with
        // its one line.
        fx->addDelivery("CGSHZB", "CGSH", "GYSID", "CGLX", 1, QStringLiteral("CS2403010001"), QDate(2024, 3, 1), 0, {{2, 3}});
        MessageRecorder messages;
        QString seen;
        // The form is shown modally, so it is inspected and closed from within whenModal before
        // ViewDocument returns.
        whenModal<TradeDocumentForm>([&](TradeDocumentForm *form) {
            seen = form->windowTitle() + QLatin1Char('|') + form->EditMode + QLatin1Char('|')
                   + form->ZbSet->fieldByName(QStringLiteral("DJBH")).asString() + QLatin1Char('|')
                   + QString::number(form->MxSet->recordCount());
            form->close();
        });
        documents::ViewDocument(*fx->data, nullptr, typeName, 1);
        QCOMPARE(seen, QStringLiteral("采购收货单|V|CS2403010001|1"));
        QVERIFY(messages.shown.isEmpty());
    }
};

int main(int argc, char **argv)
{
    // The application object and error translation are in place before qExec, so every test runs
    // with both.
    jxc::Application app(argc, argv);
    jxc::app::installErrorTranslation();
    PurchaseDocumentsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_purchase_documents.moc"
