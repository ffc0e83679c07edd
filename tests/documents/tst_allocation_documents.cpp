// The sales receipt and the purchase payment driven as a user drives them: the
// lines generated for the party, the allocation over them, the totals and hint
// figures, the checks before saving, the advance kind, the money held, a saved
// document reopened, and the server refusing what another workstation already
// settled. Then the two settlement histories.

#include "TradeFixture.h"

#include "app/ErrorTranslation.h"
#include "documents/AllocationDocumentForm.h"
#include "documents/StatusPanel.h"
#include "widgets/Application.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>

using namespace jxc;
using namespace jxc::test;
using documents::AllocationDocumentForm;

namespace {

// Wraps QString::fromUtf8 so that the Chinese titles, kinds and messages in the data rows compare
// equal to the texts the widgets show.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The side of a form: its party's code, the documents it settles and their paid column.
struct Side {
    // header names the table whose row count tells whether a document was stored, and lines names
    // the table of its lines.
    QString code, target, paid, header, lines;
};
// Only the exact name TfrmXssk selects the customer side; every other form name, TfrmCgfk
// included, gets the supplier side.
Side sideOf(const QString &form)
{
    return form == QLatin1String("TfrmXssk") ? Side{u("K02"), u("XSKDZB"), u("YSJE"), u("XSSKZB"), u("XSSK")}
                                             : Side{u("G02"), u("CGSHZB"), u("YFJE"), u("CGFKZB"), u("CGFK")};
}

// fetchAll runs first so that recordCount and valueAt cover every line of the grid's dataset.
QList<double> lineValues(const AllocationDocumentForm &f, const QString &field)
{
    QList<double> out;
    f.MxSet->fetchAll();
    // The field is looked up once, and each row is then read by index through valueAt rather than
    // by stepping the dataset.
    const data::Field &x = f.MxSet->fieldByName(field);
    for (int row = 0; row < f.MxSet->recordCount(); ++row)
        out << data::VarToFloatDef(f.MxSet->valueAt(row, x));
    return out;
}

// init builds a fresh one for each test function, so every test starts from the same three open
// documents per party and the one cash sale.
struct AllocationFixture : TradeFixture {
    AllocationFixture()
    {
        // Customer 2 and supplier 2 each owe on three credit documents of 100, 200 and 300, oldest first.
        for (int i = 0; i < 3; ++i) {
            // For i = 0, 1 and 2 this gives 100, 200 and 300, matching the open amounts that
            // newDocument expects in date order.
            const int amount = 100 * (i + 1);
            // For i = 0 this gives "2403010001", stored as 'XD2403010001' for the invoice and
            // 'CS2403010001' for the goods receipt.
            const QString number = QStringLiteral("24030%1").arg(i + 1) + QStringLiteral("0001");
            const QString date = QDate(2024, 3, i + 1).toString(QStringLiteral("yyyy-MM-dd"));
            // Each arg fills the lowest placeholder still left: %1 gets the ID (11, 12, 13), %2
            // and %3 get number and date, and %4 gets the amount. The invoice's SKQX of 30 on a
            // date of 2024-03-01 matches the 2024-03-31 that the reopened test reads.
            sql(QStringLiteral("insert into XSKDZB (ID, DJBH, RQ, KHID, XSLX, CKID, FPLX, SFKFSID, ZHID, SKQX, JE) "
                               "values (%1, 'XD%2', #%3#, 2, 2, 1, 1, 0, 0, 30, %4)")
                    .arg(11 + i)
                    .arg(number, date)
                    .arg(amount));
            // The goods receipts take IDs 21 to 23 for supplier 2, the IDs that allocation and
            // history read back through paidOf and openForm.
            sql(QStringLiteral("insert into CGSHZB (ID, DJBH, RQ, GYSID, CGLX, CKID, FPLX, SFKFSID, ZHID, FKQX, JE) "
                               "values (%1, 'CS%2', #%3#, 2, 2, 1, 1, 0, 0, 0, %4)")
                    .arg(21 + i)
                    .arg(number, date)
                    .arg(amount));
        }
        // A cash sale is settled at once: never a line.
        sql(QStringLiteral("insert into XSKDZB (ID, DJBH, RQ, KHID, XSLX, CKID, FPLX, SFKFSID, ZHID, JE) "
                           "values (14, 'XD2403040001', #2024-03-04#, 2, 1, 1, 1, 1, 1, 50)"));
    }

    // Mode "A" opens a new document and id is ignored; mode "M" with a saved ID opens that
    // document for change, as reopened does.
    std::unique_ptr<AllocationDocumentForm> open(const QString &form, const QString &mode, qint64 id = 0)
    {
        return openDocumentForm<AllocationDocumentForm>(form, documents::allocationForm(form)->dj.zbDataSet, mode, id);
    }

    // A new document for the form's party with the money typed in.
    std::unique_ptr<AllocationDocumentForm> begin(const QString &form, const QString &amount)
    {
        // The code is typed before the amount because typing the party's code is what brings in
        // the open documents as lines.
        auto f = open(form, QStringLiteral("A"));
        const documents::Party &party = *f->allocation().party;
        typeInto(*f, party.codeField, sideOf(form).code);
        typeInto(*f, QStringLiteral("JE"), amount);
        return f;
    }

    // Types amounts into the lines from the first, one line after the other.
    static void typeAmounts(AllocationDocumentForm &f, const QStringList &amounts)
    {
        // The form is activated and the grid focused so that the key presses sent to the focus
        // widget reach the lines.
        activate(&f);
        f.DBGrid1->setFocus();
        // Typing starts on the first line, the oldest document; amounts beyond the third line are
        // never typed because Down on the last line adds no line.
        f.MxSet->first();
        for (const QString &amount : amounts) {
            cell(f, QStringLiteral("JE"), amount);
            press(Qt::Key_Down);
        }
    }

    // Reads YSJE or YFJE from the database, so it sees only what a save stored and not the form's
    // unsaved values.
    double paidOf(const Side &side, int id)
    {
        // The two-argument arg fills %1 with the paid column and %2 with the table, and the next
        // arg fills %3 with the ID.
        return value(QStringLiteral("select %1 from %2 where ID = %3").arg(side.paid, side.target).arg(id)).toDouble();
    }
};

} // namespace

class AllocationDocumentsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<AllocationFixture> fx;

private Q_SLOTS:
    // Each test function gets a new fixture, and cleanup destroys it, so database rows written by
    // one test never reach the next.
    void init() { fx = std::make_unique<AllocationFixture>(); }
    void cleanup() { fx.reset(); }

    void newDocument_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("kind");
        // The number column holds only the prefix; newDocument adds today as yyMMdd and the first
        // sequence of the day, 0001.
        QTest::newRow("receipt") << u("TfrmXssk") << u("销  售  收  款  单") << u("XS") << u("应收款");
        QTest::newRow("payment") << u("TfrmCgfk") << u("采  购  付  款  单") << u("CF") << u("应付款");
    }

    // The new header's defaults; the party's open credit documents become the lines, oldest first.
    void newDocument()
    {
        QFETCH(QString, form);
        QFETCH(QString, title);
        QFETCH(QString, number);
        QFETCH(QString, kind);
        MessageRecorder messages;
        auto f = fx->open(form, QStringLiteral("A"));
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(u'|')));
        QCOMPARE(f->Label1->text(), title);
        QCOMPARE(f->ZbSet->value(QStringLiteral("RQ")).toDateTime().date(), QDate::currentDate());
        QCOMPARE(text(*f, "DJBH"), number + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + u("0001"));
        QCOMPARE(text(*f, "aFKLX"), kind);
        // Payment method 1 is the default, and ZHID follows it as that method's account.
        QCOMPARE(value(*f, "SFKFSID"), 1.0);
        QCOMPARE(value(*f, "ZHID"), 1.0); // the method's account
        QCOMPARE(text(*f, "CZY"), app::currentUser().uName);
        // Adding and removing lines by hand is hidden, because the lines come only from the
        // party's open documents.
        QVERIFY(!f->action(QStringLiteral("aInsert"))->isVisible());
        QVERIFY(!f->action(QStringLiteral("aDelete"))->isVisible());

        TradeFixture::typeInto(*f, f->allocation().party->codeField, sideOf(form).code);
        // openShown names the column that shows each document's open amount; the three fixture
        // documents appear in date order.
        QCOMPARE(lineValues(*f, f->allocation().openShown), (QList<double>{100, 200, 300}));
        QCOMPARE(lineValues(*f, QStringLiteral("JE")), (QList<double>{0, 0, 0}));
        // Strips 0 and 2 both read 600.00, which is 100 + 200 + 300 while nothing has been
        // allocated yet.
        QCOMPARE(f->stripText(0), u("600.00"));
        QCOMPARE(f->stripText(2), u("600.00"));
        // The money-held box is enabled for the ordinary kind; advance shows it disabled once the
        // kind is changed.
        QVERIFY(f->headerControl(QStringLiteral("SYJY"))->isEnabled());

        // Neither Insert, nor Down or Enter on the last line adds a line.
        activate(f.get());
        f->DBGrid1->setFocus();
        f->MxSet->last();
        // The second Return commits whatever the first one may have started editing.
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Insert, Qt::Key_Return, Qt::Key_Return})
            press(key);
        // A line left in edit or insert state is posted so that recordCount counts any line the
        // keys might have added.
        if (f->MxSet->state() != data::DataSetState::Browse)
            f->MxSet->post();
        QCOMPARE(f->MxSet->recordCount(), 3);

        // 说明 shows how the figures are made until 关闭 or X closes it.
        for (const char *button : {"btnTsClose", "btnTsX"}) {
            f->action(QStringLiteral("aTs"))->trigger();
            QVERIFY(f->explanationPanel()->isVisible());
            QTest::mouseClick(f->explanationPanel()->findChild<QAbstractButton *>(QString::fromLatin1(button)),
                              Qt::LeftButton);
            QVERIFY(!f->explanationPanel()->isVisible());
        }
    }

    void allocation_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QList<double>>("lines");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("asked");
        // 250 covers the first document's 100 and 150 of the second; 700 covers all 600 and leaves
        // 100 unallocated.
        const QList<double> spread{100, 150, 0}, all{100, 200, 300};
        QTest::newRow("receipt 250") << u("TfrmXssk") << u("250") << spread << u("0.00") << false;
        QTest::newRow("receipt 700") << u("TfrmXssk") << u("700") << all << u("100.00") << true;
        QTest::newRow("payment 250") << u("TfrmCgfk") << u("250") << spread << u("0.00") << false;
        QTest::newRow("payment 700") << u("TfrmCgfk") << u("700") << all << u("100.00") << true;
    }

    // Ctrl+L spreads the money from the oldest; the rest is asked about, and No keeps it unsaved.
    void allocation()
    {
        QFETCH(QString, form);
        QFETCH(QString, amount);
        QFETCH(QList<double>, lines);
        QFETCH(QString, after);
        QFETCH(bool, asked);
        const Side side = sideOf(form);
        MessageRecorder messages;
        auto f = fx->begin(form, amount);
        // Ctrl+L allocates the typed amount over the lines, oldest first, each line taking at most
        // its open amount.
        press(Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(lineValues(*f, QStringLiteral("JE")), lines);
        // Hint 1 repeats the typed amount with two decimals, for example "700" shown as 700.00.
        QCOMPARE(f->hintText(1), amount + u(".00"));
        QCOMPARE(f->hintText(2), after);
        // JEB holds the money not allocated: 700 - 600 = 100 and 250 - 250 = 0.
        QCOMPARE(value(*f, "JEB"), amount.toDouble() - (lines[0] + lines[1] + lines[2]));

        // The question is taken from the form's allocation object, so the test does not depend on
        // its wording.
        const QString question = f->allocation().remainderQuestion;
        if (asked) {
            // No is queued before the save, so the form's question about the remainder is answered
            // No and the save stops before anything is stored.
            messages.answers << MessageBox::No;
            TradeFixture::save(*f);
            QCOMPARE(messages.texts(), QStringList{question});
            QCOMPARE(messages.shown.first().caption, u("询问"));
            QCOMPARE(fx->count(QStringLiteral("select count(*) from %1").arg(side.header)), 0);
            QVERIFY(f->CanSave);
        }
        // When there is a remainder, this save asks the same question again, which is why two
        // texts are recorded; this time the document is stored.
        TradeFixture::save(*f);
        QCOMPARE(messages.texts().size(), asked ? 2 : 0);
        QVERIFY(!f->CanSave);
        QCOMPARE(fx->count(QStringLiteral("select count(*) from %1").arg(side.header)), 1);
        // The receipt settles invoices 11 to 13 and the payment settles goods receipts 12...
        // rather, 21 to 23; each paid column must equal the amount allocated to that line.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(fx->paidOf(side, (side.target == QLatin1String("XSKDZB") ? 11 : 21) + i), lines[i]);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("message");
        // Row 1 is the second line, whose open amount of 200 is exceeded by 250; row 0 is the
        // first line, whose 100 is exceeded by 120.
        QTest::addColumn<int>("row"); // the line made current, -1: any
        const QString lineR = u("本次收款不应该大于销售单末收金额。");
        const QString overR = u("本次收款总金额不应该大于可用总金额，请重新分配本次收款。");
        const QString lineP = u("本次付款不应该大于收货单末付金额。");
        const QString overP = u("本次付款总金额不应该大于可用总金额，请重新分配本次付款。");
        QTest::newRow("receipt line above open") << u("TfrmXssk") << u("250") << QStringList{u("0"), u("250")} << lineR << 1;
        QTest::newRow("receipt first line above open") << u("TfrmXssk") << u("120") << QStringList{u("120")} << lineR << 0;
        // Only 100 is available, but 100 + 50 = 150 is allocated, so the check on the whole amount
        // refuses it rather than the check on a line.
        QTest::newRow("receipt over-allocated") << u("TfrmXssk") << u("100") << QStringList{u("100"), u("50")} << overR << -1;
        // With no amount and no money held there is nothing to pay; zeroReceipt shows that a
        // receipt accepts the same case.
        QTest::newRow("payment zero available") << u("TfrmCgfk") << u("0") << QStringList{}
                                                << u("可用总金额不能为零, 请输入'付款金额'或选择'使用结余额'!") << -1;
        // 50 is typed but no line gets any of it, and the payment kind is not an advance, so the
        // save is refused.
        QTest::newRow("payment nothing allocated")
            << u("TfrmCgfk") << u("50") << QStringList{}
            << u("付款金额没有付任何应付单据。（如果要进行预付付款，请选择'付款类型'为预付款）") << -1;
        QTest::newRow("payment over-allocated") << u("TfrmCgfk") << u("100") << QStringList{u("100"), u("50")} << overP << -1;
        QTest::newRow("payment line above open") << u("TfrmCgfk") << u("120") << QStringList{u("120")} << lineP << 0;
    }

    // Each refusal says why once, with its caption, and leaves everything pending.
    void refusals()
    {
        QFETCH(QString, form);
        QFETCH(QString, amount);
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        QFETCH(int, row);
        MessageRecorder messages;
        auto f = fx->begin(form, amount);
        AllocationFixture::typeAmounts(*f, typed);
        // Moving to the last line first means the expected row can only have been made current
        // again by the refusal.
        if (row >= 0)
            f->MxSet->last(); // the refusal brings the line back
        TradeFixture::save(*f);
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.shown.first().caption, u("录入错误"));
        QCOMPARE(messages.shown.first().icon, MessageBox::Warning);
        if (row >= 0) {
            QCOMPARE(f->MxSet->currentRow(), row);
            // The refusal also selects the grid's last column.
            QCOMPARE(f->DBGrid1->selectedColumn(), f->DBGrid1->columnCount() - 1);
        }
        QCOMPARE(fx->count(QStringLiteral("select count(*) from %1").arg(sideOf(form).header)), 0);
        QVERIFY(f->CanSave);
        // A refused save neither drops lines nor adds any; all three generated lines remain.
        QCOMPARE(f->MxSet->recordCount(), 3);
    }

    // Unlike the payment, a receipt of nothing is allowed.
    void zeroReceipt()
    {
        MessageRecorder messages;
        // Amount 0 with no line allocated is stored as a receipt without any message, unlike the
        // payment case in refusals.
        auto f = fx->begin(u("TfrmXssk"), u("0"));
        TradeFixture::save(*f);
        QCOMPARE(messages.texts(), QStringList{});
        QCOMPARE(fx->count(QStringLiteral("select count(*) from XSSKZB")), 1);
    }

    // An advance has no lines and uses no money held.
    void advance()
    {
        MessageRecorder messages;
        auto f = fx->begin(u("TfrmXssk"), u("80"));
        // The box is ticked first so that the test can show that choosing the advance kind unticks
        // it.
        auto *balance = qobject_cast<QCheckBox *>(f->headerControl(QStringLiteral("SYJY")));
        balance->setFocus();
        press(Qt::Key_Space);
        QCOMPARE(value(*f, "SYJY"), 1.0);
        // Choosing the advance kind sets FKLX to 2, clears the generated lines and disables money
        // held.
        TradeFixture::chooseItem(*f, QStringLiteral("aFKLX"), u("预收款"));
        QCOMPARE(value(*f, "FKLX"), 2.0);
        QCOMPARE(f->MxSet->recordCount(), 0);
        QVERIFY(!balance->isEnabled());
        QCOMPARE(value(*f, "SYJY"), 0.0);
        TradeFixture::save(*f);
        QCOMPARE(messages.texts(), QStringList{});
        // No line is stored for an advance; the 80 shows up instead as the customer's YXJE.
        QCOMPARE(fx->count(QStringLiteral("select count(*) from XSSK")), 0);
        QCOMPARE(fx->value(QStringLiteral("select YXJE from KH where ID = 2")).toDouble(), 80.0);
    }

    // Money held with the supplier pays with nothing paid now.
    void moneyHeld()
    {
        // A stored payment of kind 2 (FKLX 2, the advance kind) for 50 to supplier 2 is what gives
        // the new payment 50 of money held in JEA.
        fx->sql(u("insert into CGFKZB (ID, DJBH, RQ, GYSID, FKLX, SFKFSID, ZHID, SYJY, JE) "
                  "values (5, 'CF2403010001', #2024-03-01#, 2, 2, 1, 1, 0, 50)"));
        MessageRecorder messages;
        auto f = fx->begin(u("TfrmCgfk"), u("0"));
        QCOMPARE(value(*f, "JEA"), 50.0);
        // Hint 0 stays 0.00 until the box is ticked; only then do the 50 held count as available
        // in hints 0 and 1.
        QCOMPARE(f->hintText(0), u("0.00"));
        f->headerControl(QStringLiteral("SYJY"))->setFocus();
        press(Qt::Key_Space);
        QCOMPARE(f->hintText(0), u("50.00"));
        QCOMPARE(f->hintText(1), u("50.00"));
        // Allocation spends the 50 held on the oldest goods receipt, 21, so that line takes 50 of
        // its open 100.
        press(Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(lineValues(*f, QStringLiteral("JE")), (QList<double>{50, 0, 0}));
        TradeFixture::save(*f);
        QCOMPARE(messages.texts(), QStringList{});
        QCOMPARE(fx->paidOf(sideOf(u("TfrmCgfk")), 21), 50.0);
        // After the save the supplier's YXJE is 0: the whole amount held was used.
        QCOMPARE(fx->value(QStringLiteral("select YXJE from GYS where ID = 2")).toDouble(), 0.0);
    }

    // Ctrl+B (or a double click) gives the current line what it can, and takes it back.
    void currentLine()
    {
        auto f = fx->begin(u("TfrmXssk"), u("150"));
        activate(f.get());
        f->DBGrid1->setFocus();
        // On the first line Ctrl+B gives the whole open 100; on the second it gives only the 50
        // left of 150.
        press(Qt::Key_B, Qt::ControlModifier);
        press(Qt::Key_Down);
        press(Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(lineValues(*f, QStringLiteral("JE")), (QList<double>{100, 50, 0}));
        QCOMPARE(f->hintText(2), u("0.00"));
        press(Qt::Key_Down);
        press(Qt::Key_B, Qt::ControlModifier); // nothing left
        QCOMPARE(lineValues(*f, QStringLiteral("JE")), (QList<double>{100, 50, 0}));
        press(Qt::Key_Up);
        // The cell rectangle of row 1 is taken from the model, so the double click lands on the
        // second line in viewport coordinates.
        const QRect cell = f->DBGrid1->visualRect(f->DBGrid1->model()->index(1, 0));
        QTest::mouseDClick(f->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        // The double click takes back the second line's 50, leaving only the first line's 100, the
        // figure strip 3 then shows.
        QCOMPARE(lineValues(*f, QStringLiteral("JE")), (QList<double>{100, 0, 0}));
        QCOMPARE(f->stripText(3), u("100.00"));
    }

    // A saved receipt shows its invoices as they stood before it, also when its customer is chosen again.
    void reopened()
    {
        // 250 is allocated as 100, 150 and 0; the reopened form must show those amounts against
        // the invoices.
        auto f = fx->begin(u("TfrmXssk"), u("250"));
        press(Qt::Key_L, Qt::ControlModifier);
        TradeFixture::save(*f);
        // The ID is read after the save, and the first form is destroyed before the same document
        // is opened again in mode M.
        const qint64 id = data::VarToIntDef(f->ZbSet->value(QStringLiteral("ID")));
        f.reset();
        auto g = fx->open(u("TfrmXssk"), QStringLiteral("M"), id);
        for (int pass = 0; pass < 2; ++pass) {
            // aYSJE is what was paid before this receipt, 0 on each line, and aMSJE is the open
            // amount at that time, not what remained after this receipt.
            QCOMPARE(lineValues(*g, QStringLiteral("aYSJE")), (QList<double>{0, 0, 0}));
            QCOMPARE(lineValues(*g, QStringLiteral("aMSJE")), (QList<double>{100, 200, 300}));
            QCOMPARE(lineValues(*g, QStringLiteral("JE")), (QList<double>{100, 150, 0}));
            QCOMPARE(g->MxSet->fieldByName(QStringLiteral("aSKQX")).displayText(), u("2024-03-31"));
            QCOMPARE(g->hintText(2), u("0.00"));
            // On the first pass the customer is changed to K01 without typing and then typed back
            // as K02, so the second pass checks that choosing the customer again rebuilds the same
            // figures.
            g->ZbSet->edit();
            g->ZbSet->fieldByName(QStringLiteral("aKHBH")).setValue(u("K01"));
            TradeFixture::typeInto(*g, QStringLiteral("aKHBH"), u("K02"));
        }
    }

    // The customer's opening balance comes first, undated; it cannot be opened as an invoice.
    void openingItem()
    {
        // Invoice 15, for 40 and belonging to customer 1, gives K01 a second line after the
        // opening item.
        fx->sql(u("insert into XSKDZB (ID, DJBH, RQ, KHID, XSLX, CKID, FPLX, SFKFSID, ZHID, SKQX, JE) "
                  "values (15, 'XD2403050001', #2024-03-05#, 1, 2, 1, 1, 0, 0, 0, 40)"));
        MessageRecorder messages;
        auto f = fx->open(u("TfrmXssk"), QStringLiteral("A"));
        TradeFixture::typeInto(*f, QStringLiteral("aKHBH"), u("K01"));
        // The first line, 900, is the opening item, which has no date and so no due date.
        QCOMPARE(lineValues(*f, QStringLiteral("aDDJE")), (QList<double>{900, 40}));
        QVERIFY(f->MxSet->fieldByName(QStringLiteral("aSKQX")).displayText().isEmpty());
        // A negative DDID marks the opening item; after the save its paid amount is stored on the
        // XSKDZB row with ID -1.
        QVERIFY(f->MxSet->value(QStringLiteral("DDID")).toLongLong() < 0);
        f->action(QStringLiteral("aCKGJD"))->trigger();
        // Opening the current line's document with aCKGJD is refused for the opening item.
        QCOMPARE(messages.texts(), QStringList{u("不能打开此单据。")});

        // It is collected like any invoice.
        TradeFixture::typeInto(*f, QStringLiteral("JE"), u("920"));
        press(Qt::Key_L, Qt::ControlModifier);
        TradeFixture::save(*f);
        // The count is still one: the save added no message to the refusal recorded earlier.
        QCOMPARE(messages.texts().size(), 1);
        QCOMPARE(fx->value(QStringLiteral("select YSJE from XSKDZB where ID = -1")).toDouble(), 900.0);
        QCOMPARE(fx->value(QStringLiteral("select YSJE from XSKDZB where ID = 15")).toDouble(), 20.0);
    }

    // Another workstation collected the invoice first: the server refuses, the entries stay.
    void collectedElsewhere()
    {
        MessageRecorder messages;
        auto f = fx->begin(u("TfrmXssk"), u("100"));
        // The allocation gives invoice 11 its whole 100 in the form before the other receipt is
        // written to the database.
        press(Qt::Key_L, Qt::ControlModifier);
        // This receipt, ID 90, collects the same invoice 11 for 100 directly in the database, so
        // the form's 100 would take the invoice past its total.
        fx->sql(u("insert into XSSKZB (ID, DJBH, RQ, KHID, FKLX, SFKFSID, ZHID, SYJY, JE) "
                  "values (90, 'XS2403100001', #2024-03-10#, 2, 1, 1, 1, 0, 100)"));
        fx->sql(u("insert into XSSK (ZBID, HH, RQ, DDID, JE) values (90, 1, #2024-03-10#, 11, 100)"));
        TradeFixture::save(*f);
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY2(messages.texts().first().contains(u("将超过总金额")), qPrintable(messages.texts().first()));
        // The single stored receipt is the one inserted above; the form's receipt was not stored.
        QCOMPARE(fx->count(QStringLiteral("select count(*) from XSSKZB")), 1);
        // The paid column reads 100, the other receipt's amount, not 200.
        QCOMPARE(fx->paidOf(sideOf(u("TfrmXssk")), 11), 100.0);
        QVERIFY(f->CanSave);
        // After the refusal the form keeps its allocation and can still be saved.
        QCOMPARE(lineValues(*f, QStringLiteral("JE")), (QList<double>{100, 0, 0}));
    }

    void history_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("sums");
        QTest::addColumn<QString>("status");
        // Invoice 12 is 200; the 250 receipt allocated 100 to invoice 11 and 150 to this one,
        // leaving 50.
        QTest::newRow("invoice partly collected") << u("TfrmXskd") << u("aSkgc") << 12
                                                  << QStringList{u("200.00"), u("150.00"), u("50.00")} << QString();
        // Invoice 11 received its whole 100, so nothing is left and the status panel shows it as
        // completed.
        QTest::newRow("invoice collected") << u("TfrmXskd") << u("aSkgc") << 11
                                           << QStringList{u("100.00"), u("100.00"), u("0.00")} << u("收款完毕");
        // The cash sale, ID 14, never had a line, so all three sums are 0.00 and the panel names
        // the cash kind.
        QTest::newRow("cash invoice") << u("TfrmXskd") << u("aSkgc") << 14
                                      << QStringList{u("0.00"), u("0.00"), u("0.00")} << u("现款销售");
        QTest::newRow("receipt partly paid") << u("TfrmCgsh") << u("aFkgc") << 22
                                             << QStringList{u("200.00"), u("150.00"), u("50.00")} << QString();
        QTest::newRow("receipt paid") << u("TfrmCgsh") << u("aFkgc") << 21
                                      << QStringList{u("100.00"), u("100.00"), u("0.00")} << u("付款完毕");
    }

    // What the receipts collected of an invoice (the payments paid of a goods receipt), from its form.
    void history()
    {
        QFETCH(QString, form);
        QFETCH(QString, action);
        QFETCH(int, id);
        QFETCH(QStringList, sums);
        QFETCH(QString, status);
        // A receipt and a payment of 250 are saved first, so that both the invoices and the goods
        // receipts have a settlement history.
        for (const QString &side : {u("TfrmXssk"), u("TfrmCgfk")}) {
            auto f = fx->begin(side, u("250"));
            press(Qt::Key_L, Qt::ControlModifier);
            TradeFixture::save(*f);
        }
        MessageRecorder messages;
        // The document's own form, an invoice or a goods receipt, is opened in mode M on the
        // fixture row with the given ID.
        auto f = fx->openForm(form, QStringLiteral("M"), id);
        QStringList shown;
        QString panel;
        // The handler is registered before the action is triggered; it reads the three labels and
        // closes the modal window so that trigger can return.
        whenModal<documents::TfrmComDj>([&](documents::TfrmComDj *history) {
            for (const char *name : {"labSum1", "labSum2", "labSum3"})
                shown << history->findChild<QLabel *>(QString::fromLatin1(name))->text();
            auto *statusPanel = history->findChild<documents::StatusPanel *>();
            // A missing or hidden status panel yields an empty QString, which is what the rows
            // without a status expect.
            panel = statusPanel && statusPanel->isVisibleTo(history) ? statusPanel->text() : QString();
            history->close();
        });
        f->action(action)->trigger();
        QCOMPARE(shown, sums);
        QCOMPARE(panel, status);
    }
};

int main(int argc, char **argv)
{
    // The application object and the error translation are installed before qExec, so they are in
    // place for every test function.
    jxc::Application app(argc, argv);
    jxc::app::installErrorTranslation();
    AllocationDocumentsTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_allocation_documents.moc"
