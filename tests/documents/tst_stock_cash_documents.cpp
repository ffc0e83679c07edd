// The inventory and cash documents driven as a user drives them: line values,
// stock warnings and totals of the seven inventory forms, the transfer's and
// the bank transfer's refusals, the other stock change with its return
// process, deleting a change with returns, the expense and income forms, the
// bank transfer list, dialog and view, the account balances they leave, the
// viewer and the numbers.

#include "StockCashFixture.h"

#include "documents/ViewDocument.h"
#include "masters/TfrmComEdit.h"
#include "masters/TfrmComHelp.h"
#include "masters/TfrmComJbzl.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace jxc;
using namespace jxc::test;
using documents::TfrmComDj;

namespace {

// Today as yyMMdd, the date part of every document number checked below.
QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyMMdd"));
}

// Runs FN on the first modal widget of type T that becomes active while the watch lives.
template <typename T> class ModalWatch {
public:
    // Polls for the modal widget instead of waiting for a signal, so the handler can be set up
    // before the call that opens the dialog and blocks.
    explicit ModalWatch(std::function<void(T *)> fn)
    {
        // Every 5 ms the active modal widget is checked; the watch does nothing until one of type
        // T appears.
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, fn] {
            if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
                // The timer is stopped before fn runs, so fn runs once even if it spins the event
                // loop while the same widget is still active.
                m_timer.stop();
                fn(w);
            }
        });
        m_timer.start();
    }

private:
    // The timer belongs to the watch, so destroying the watch stops the polling; the watch must
    // outlive the call that opens the dialog.
    QTimer m_timer;
};

// Closes the first lookup that opens, remembering its caption and what it searched.
struct LookupWatch {
    // The lookup's window caption and its search box text at the moment it opened.
    QString caption, typed;
    // Stays false when no lookup opened, which tells "resolved without a lookup" apart from an
    // empty caption.
    bool opened = false;
    // The member is initialised after the fields above and captures this, so a LookupWatch must
    // not be copied or moved once built.
    ModalWatch<masters::TfrmComHelp> watch{[this](masters::TfrmComHelp *help) {
        opened = true;
        caption = help->windowTitle();
        typed = help->Edit1->text();
        // Rejecting the lookup leaves the line's code unresolved.
        help->reject();
        // Offscreen nothing gives the form its activation and focus back.
        if (auto *owner = qobject_cast<TfrmComDj *>(help->parentWidget() ? help->parentWidget()->window() : nullptr)) {
            QApplication::setActiveWindow(owner);
            owner->DBGrid1->setFocus();
        }
    }};
};

// Types a cell of the lines grid and commits it, staying on the line. Moving
// there may have opened and closed a lookup: the form is made active again.
void cell(TfrmComDj &f, const QString &field, const QString &text)
{
    // The first activation and focus put the grid on the right column; moving there may open and
    // close a lookup, so the form is activated and focused again before typing.
    activate(&f);
    f.DBGrid1->setFocus();
    f.DBGrid1->setSelectedColumn(f.DBGrid1->indexOfField(field));
    activate(&f);
    f.DBGrid1->setFocus();
    typeText(f.DBGrid1, text);
    press(Qt::Key_Return, Qt::ShiftModifier);
}

// A new line of the grid, as Insert starts it.
void newLine(TfrmComDj &f)
{
    activate(&f);
    f.DBGrid1->setFocus();
    // Insert is pressed only in Browse; pressing it during an insert or edit would start a second
    // line.
    if (f.MxSet->state() == data::DataSetState::Browse)
        press(Qt::Key_Insert);
}

void chooseId(TfrmComDj &f, const char *field, const QString &item)
{
    // Takes a plain field name so data rows can pass field names as C strings.
    TradeFixture::chooseItem(f, QString::fromLatin1(field), item);
}

} // namespace

class StockCashDocumentsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<StockCashFixture> fx;

private Q_SLOTS:
    // A fresh fixture per test keeps stock and balances at their starting values.
    void init() { fx = std::make_unique<StockCashFixture>(); }
    void cleanup() { fx.reset(); }

    // 螺丝: 40 in stock, cost 2.00, SX 50, XX 10; 螺母: 10 in stock (second warehouse), cost 0, no limits.
    void lineEntry_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("priceFirst");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("newCost"); // typed after the code
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<double>("total");
        // 41 taken from 40 leaves −1, so the negative-stock text is shown; the total is 41 × 2.00
        // = 82.
        QTest::newRow("requisition below zero") << "TfrmLl" << "" << "6901" << "41" << "" << 2.0
                                                << "领料后，货品'螺丝'的总库存量将出现负数。" << 82.0;
        // 40 − 31 = 9 falls below XX 10; 40 − 30 = 10 on the next row is at the limit and not
        // warned.
        QTest::newRow("requisition below the lower limit") << "TfrmLl" << "" << "6901" << "31" << "" << 2.0
                                                           << "领料后，货品'螺丝'的总库存量已经低于设定的库存下限。" << 62.0;
        QTest::newRow("requisition to the lower limit") << "TfrmLl" << "" << "6901" << "30" << "" << 2.0 << "" << 60.0;
        // With XX 0 and its stock in the second warehouse, 螺母 raises no warning, and its cost 0
        // gives a total of 0.
        QTest::newRow("requisition, XX 0, stock in another warehouse") << "TfrmLl" << "" << "6902" << "5" << "" << 0.0
                                                                       << "" << 0.0;
        // A requisition replaces a typed price of 5 with the 2.00 cost, while a product receipt
        // keeps it.
        QTest::newRow("requisition takes the cost over a typed price") << "TfrmLl" << "5" << "6901" << "1" << "" << 2.0
                                                                       << "" << 2.0;
        // 40 + 11 = 51 exceeds SX 50.
        QTest::newRow("material return above the upper limit") << "TfrmTl" << "" << "6901" << "11" << "" << 2.0
                                                               << "退料后，货品'螺丝'的总库存量已经超过设定的库存上限。" << 22.0;
        QTest::newRow("product receipt keeps a typed price") << "TfrmCpjc" << "5" << "6901" << "11" << "" << 5.0
                                                             << "进仓后，货品'螺丝'的总库存量已经超过设定的库存上限。" << 55.0;
        QTest::newRow("product receipt without a price takes the cost") << "TfrmCpjc" << "" << "6901" << "3" << "" << 2.0
                                                                        << "" << 6.0;
        // A loss is a negative quantity: −2 × 3.50 = −7.
        QTest::newRow("stock count loss -2 @ 3.50") << "TfrmKcpd" << "3.5" << "6901" << "-2" << "" << 3.5 << "" << -7.0;
        // 100 of 40 still warns nothing for these two forms.
        QTest::newRow("transfer: no warning") << "TfrmCkdb" << "" << "6901" << "100" << "" << 2.0 << "" << 200.0;
        QTest::newRow("other change: no warning") << "TfrmQtkcbd" << "" << "6901" << "100" << "" << 2.0 << "" << 200.0;
        // The adjustment line shows the whole 40 in stock; the total is 40 × (2.50 − 2.00) = 20.
        QTest::newRow("price adjustment 40 x (2.50 - 2.00)") << "TfrmChtj" << "" << "6901" << "" << "2.5" << 2.5 << ""
                                                             << 20.0;
    }
    void lineEntry()
    {
        QFETCH(QString, form);
        QFETCH(QString, priceFirst);
        QFETCH(QString, code);
        QFETCH(QString, quantity);
        QFETCH(QString, newCost);
        QFETCH(double, price);
        QFETCH(QString, warning);
        QFETCH(double, total);
        MessageRecorder messages;
        LookupWatch lookups; // leaving the code empty for the price opens the goods lookup
        auto f = fx->open(form, QStringLiteral("A"));
        // Transfers and other changes need their header choices before any line is typed.
        if (form == QLatin1String("TfrmCkdb")) {
            chooseId(*f, "DCCID", QStringLiteral("主仓库"));
            chooseId(*f, "DRCID", QStringLiteral("二号仓"));
        } else if (form == QLatin1String("TfrmQtkcbd")) {
            chooseId(*f, "QTKCBDLXID", QStringLiteral("盘盈"));
        }
        f->DBGrid1->setFocus();
        // The price is typed on a line started by Insert before any code, to check what the code
        // then does to it.
        if (!priceFirst.isEmpty()) {
            press(Qt::Key_Insert);
            cell(*f, QStringLiteral("DJ"), priceFirst);
        }
        cell(*f, QStringLiteral("aBH"), code);
        if (!quantity.isEmpty())
            cell(*f, QStringLiteral("SL"), quantity);
        if (!newCost.isEmpty()) {
            // The line quantity is filled from the stock of all warehouses, and JDJ from the old
            // cost.
            QCOMPARE(value(*f, "SL", true), 40.0); // the stock of every warehouse
            QCOMPARE(value(*f, "JDJ", true), 2.0);
            cell(*f, QStringLiteral("DJ"), newCost);
        }
        // Exactly one warning or none: a repeated warning would fail here.
        QCOMPARE(messages.texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
        if (!warning.isEmpty())
            QCOMPARE(messages.shown.first().caption, QStringLiteral("提醒你"));
        QCOMPARE(value(*f, "DJ", true), price);
        QCOMPARE(value(*f, "JE"), total);
        TradeFixture::save(*f);
        // Saving adds no message to the one shown while typing.
        QCOMPARE(messages.texts().size(), warning.isEmpty() ? 0 : 1);
        // The header and line tables come from the form's own data sets, so one check serves all
        // seven forms.
        const QString table = f->ZbSet->tableName();
        QCOMPARE(fx->value(QStringLiteral("select JE from ") + table).toDouble(), total);
        QCOMPARE(fx->value(QStringLiteral("select DJ from ") + f->MxSet->tableName()).toDouble(), price);
    }

    // A new cost left 0 stops the line; the old cost never counts as the new one.
    void priceAdjustmentNeedsANewCost()
    {
        MessageRecorder messages;
        auto f = fx->open(QStringLiteral("TfrmChtj"), QStringLiteral("A"));
        // 6902 costs 0 and no new cost is typed, so the line's new cost is left at 0.
        cell(*f, QStringLiteral("aBH"), QStringLiteral("6902"));
        TradeFixture::save(*f);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("'新加权价'未录入, 请继续录入!")});
        // The refused adjustment stores no header.
        QCOMPARE(fx->count(QStringLiteral("select count(*) from CHTJZB")), 0);
        messages.answers << MessageBox::No;
    }

    // Equal warehouses are refused with the source focused; another target saves and moves the stock.
    void transferBetweenWarehouses()
    {
        MessageRecorder messages;
        auto f = fx->open(QStringLiteral("TfrmCkdb"), QStringLiteral("A"));
        chooseId(*f, "DCCID", QStringLiteral("主仓库"));
        // Choosing the same warehouse twice builds the case refused below.
        chooseId(*f, "DRCID", QStringLiteral("主仓库"));
        TradeFixture::typeLine(*f, QStringLiteral("6901"), QStringLiteral("15"));
        TradeFixture::save(*f);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("'调出仓'与'调入仓'不能相同, 请重新录入!")});
        QCOMPARE(messages.shown.first().caption, QStringLiteral("录入错误"));
        // After the refusal, focus goes to the source warehouse control.
        QCOMPARE(QApplication::focusWidget(), f->headerControl(QStringLiteral("DCCID")));
        QCOMPARE(fx->count(QStringLiteral("select count(*) from CKDBZB")), 0);
        chooseId(*f, "DRCID", QStringLiteral("二号仓"));
        QCOMPARE(text(*f, "aDRCMC"), QStringLiteral("二号仓"));
        TradeFixture::save(*f);
        // The second save shows no message beyond the earlier refusal.
        QCOMPARE(messages.texts().size(), 1);
        QCOMPARE(fx->count(QStringLiteral("select count(*) from CKDB where DCCID = 1 and DRCID = 2")), 1);
        // 40 − 15 = 25 stay in the first warehouse and 15 arrive in the second.
        QCOMPARE(fx->stock(1, 1), 25.0);
        QCOMPARE(fx->stock(1, 2), 15.0);
    }

    // The kind decides the direction; the return process books goods back against the change.
    void otherChangeAndItsReturns()
    {
        MessageRecorder messages;
        auto f = fx->open(QStringLiteral("TfrmQtkcbd"), QStringLiteral("A"));
        chooseId(*f, "QTKCBDLXID", QStringLiteral("借出"));
        // 借出 makes the change an outgoing one (CRLX 1) that expects its goods back.
        QCOMPARE(value(*f, "CRLX"), 1.0);
        QCOMPARE(text(*f, "aCRLX"), QStringLiteral("出库类(减少库存)"));
        QCOMPARE(text(*f, "aTH"), QStringLiteral("需要"));
        TradeFixture::typeLine(*f, QStringLiteral("6901"), QStringLiteral("5"));

        // Not saved: the question answered No opens nothing and keeps the change pending.
        int opened = 0;
        QString lookupCaption;
        // Kept outside the lambda so the watch lives until the return process opens inside the
        // trigger below.
        std::unique_ptr<ModalWatch<TfrmComDj>> watch;
        auto watchReturns = [&](std::function<void(TfrmComDj *)> inside) {
            // inside is captured by value because the lambda runs later, after the call to
            // watchReturns has returned.
            watch = std::make_unique<ModalWatch<TfrmComDj>>([&, inside](TfrmComDj *r) {
                ++opened;
                QApplication::setActiveWindow(r);
                QVERIFY(QTest::qWaitForWindowActive(r));
                inside(r);
                // The return process is rejected after the checks inside it.
                r->reject();
            });
        };
        messages.answers << MessageBox::No;
        f->action(QStringLiteral("aThgc"))->trigger();
        QTest::qWait(30);
        QCOMPARE(opened, 0);
        // Asking for the return process of an unsaved change first asks whether to save it.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("登记'退还过程'之前，必须先保存本单据。现在就保存吗?")});
        QCOMPARE(fx->count(QStringLiteral("select count(*) from QTKCBDZB")), 0);
        // After No the change is neither stored nor marked as saved.
        QVERIFY(f->CanSave);

        // Yes saves first; in the return process: no new or deleted header, a code
        // outside the change opens the change's goods, returns of 2, then all the rest.
        messages.answers << MessageBox::Yes;
        bool newEnabled = true, delEnabled = true;
        watchReturns([&](TfrmComDj *r) {
            QCOMPARE(r->objectName(), QStringLiteral("frmThgc"));
            newEnabled = r->action(QStringLiteral("aNew"))->isEnabled();
            delEnabled = r->action(QStringLiteral("aDel"))->isEnabled();
            {
                LookupWatch lookup;
                newLine(*r);
                // A new return line starts on the date column, already set to today.
                QCOMPARE(r->DBGrid1->selectedColumn(), 0); // 退还日期 first, today already
                QCOMPARE(r->MxSet->value(QStringLiteral("RQ")).toDateTime().date(), QDate::currentDate());
                // 6902 is not among the change's goods, so the lookup of the change's goods opens.
                cell(*r, QStringLiteral("aBH"), QStringLiteral("6902"));
                lookupCaption = lookup.caption;
                QVERIFY(lookup.opened);
            }
            cell(*r, QStringLiteral("aBH"), QStringLiteral("6901"));
            cell(*r, QStringLiteral("SL"), QStringLiteral("2"));
            // The return takes the change's price of 2.00.
            QCOMPARE(value(*r, "DJ", true), 2.0);
            TradeFixture::save(*r);
            // Saving the return writes the returned quantity back onto the change line.
            QCOMPARE(fx->value(QStringLiteral("select THSL from QTKCBD")).toDouble(), 2.0);
            // Inside the return process, aThgc fills what is still out: 5 − 2 = 3.
            r->action(QStringLiteral("aThgc"))->trigger();
            QCOMPARE(r->MxSet->recordCount(), 2);
            QCOMPARE(value(*r, "SL", true), 3.0);
            TradeFixture::save(*r);
            r->action(QStringLiteral("aThgc"))->trigger(); // everything is back: nothing more
            QCOMPARE(r->MxSet->recordCount(), 2);
        });
        f->action(QStringLiteral("aThgc"))->trigger();
        // QTRY_COMPARE keeps processing events until the watch has run, since the return process
        // opens from a timer.
        QTRY_COMPARE(opened, 1);
        QCOMPARE(fx->count(QStringLiteral("select count(*) from QTKCBDZB")), 1);
        QVERIFY(!newEnabled);
        QVERIFY(!delEnabled);
        QCOMPARE(lookupCaption, QStringLiteral("选择货品"));
        // 2 + 3 = all 5 lent units are back.
        QCOMPARE(fx->value(QStringLiteral("select THSL from QTKCBD")).toDouble(), 5.0);
        QCOMPARE(value(*f, "THSL", true), 5.0); // the change shows what came back
        // Both return lines carry the change's price 2.
        QCOMPARE(fx->count(QStringLiteral("select count(*) from THGC where DJ = 2")), 2);
        // Out 5 and back 2 + 3 leave the first warehouse at its starting 40.
        QCOMPARE(fx->stock(1, 1), 40.0); // out 5, back 5, in the change's warehouse
    }

    // A changed price reaches the return lines with the save of the change, not before.
    void returnPricesFollowTheSavedChange()
    {
        MessageRecorder messages;
        addLentChange();
        auto f = fx->open(QStringLiteral("TfrmQtkcbd"), QStringLiteral("M"), 1);
        cell(*f, QStringLiteral("DJ"), QStringLiteral("3"));
        // An unsaved price change leaves the stored return lines at 2.
        QCOMPARE(fx->value(QStringLiteral("select DJ from THGC")).toDouble(), 2.0);
        f->action(QStringLiteral("aCancel"))->trigger();
        // Cancel drops the edit, so the stored price stays 2.
        QCOMPARE(fx->value(QStringLiteral("select DJ from THGC")).toDouble(), 2.0);
        cell(*f, QStringLiteral("DJ"), QStringLiteral("3"));
        TradeFixture::save(*f);
        // Only the save passes the new price to the return lines and the change line together.
        QCOMPARE(fx->value(QStringLiteral("select DJ from THGC")).toDouble(), 3.0);
        QCOMPARE(fx->value(QStringLiteral("select DJ from QTKCBD")).toDouble(), 3.0);
    }

    // Deleting a change takes its returns along, and the stock is as before it.
    void deletingAChangeWithReturns()
    {
        MessageRecorder messages;
        addLentChange();
        // The seeded change leaves 40 − 5 + 3 = 38.
        QCOMPARE(fx->stock(1, 1), 38.0);
        auto f = fx->open(QStringLiteral("TfrmQtkcbd"), QStringLiteral("M"), 1);
        f->action(QStringLiteral("aDel"))->trigger();
        QCOMPARE(fx->count(QStringLiteral("select count(*) from QTKCBDZB")), 0);
        // The return lines go with the change.
        QCOMPARE(fx->count(QStringLiteral("select count(*) from THGC")), 0);
        // Without the change and its returns the stock is back at 40.
        QCOMPARE(fx->stock(1, 1), 40.0);
    }

    // A viewed change opens its return process read-only.
    void viewedChangeShowsReturnsReadOnly()
    {
        MessageRecorder messages;
        addLentChange();
        auto f = fx->open(QStringLiteral("TfrmQtkcbd"), QStringLiteral("V"), 1);
        bool readOnly = false, thgcEnabled = true;
        int lines = 0;
        ModalWatch<TfrmComDj> watch([&](TfrmComDj *r) {
            // Both the grid and its data set must refuse edits.
            readOnly = r->DBGrid1->isReadOnly() && r->MxSet->isReadOnly();
            // A read-only return process cannot itself fill further returns.
            thgcEnabled = r->action(QStringLiteral("aThgc"))->isEnabled();
            lines = r->MxSet->recordCount();
            r->reject();
        });
        f->action(QStringLiteral("aThgc"))->trigger();
        QVERIFY(readOnly);
        QVERIFY(!thgcEnabled);
        QCOMPARE(lines, 1);
        QVERIFY(messages.texts().isEmpty());
    }

    // Every document type name opens its form read-only for one document; no key changes a row.
    void viewer_data()
    {
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QString>("objectName");
        QTest::newRow("领料") << "领料" << "frmLl";
        QTest::newRow("退料") << "退料" << "frmTl";
        QTest::newRow("产品进仓") << "产品进仓" << "frmCpjc";
        QTest::newRow("库存盘点") << "库存盘点" << "frmKcpd";
        QTest::newRow("仓库调出") << "仓库调出" << "frmCkdb";
        QTest::newRow("其它库存变动-减少") << "其它库存变动-减少" << "frmQtkcbd";
        QTest::newRow("其它库存变动-退还增加") << "其它库存变动-退还增加" << "frmThgc";
        QTest::newRow("费用开支") << "费用开支" << "frmFykz";
        QTest::newRow("其它收入") << "其它收入" << "frmQtsr";
    }
    void viewer()
    {
        QFETCH(QString, typeName);
        QFETCH(QString, objectName);
        MessageRecorder messages;
        addLentChange();
        const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        for (const char *t : {"LL", "TL", "CPJC", "KCPD"}) {
            // %1 serves both as the table stem and as the document number, so each form gets one
            // header and one line with ID 1.
            fx->sql(QStringLiteral("insert into %1ZB (ID, DJBH, RQ, CKID, JE) values (1, '%1', #%2#, 1, 2)").arg(QLatin1String(t), day));
            fx->sql(QStringLiteral("insert into %1 (ZBID, HH, RQ, CKID, HPID, SL, DJ) values (1, 1, #%2#, 1, 1, 1, 2)")
                        .arg(QLatin1String(t), day));
        }
        fx->sql(QStringLiteral("insert into CKDBZB (ID, DJBH, RQ, DCCID, DRCID, JE) values (1, 'DB', #%1#, 1, 2, 2)").arg(day));
        fx->sql(QStringLiteral("insert into CKDB (ZBID, HH, RQ, DCCID, DRCID, HPID, SL, DJ) values (1, 1, #%1#, 1, 2, 1, 1, 2)").arg(day));
        for (const char *t : {"FYKZ", "QTSR"}) {
            fx->sql(QStringLiteral("insert into %1ZB (ID, DJBH, RQ, SFKFSID, ZHID, JE) values (1, '%1', #%2#, 1, 1, 5)").arg(QLatin1String(t), day));
            // QTSR lines take category 2 and FYKZ lines category 1.
            fx->sql(QStringLiteral("insert into %1 (ZBID, HH, RQ, SRZCLBID, JE) values (1, 1, #%2#, %3, 5)")
                        .arg(QLatin1String(t), day)
                        .arg(QLatin1String(t) == QLatin1String("QTSR") ? 2 : 1));
        }
        QString seen;
        int lines = -1;
        bool changed = true;
        ModalWatch<TfrmComDj> watch([&](TfrmComDj *f) {
            seen = f->objectName();
            lines = f->MxSet->recordCount();
            f->DBGrid1->setFocus();
            // Insert, Delete, a digit and Return, then Ctrl+Delete below, each of which would
            // change a row on an editable form.
            for (Qt::Key key : {Qt::Key_Insert, Qt::Key_Delete, Qt::Key_5, Qt::Key_Return})
                QTest::keyClick(f->DBGrid1, key);
            QTest::keyClick(f->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
            // Any data set leaving Browse, a changed line count or a savable form counts as a
            // change.
            changed = f->ZbSet->state() != data::DataSetState::Browse || f->MxSet->state() != data::DataSetState::Browse
                      || f->MxSet->recordCount() != lines || f->CanSave;
            f->reject();
        });
        // Opens the viewer by document type name for document 1, without a parent widget.
        documents::ViewDocument(*fx->data, nullptr, typeName, 1);
        QCOMPARE(seen, objectName);
        QCOMPARE(lines, 1);
        QVERIFY(!changed);
        QVERIFY(messages.texts().isEmpty());
    }

    // The first document of a day gets 0001 after its prefix.
    void numbers_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("prefix");
        for (const auto &[form, prefix] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"TfrmLl", "LL"}, {"TfrmTl", "TL"}, {"TfrmCpjc", "CJ"}, {"TfrmKcpd", "CP"}, {"TfrmCkdb", "DB"},
                 {"TfrmQtkcbd", "QB"}, {"TfrmChtj", "TJ"}, {"TfrmFykz", "KZ"}, {"TfrmQtsr", "SR"}})
            QTest::newRow(form) << QString::fromLatin1(form) << QString::fromLatin1(prefix);
    }
    void numbers()
    {
        QFETCH(QString, form);
        QFETCH(QString, prefix);
        MessageRecorder messages;
        auto f = fx->open(form, QStringLiteral("A"));
        // The form's object name is its class name without the leading T, e.g. TfrmLl gives frmLl.
        QCOMPARE(f->objectName(), form.mid(1));
        QCOMPARE(text(*f, "DJBH"), prefix + today() + QStringLiteral("0001"));
        // The header date carries no time of day.
        QCOMPARE(f->ZbSet->value(QStringLiteral("RQ")).toDateTime().time(), QTime(0, 0));
        QCOMPARE(text(*f, "CZY"), app::currentUser().uName);
        messages.answers << MessageBox::No;
    }

    // The payment method fills its account; another account may then be chosen.
    void defaultAccountCanBeOverridden()
    {
        MessageRecorder messages;
        auto f = fx->open(QStringLiteral("TfrmFykz"), QStringLiteral("A"));
        QCOMPARE(f->Label1->text(), QStringLiteral("费  用  开  支"));
        chooseId(*f, "SFKFSID", QStringLiteral("转帐"));
        // 转帐 fills account 2, named 工行.
        QCOMPARE(value(*f, "ZHID"), 2.0);
        QCOMPARE(text(*f, "aZHMC"), QStringLiteral("工行"));
        chooseId(*f, "ZHID", QStringLiteral("现金"));
        QCOMPARE(value(*f, "ZHID"), 1.0);
        // Choosing another account leaves the payment method as it was.
        QCOMPARE(value(*f, "SFKFSID"), 2.0);
        messages.answers << MessageBox::No;
    }

    // Category codes count only among the document's kind; other codes open the lookup of that kind.
    void categoryCodes_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("lookup"); // empty: resolved
        QTest::addColumn<QString>("name");
        QTest::newRow("expense code in an expense") << "TfrmFykz" << "01" << "" << "办公费";
        // Code 02 is an income category, so inside an expense it is unknown and opens the
        // expense-kind lookup.
        QTest::newRow("income code in an expense") << "TfrmFykz" << "02" << "选择收支类别 - 支出类" << "";
        QTest::newRow("expense code in an income") << "TfrmQtsr" << "01" << "选择收支类别 - 收入类" << "";
        QTest::newRow("income code in an income") << "TfrmQtsr" << "02" << "" << "利息";
        // Codes with a quote resolve like any other code; an unknown one opens the lookup with the
        // quote in its search text.
        QTest::newRow("a code with a quote") << "TfrmFykz" << "X'1" << "" << "杂费";
        QTest::newRow("an unknown code with a quote") << "TfrmFykz" << "Y'1" << "选择收支类别 - 支出类" << "";
    }
    void categoryCodes()
    {
        QFETCH(QString, form);
        QFETCH(QString, code);
        QFETCH(QString, lookup);
        QFETCH(QString, name);
        MessageRecorder messages;
        auto f = fx->open(form, QStringLiteral("A"));
        LookupWatch watch;
        cell(*f, QStringLiteral("aBH"), code);
        // An empty expected caption means no lookup may open.
        QCOMPARE(watch.opened ? watch.caption : QString(), lookup);
        if (watch.opened)
            QCOMPARE(watch.typed, code);
        QCOMPARE(text(*f, "aMC", true), name);
        QVERIFY(messages.texts().isEmpty());
        messages.answers << MessageBox::No;
    }

    // Each line is rounded to the cent before it counts; a staff text is kept as typed.
    void expenseTotalsAndHandler()
    {
        MessageRecorder messages;
        auto f = fx->open(QStringLiteral("TfrmFykz"), QStringLiteral("A"));
        chooseId(*f, "SFKFSID", QStringLiteral("现金"));
        TradeFixture::typeInto(*f, QStringLiteral("JSR"), QStringLiteral("O'Neil"));
        // 10.006 rounds to 10.01 before it counts, so the three lines total 60.01 rather than
        // 60.006.
        for (const char *amount : {"10.006", "20", "30"}) {
            f->DBGrid1->setFocus();
            // The first amount uses the grid's starting line; each later one needs Insert.
            if (!f->MxSet->isEmpty())
                press(Qt::Key_Insert);
            cell(*f, QStringLiteral("aBH"), QStringLiteral("01"));
            cell(*f, QStringLiteral("JE"), QString::fromLatin1(amount));
        }
        QCOMPARE(value(*f, "JE"), 60.01);
        TradeFixture::save(*f);
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(fx->value(QStringLiteral("select JE from FYKZZB")).toDouble(), 60.01);
        // The quote in the handler's name is stored as typed.
        QCOMPARE(fx->value(QStringLiteral("select JSR from FYKZZB")).toString(), QStringLiteral("O'Neil"));
        QCOMPARE(fx->count(QStringLiteral("select count(*) from FYKZ")), 3);
        // The expense is paid in cash, so account 1 goes down by 60.01.
        QCOMPARE(fx->balance(1), -60.01);
    }

    // An expense, an income, a transfer, its change and the expense's delete leave the balances worked out by hand.
    void balancesThroughTheForms()
    {
        MessageRecorder messages;
        {
            auto f = fx->open(QStringLiteral("TfrmFykz"), QStringLiteral("A"));
            chooseId(*f, "SFKFSID", QStringLiteral("现金"));
            cell(*f, QStringLiteral("aBH"), QStringLiteral("01"));
            cell(*f, QStringLiteral("JE"), QStringLiteral("100"));
            TradeFixture::save(*f);
        }
        {
            auto f = fx->open(QStringLiteral("TfrmQtsr"), QStringLiteral("A"));
            chooseId(*f, "SFKFSID", QStringLiteral("转帐"));
            cell(*f, QStringLiteral("aBH"), QStringLiteral("02"));
            cell(*f, QStringLiteral("JE"), QStringLiteral("50"));
            TradeFixture::save(*f);
        }
        // The cash expense takes 100 from account 1 and the 转帐 income adds 50 to account 2.
        QCOMPARE(fx->balance(1), -100.0);
        QCOMPARE(fx->balance(2), 50.0);

        // The transfer: equal accounts refused with 转出帐户 focused, then 现金 -> 工行.
        app::FormContext context;
        context.data = fx->data.get();
        // The transfer list is built through the form registry, given the fixture's data.
        std::unique_ptr<masters::TfrmComJbzl> list(
            qobject_cast<masters::TfrmComJbzl *>(app::FormRegistry::instance().create(QStringLiteral("TfrmYhckqk"), context)));
        QVERIFY(list);
        list->show();
        // Offscreen the window must be activated by hand before its actions can open dialogs.
        QApplication::setActiveWindow(list.get());
        QVERIFY(QTest::qWaitForWindowActive(list.get()));
        QString focusedAfterRefusal;
        std::unique_ptr<ModalWatch<masters::TfrmComEdit>> watch;
        // Each call replaces the previous watch and must come before the action that opens the
        // modal dialog.
        auto fillTransfer = [&](const QString &from, const QString &to, const QString &amount, bool retry) {
            watch = std::make_unique<ModalWatch<masters::TfrmComEdit>>([&, from, to, amount, retry](masters::TfrmComEdit *d) {
                QApplication::setActiveWindow(d);
                QVERIFY(QTest::qWaitForWindowActive(d));
                auto choose = [d](const char *field, const QString &item) {
                    auto *c = qobject_cast<QComboBox *>(d->control(QString::fromLatin1(field)));
                    c->setFocus();
                    const int target = c->findText(item);
                    // Moves through the combo box by key presses, up to 10, so the change goes
                    // through the box the way a user makes it.
                    for (int guard = 0; c->currentIndex() != target && guard < 10; ++guard)
                        QTest::keyClick(c, c->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
                };
                choose("ZCZHID", from);
                // On a retry the target is first set to the source, which is refused; the right
                // target is then chosen and OK pressed again.
                choose("ZRZHID", retry ? from : to);
                auto *je = qobject_cast<QLineEdit *>(d->control(QStringLiteral("JE")));
                je->setFocus();
                je->selectAll();
                typeText(je, amount);
                d->btnOk->click();
                if (retry) {
                    focusedAfterRefusal = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
                    choose("ZRZHID", to);
                    d->btnOk->click();
                }
                if (d->isVisible()) // refused: the test fails instead of waiting
                    d->reject();
            });
        };
        // The first transfer is refused once, then moves 30 from 现金 to 工行.
        fillTransfer(QStringLiteral("现金"), QStringLiteral("工行"), QStringLiteral("30"), true);
        list->action(QStringLiteral("aNew"))->trigger();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("'转出帐户'与'转入帐户'不能相同, 请重新录入!")});
        QCOMPARE(focusedAfterRefusal, QStringLiteral("dbZCZHID"));
        // The refused attempt stores nothing; only the corrected transfer is stored.
        QCOMPARE(fx->count(QStringLiteral("select count(*) from YHCKQK")), 1);
        QCOMPARE(fx->value(QStringLiteral("select CZY from YHCKQK")).toString(), app::currentUser().uName);
        QCOMPARE(list->DBGrid1->dataSet()->fieldByName(QStringLiteral("aZRZHMC")).asString(), QStringLiteral("工行"));
        // −100 − 30 = −130 and 50 + 30 = 80.
        QCOMPARE(fx->balance(1), -130.0);
        QCOMPARE(fx->balance(2), 80.0);

        fillTransfer(QStringLiteral("现金"), QStringLiteral("工行"), QStringLiteral("40"), false);
        list->action(QStringLiteral("aModify"))->trigger();
        // Modifying the amount to 40 replaces the 30 rather than adding to it: −140 and 90.
        QCOMPARE(fx->balance(1), -140.0);
        QCOMPARE(fx->balance(2), 90.0);
        list->close();
        list.reset();

        auto f = fx->open(QStringLiteral("TfrmFykz"), QStringLiteral("M"), 1);
        f->action(QStringLiteral("aDel"))->trigger();
        QCOMPARE(fx->count(QStringLiteral("select count(*) from FYKZZB")), 0);
        // Deleting the 100 expense gives it back to account 1: −140 + 100 = −40.
        QCOMPARE(fx->balance(1), -40.0);
        QCOMPARE(fx->balance(2), 90.0);
    }

    // The view shows the row as labels; a deleted account shows empty; Esc closes.
    void transferView()
    {
        MessageRecorder messages;
        fx->sql(QStringLiteral("insert into ZH (ID, MC, YHL) values (3, '农行', 1)"));
        fx->sql(QStringLiteral("insert into YHCKQK (ID, RQ, JSR, ZCZHID, ZRZHID, PH, JE, BZ) "
                               "values (1, #2024-03-05#, '张三', 1, 3, 'P1', 1234.5, '存现')"));
        // Deleting account 3 leaves the transfer pointing at an account that no longer exists.
        fx->sql(QStringLiteral("delete from ZH where ID = 3")); // its target account is gone
        QStringList shown;
        bool closedByEsc = false;
        ModalWatch<QDialog> watch([&](QDialog *d) {
            for (const char *name : {"labRQ", "labJSR", "labaZCZHMC", "labaZRZHMC", "labPH", "labJE", "labBZ"})
                shown << d->findChild<QLabel *>(QString::fromLatin1(name))->text();
            QTest::keyClick(d, Qt::Key_Escape);
            closedByEsc = !d->isVisible();
        });
        documents::ViewDocument(*fx->data, nullptr, QStringLiteral("帐户转入"), 1);
        // The seventh label shows 1234.5 with a thousands separator and two decimals.
        QCOMPARE(shown, (QStringList{QStringLiteral("2024-03-05"), QStringLiteral("张三"), QStringLiteral("现金"), QString(),
                                     QStringLiteral("P1"), QStringLiteral("1,234.50"), QStringLiteral("存现")}));
        QVERIFY(closedByEsc);
    }

private:
    // Change 1: 借出 of 螺丝, 5 at 2.00 out of the first warehouse, 3 of them back in one return line.
    void addLentChange()
    {
        const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // The header total is 5 × 2.00 = 10.
        fx->sql(QStringLiteral("insert into QTKCBDZB (ID, DJBH, RQ, CKID, QTKCBDLXID, CRLX, JE) values (1, 'QB1', #%1#, 1, 1, 1, 10)")
                    .arg(day));
        fx->sql(QStringLiteral("insert into QTKCBD (ZBID, HH, RQ, CKID, CRLX, HPID, SL, DJ) values (1, 1, #%1#, 1, 1, 1, 5, 2)")
                    .arg(day));
        // One return line brings 3 of the 5 back at the same price of 2.
        fx->sql(QStringLiteral("insert into THGC (ZBID, HH, RQ, HPID, SL, DJ) values (1, 1, #%1#, 1, 3, 2)").arg(day));
    }
};

QTEST_MAIN(StockCashDocumentsTest)
#include "tst_stock_cash_documents.moc"
