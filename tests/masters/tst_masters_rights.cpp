// The master forms' writes as a clerk sees them: allowed through the commands of
// the clerk's group, refused ("你没有此项操作的权限！") without them, with nothing
// stored. The goods save (record, stock and price rows, starting prices), the
// goods and price-level deletes (with their stock and price rows) and a lookup's
// new supplier.

#include "MastersFixture.h"

#include "masters/TfrmComEdit.h"
#include "masters/TfrmComHelp.h"
#include "masters/TfrmComJbzl.h"
#include "masters/TfrmHpEdit.h"
#include "widgets/DBEdit.h"

#include <QAction>
#include <QPushButton>
#include <QTableWidget>

using namespace jxc;
using namespace jxc::masters;
using test::MastersFixture;

namespace {

// The refusal text the forms show; matches are by prefix, so a message that goes on after it still
// counts as a refusal.
const QString kRefused = QStringLiteral("你没有此项操作的权限！");

// Adds one HP record (ID 1) with one HPKC row of 25 for CKID 1 and HPSJ rows for SJZLID 1 and 2,
// plus the group and user 7 that becomeClerk logs in as. The delete rows rely on this: deleting HP
// 1 must empty HPKC and HPSJ, while deleting price level 1 must leave the SJZLID 2 row.
QStringList rightsRows()
{
    QStringList rows = test::basicRows();
    rows << "insert into HP (ID, BH, HPLBID, PM, DW, HPHSFFID, HPSXID, QCJE, ZT) values (1, 'lsd', 1, '螺丝钉', '个', 1, 1, 0, false)"
         << "insert into HPKC (CKID, HPID, QCS) values (1, 1, 25)"
         << "insert into HPSJ (SJZLID, HPID, SJ) values (1, 1, 0.5)"
         << "insert into HPSJ (SJZLID, HPID, SJ) values (2, 1, 0.4)"
         << "insert into AppUserGroup (gName) values ('资料组')"
         << "insert into AppUser (ID, uCode, uName, gName) values (7, 'clerk', '张三', '资料组')";
    return rows;
}

// The session and the client continue as the clerk, whose group holds the commands.
void becomeClerk(MastersFixture &f, const QStringList &commands)
{
    // Each command becomes one AppGroupMenu row for the clerk's group, so the group holds exactly
    // the commands passed and nothing else.
    for (const QString &c : commands)
        f.exec(QStringLiteral("insert into AppGroupMenu (gName, mName) values ('资料组', '%1')").arg(c));
    // The password is set first so that login with it succeeds. A failing QCOMPARE here leaves
    // only this helper, not the calling test.
    f.service->setPassword(7, QStringLiteral("clerk-pw"));
    const LoginResult login = f.service->login(QStringLiteral("clerk"), QStringLiteral("clerk-pw"), QStringLiteral("test"));
    QCOMPARE(login.status, LoginResult::Ok);
    // The login's id, code and group are copied into the client's current user, so the forms check
    // rights against the clerk's group.
    app::CurrentUser &user = app::currentUser();
    user.ID = login.id;
    user.uCode = login.code;
    user.gName = login.group;
}

// Returns true only when exactly one message was shown and it begins with the refusal. A second
// message of any kind makes it false.
bool refusedOnce(const MastersFixture &f)
{
    return f.shown.size() == 1 && f.shown.first().text.startsWith(kRefused);
}

} // namespace

class RightsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The goods command allows the save; mnuKh, a command for another form, must not.
    void goodsSavedWithStockPricesAndStartingPrice_data()
    {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("goods command") << QStringList{"mnuHp"} << true;
        QTest::newRow("another command") << QStringList{"mnuKh"} << false;
    }
    void goodsSavedWithStockPricesAndStartingPrice()
    {
        QFETCH(QStringList, commands);
        QFETCH(bool, allowed);
        MastersFixture f(rightsRows());
        // A failure inside the fixture's constructor does not stop this function, so it is checked
        // here before going on.
        QVERIFY(!QTest::currentTestFailed());
        becomeClerk(f, commands);
        std::unique_ptr<TfrmHpEdit> d(f.create<TfrmHpEdit>("TfrmHpEdit"));
        // The dialog works on a new record with code lsm, which the checks afterwards look up by
        // BH.
        d->EditMode = QStringLiteral("A");
        QVERIFY(test::showActive(d.get()));
        test::typeInto(d->DBEdit1, QStringLiteral("lsm"));
        test::typeInto(d->control("PM"), QStringLiteral("螺丝帽"));
        // HPLBID is set on the data set rather than typed into a control.
        d->dataSet()->fieldByName("HPLBID").setValue(1);
        test::typeInto(d->control("JJ"), QStringLiteral("3.5"));
        // Row 0 of sgKc and row 1 of sgSj are the cells the allowed branch reads back: QCS 10 for
        // CKID 1 and SJ 6 for SJZLID 2.
        d->sgKc->item(0, TfrmHpEdit::KcQuantity)->setText(QStringLiteral("10"));
        d->sgSj->item(1, TfrmHpEdit::SjPrice)->setText(QStringLiteral("6"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        if (allowed) {
            QVERIFY2(f.shown.isEmpty(), qPrintable(f.texts().join(u'|')));
            QCOMPARE(f.value("select JJ from HP where BH = 'lsm'").toDouble(), 3.5);
            QCOMPARE(f.value("select QCS from HPKC K, HP H where K.HPID = H.ID and H.BH = 'lsm' and K.CKID = 1").toDouble(),
                     10.0);
            QCOMPARE(f.value("select SJ from HPSJ S, HP H where S.HPID = H.ID and H.BH = 'lsm' and S.SJZLID = 2").toDouble(),
                     6.0);
        } else {
            // A refusal leaves the dialog open, creates no HP row with BH lsm, and adds no HPKC
            // row beside the one for goods 1.
            QVERIFY2(refusedOnce(f), qPrintable(f.texts().join(u'|')));
            QVERIFY(d->isVisible());
            QCOMPARE(f.count("select count(*) from HP where BH = 'lsm'"), 0);
            QCOMPARE(f.count("select count(*) from HPKC where HPID <> 1"), 0);
        }
    }

    // A delete takes the rows that belong to the deleted one.
    void deletesTakeTheirStockAndPriceRows_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("gone");  // counts 0 after the delete
        QTest::addColumn<QString>("kept");  // counts what stays
        QTest::addColumn<int>("keptCount");
        // For goods, deleting HP 1 removes all of HPKC and HPSJ (keptCount 0). For a price level,
        // deleting level 1 removes its HPSJ row and keeps the SJZLID 2 row (keptCount 1).
        QTest::newRow("goods") << "TfrmHp" << "mnuHp" << "select count(*) from HPKC" << "select count(*) from HPSJ" << 0;
        QTest::newRow("price level") << "TfrmSjzlZl" << "mnuSjzlZl" << "select count(*) from HPSJ where SJZLID = 1"
                                     << "select count(*) from HPSJ where SJZLID = 2" << 1;
    }
    void deletesTakeTheirStockAndPriceRows()
    {
        QFETCH(QString, form);
        QFETCH(QString, command);
        QFETCH(QString, gone);
        QFETCH(QString, kept);
        QFETCH(int, keptCount);
        // Both outcomes run inside one test function, refused first, each on a fresh fixture so
        // the allowed pass starts from the full rows.
        for (bool allowed : {false, true}) {
            MastersFixture f(rightsRows());
            // The refused pass gives the group only mnuKh.
            becomeClerk(f, {allowed ? command : QStringLiteral("mnuKh")});
            // The count is taken before the delete so the refused pass can show that nothing was
            // removed.
            const int before = f.count(gone);
            std::unique_ptr<TfrmComJbzl> list(f.create<TfrmComJbzl>(form));
            list->show();
            // The action is enabled explicitly, so the rights check, not the action's enabled
            // state, decides the outcome.
            list->action("aDel")->setEnabled(true);
            list->action("aDel")->trigger();
            if (allowed) {
                QCOMPARE(f.count(gone), 0);
                QCOMPARE(f.count(kept), keptCount);
            } else {
                // Any shown message may carry the refusal here, unlike refusedOnce, which demands
                // exactly one message.
                QVERIFY2(std::any_of(f.shown.begin(), f.shown.end(),
                                     [](const test::Shown &s) { return s.text.startsWith(kRefused); }),
                         qPrintable(f.texts().join(u'|')));
                QCOMPARE(f.count(gone), before);
                // The list still holds its records: 1 goods, or 2 price levels because the bool
                // adds 1 (TfrmSjzlZl gives 1 + 1 = 2).
                QCOMPARE(list->MainDataSet->recordCount(), 1 + (form == "TfrmSjzlZl"));
            }
        }
    }

    // The supplier lookup adds a supplier from inside a purchase document.
    void lookupAddsASupplier_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("purchase order") << "mnuCgdd" << true;
        QTest::newRow("customers only") << "mnuKh" << false;
    }
    void lookupAddsASupplier()
    {
        QFETCH(QString, command);
        QFETCH(bool, allowed);
        MastersFixture f(rightsRows());
        becomeClerk(f, {command});
        std::unique_ptr<TfrmComHelp> lookup(f.create<TfrmComHelp>("TfrmGysHelp"));
        // The lookup's buttons write into this target, so it is set before the form is shown.
        lookup->TargetDataSet = &f.data->dataSet("Gys"); // the buttons serve a caller's record
        QVERIFY(test::showActive(lookup.get()));
        // Answers the edit dialog that btnNew opens modally: it types a code and a name, then
        // clicks OK. If the save was refused the dialog stays visible and is rejected, so the
        // modal call returns and the test goes on.
        test::whenModal<TfrmComEdit>([](TfrmComEdit *d) {
            test::typeInto(d->DBEdit1, QStringLiteral("gys9"));
            test::typeInto(d->control("MC"), QStringLiteral("新供应商"));
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
            if (d->isVisible())
                d->reject();
        });
        QTest::mouseClick(lookup->btnNew, Qt::LeftButton);
        // One GYS row with BH gys9 exists only when allowed; the refusal is shown exactly once
        // only when not.
        QCOMPARE(f.count("select count(*) from GYS where BH = 'gys9'"), allowed ? 1 : 0);
        QCOMPARE(refusedOnce(f), !allowed);
    }
};

QTEST_MAIN(RightsTest)
#include "tst_masters_rights.moc"
