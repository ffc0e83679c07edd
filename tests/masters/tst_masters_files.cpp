// Customers, suppliers, staff and the small master files: the in-use choice,
// names and balances shown after a save, the delete guards, order numbers and
// the reactions of the account, costing method and staff dialogs.

#include "MastersFixture.h"
#include "masters/MasterLists.h"
#include "masters/TfrmComEdit.h"
#include "masters/TfrmComJbzl.h"
#include "masters/TfrmKhXx.h"
#include "widgets/DBChoices.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace jxc;
using namespace jxc::masters;
using test::MastersFixture;

namespace {

// Exercises the customer, supplier, staff, account and smaller master lists and their edit dialogs
// against a fixture database. The tests cover which rows each view mode shows, the lookup names
// and server-computed balances that are refreshed after a save, the guards that refuse to delete a
// record still referenced elsewhere, order numbers, and how some dialogs react to a choice.
// fileRows builds the shared starting data. Each slot starts its own MastersFixture from it, adds
// the rows its case needs and creates forms by class name, reading message boxes through texts()
// and shown and queueing replies in answers.
QStringList fileRows()
{
    QStringList rows = test::basicRows();
    // The customer and staff tables each get one row with ZT or LZ set to true beside one set to
    // false, while the only supplier row is false; this is why the supplier list counts 0 rows as
    // not in use.
    rows << "insert into KH (ID, BH, MC, QC, DZ, DH, DQID, QCJE, ZT) values (1, 'bjdx', '北京大学', '北京大学总务处', '海淀区', '010-1', 1, 0, false)"
         << "insert into KH (ID, BH, MC, DQID, QCJE, ZT) values (2, 'tygs', '停用公司', 2, 0, true)"
         << "insert into GYS (ID, BH, MC, QCJE, ZT) values (1, 'gy01', '一号供应商', 0, false)"
         << "insert into ZH (ID, MC, YHL, KHYH, YHZH, QCJE) values (1, '工行', true, '工商银行', '6222', 0)"
         << "insert into SFKFS (ID, MC, ZHID) values (1, '现金', 1)"
         << "insert into SRZCLB (ID, BH, MC, SRL, BZ) values (1, '01', '房租', false, '')"
         << "insert into BM (ID, MC) values (1, '销售部')"
         << "insert into YGLB (ID, MC) values (1, '正式工')"
         << "insert into YG (ID, BH, XM, BMID, YGLBID, LZ) values (1, '001', '张三', 1, 1, false)"
         << "insert into YG (ID, BH, XM, BMID, YGLBID, LZ) values (2, '002', '李四', 1, 1, true)"
         << "insert into QTKCBDLX (ID, MC, RKL, THBZ) values (1, '借出', false, true)";
    return rows;
}

} // namespace

class FilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void viewModeChoosesTheRows_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QList<int>>("rows"); // in use, not in use, all
        QTest::newRow("customers") << "TfrmKh" << QList<int>{1, 1, 2};
        QTest::newRow("staff") << "TfrmYg" << QList<int>{1, 1, 2};
        QTest::newRow("suppliers") << "TfrmGys" << QList<int>{1, 0, 1};
    }
    void viewModeChoosesTheRows()
    {
        QFETCH(QString, form);
        QFETCH(QList<int>, rows);
        MastersFixture f(fileRows());
        std::unique_ptr<TfrmCardList> list(f.create<TfrmCardList>(form));
        QVERIFY(test::showActive(list.get()));
        // rbView1 to rbView3 select in use, not in use and all, in that order. fetchAll makes
        // recordCount cover the whole result rather than only the rows fetched so far.
        for (int mode = 0; mode < 3; ++mode) {
            QTest::mouseClick(list->findChild<QRadioButton *>(QStringLiteral("rbView%1").arg(mode + 1)), Qt::LeftButton,
                              {}, QPoint(5, 5));
            list->MainDataSet->fetchAll();
            QCOMPARE(list->MainDataSet->recordCount(), rows[mode]);
            // After each switch the focus goes back to the grid.
            QCOMPARE(list->focusWidget(), static_cast<QWidget *>(list->DBGrid1));
        }
    }

    void staffListShowsNames()
    {
        MastersFixture f(fileRows());
        std::unique_ptr<TfrmCardList> list(f.create<TfrmCardList>("TfrmYg"));
        list->show();
        // The department and the LZ flag are shown through computed columns: BMID 1 gives 销售部, and
        // false gives 否.
        QCOMPARE(list->MainDataSet->fieldByName("aBMMC").asString(), QStringLiteral("销售部"));
        QCOMPARE(list->MainDataSet->fieldByName("aLZ").asString(), QStringLiteral("否"));
    }

    void regionNameAndBalancesAfterSaving()
    {
        MastersFixture f(fileRows());
        std::unique_ptr<TfrmCardList> list(f.create<TfrmCardList>("TfrmKh"));
        // The list is shown first so that the modify dialog works on its current row, customer 1,
        // whose region is 北京.
        list->show();
        data::DataSet &customers = *list->MainDataSet;
        std::unique_ptr<TfrmComEdit> d(f.create<TfrmComEdit>("TfrmKhEdit"));
        d->EditMode = QStringLiteral("M");
        QVERIFY(test::showActive(d.get()));
        auto *region = qobject_cast<DBLookupComboBox *>(d->control("DQID"));
        QCOMPARE(region->currentText(), QStringLiteral("北京"));
        // activated is emitted by hand because setCurrentIndex does not emit it, and the lookup
        // acts on that user signal.
        region->setCurrentIndex(1);
        Q_EMIT region->activated(1);
        test::typeInto(d->control("QCJE"), QStringLiteral("1000"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        // After the save, the joined region name is read again for the new DQID of 2.
        QCOMPARE(customers.fieldByName("aDQMC").asString(), QStringLiteral("上海"));
        // The balances as the server computed them, shown and never sent.
        QCOMPARE(customers.fieldByName("QMJE").asFloat(), 1000.0);
        // Both balances read 1000, the opening amount that was typed, and the dataset has no
        // pending change afterwards.
        QCOMPARE(customers.fieldByName("aSJJE").asFloat(), 1000.0);
        QVERIFY(!customers.hasChanges());
        QCOMPARE(f.value("select DQID from KH where ID = 1").toInt(), 2);
        // A null ITMP is read as 0, so the check accepts the column either left empty or stored as
        // zero.
        QCOMPARE(f.value("select iif(isnull(ITMP), 0, ITMP) from KH where ID = 1").toInt(), 0);
    }

    void accountBalanceAfterSaving()
    {
        MastersFixture f(fileRows());
        std::unique_ptr<TfrmComEdit> d(f.create<TfrmComEdit>("TfrmZhEdit"));
        QVERIFY(test::showActive(d.get()));
        // This is a new account: QMJE is never typed, but after OK it comes back as 500, equal to
        // the opening amount.
        test::typeInto(d->DBEdit1, QStringLiteral("农行"));
        test::typeInto(d->control("QCJE"), QStringLiteral("500"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        QCOMPARE(d->dataSet()->fieldByName("QMJE").asFloat(), 500.0);
        QVERIFY(!d->dataSet()->hasChanges());
    }

    void bankDetailsBelongToBankAccounts()
    {
        MastersFixture f(fileRows());
        f.data->dataSet("Zh").open();
        std::unique_ptr<TfrmComEdit> d(f.create<TfrmComEdit>("TfrmZhEdit"));
        d->EditMode = QStringLiteral("M");
        QVERIFY(test::showActive(d.get()));
        QVERIFY(d->control("KHYH")->isEnabled());
        // Index 1 of the YHL group stores false. Choosing it disables the bank fields at once, and
        // the save then empties them.
        auto *kind = qobject_cast<DBRadioGroup *>(d->control("YHL"));
        kind->setItemIndex(1); // 现金类
        QVERIFY(!d->control("KHYH")->isEnabled());
        QVERIFY(!d->control("YHZH")->isEnabled());
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        QCOMPARE(f.value("select KHYH from ZH where ID = 1").toString(), QString());
        QCOMPARE(f.value("select YHZH from ZH where ID = 1").toString(), QString());
        QCOMPARE(f.value("select YHL from ZH where ID = 1").toBool(), false);
    }

    void deleteGuards_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("references");
        QTest::addColumn<bool>("kept");
        // Rows with ID -1 and document number QC are opening entries and do not count as use, so a
        // supplier or customer that has only those can still be deleted.
        QTest::newRow("supplier, only an opening receipt")
            << "TfrmGys" << QStringList{"insert into CGSHZB (ID, DJBH, RQ, GYSID, CKID) values (-1, 'QC', #2024-01-01#, 1, 1)"}
            << false;
        QTest::newRow("supplier with a payment")
            << "TfrmGys" << QStringList{"insert into CGFKZB (ID, DJBH, RQ, GYSID, SFKFSID, ZHID) values (1, 'FK2401010001', #2024-01-01#, 1, 1, 1)"}
            << true;
        QTest::newRow("customer, only an opening balance")
            << "TfrmKh" << QStringList{"insert into XSKDZB (ID, DJBH, RQ, KHID, CKID) values (-1, 'QC', #2024-01-01#, 1, 1)"}
            << false;
        QTest::newRow("customer with an order")
            << "TfrmKh" << QStringList{"insert into XSDDZB (ID, DJBH, RQ, KHID) values (1, 'XD2401010001', #2024-01-01#, 1)"}
            << true;
        // fileRows already ties payment method 1 to account 1, so this case needs no extra row.
        // The next two cases delete that method first, leaving only the transfer, or nothing,
        // pointing at the account.
        QTest::newRow("account of a payment method") << "TfrmZh" << QStringList{} << true;
        QTest::newRow("account of a transfer")
            << "TfrmZh"
            << QStringList{"delete from SFKFS",
                           "insert into YHCKQK (ID, RQ, ZCZHID, ZRZHID, JE) values (1, #2024-01-01#, 2, 1, 0)"}
            << true;
        QTest::newRow("account unused") << "TfrmZh" << QStringList{"delete from SFKFS"} << false;
        QTest::newRow("payment method of an invoice")
            << "TfrmSfkfs" << QStringList{"insert into XSKDZB (ID, DJBH, RQ, KHID, CKID, SFKFSID) values (1, 'XK2401010001', #2024-01-01#, 1, 1, 1)"}
            << true;
        QTest::newRow("payment method unused") << "TfrmSfkfs" << QStringList{} << false;
        QTest::newRow("category of an expense line")
            << "TfrmSrzclb"
            << QStringList{"insert into FYKZZB (ID, DJBH, RQ, SFKFSID, ZHID) values (1, 'FY2401010001', #2024-01-01#, 1, 1)",
                           "insert into FYKZ (ZBID, HH, SRZCLBID, JE) values (1, 1, 1, 10)"}
            << true;
        QTest::newRow("category unused") << "TfrmSrzclb" << QStringList{} << false;
        QTest::newRow("warehouse receiving a transfer")
            << "TfrmCk" << QStringList{"insert into CKDBZB (ID, DJBH, RQ, DCCID, DRCID) values (1, 'DB2401010001', #2024-01-01#, 2, 1)"}
            << true;
        // A stock row with an opening quantity of zero does not block deleting the warehouse; one
        // with 3 does.
        QTest::newRow("warehouse with stock rows of nothing")
            << "TfrmCk" << QStringList{"insert into HPKC (CKID, HPID, QCS) values (1, 1, 0)"} << false;
        QTest::newRow("warehouse with opening stock")
            << "TfrmCk" << QStringList{"insert into HPKC (CKID, HPID, QCS) values (1, 1, 3)"} << true;
        // The staff rows in fileRows already belong to department 1, so no extra row is needed.
        QTest::newRow("department of a staff member") << "TfrmBm" << QStringList{} << true;
        QTest::newRow("kind of stock change")
            << "TfrmQtkcbdlx"
            << QStringList{"insert into QTKCBDZB (ID, DJBH, RQ, CKID, QTKCBDLXID) values (1, 'QT2401010001', #2024-01-01#, 1, 1)"}
            << true;
    }
    void deleteGuards()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, references);
        QFETCH(bool, kept);
        // Account 2 and goods item 1 give the transfer and stock rows something to point at.
        MastersFixture f(fileRows()
                         << "insert into ZH (ID, MC, YHL, QCJE) values (2, '现金', false, 0)"
                         << "insert into HP (ID, BH, HPLBID, PM, HPHSFFID, HPSXID, QCJE, ZT) values (1, 'lsd', 1, '螺丝钉', 1, 1, 0, false)");
        for (const QString &sql : references)
            f.exec(sql);
        std::unique_ptr<TfrmComJbzl> list(f.create<TfrmComJbzl>(form));
        // aDel acts on the list's current row as it stands after opening; every reference row
        // above names ID 1.
        list->show();
        const QString table = list->MainDataSet->tableName();
        const int before = f.count("select count(*) from " + table);
        list->action("aDel")->trigger();
        QCOMPARE(f.count("select count(*) from " + table), kept ? before : before - 1);
        // With nothing queued in answers, the confirmation still lets the delete through, as the
        // drop in the count shows. A guarded row gets the refusal instead of the question.
        QCOMPARE(f.texts().value(0), kept ? QStringLiteral("已有明细资料,不能删除!") : QStringLiteral("确定要删除此项资料吗?"));
    }

    void orderNumbers()
    {
        // Warehouse 1 is removed so that a gap sits below the highest order number.
        MastersFixture f(test::basicRows() << "delete from CK where ID = 1");
        // The highest number plus 1, although 1 is free for warehouses.
        for (const auto &[dialog, next] : {std::pair{"TfrmCkEdit", 4}, std::pair{"TfrmSjzlZlEdit", 3}}) {
            // The XH of a new row is one above the highest stored value: 4 for warehouses and 3
            // for price levels with this data.
            std::unique_ptr<TfrmComEdit> d(f.create<TfrmComEdit>(dialog));
            QVERIFY(test::showActive(d.get()));
            QCOMPARE(d->dataSet()->fieldByName("XH").asInteger(), next);
            d->reject();
        }
        // On an empty table the first order number is 1.
        f.exec("delete from CK");
        std::unique_ptr<TfrmComEdit> first(f.create<TfrmComEdit>("TfrmCkEdit"));
        QVERIFY(test::showActive(first.get()));
        QCOMPARE(first->dataSet()->fieldByName("XH").asInteger(), 1);
        first->reject();
    }

    void priceLevelDeleteTakesItsPrices_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("levels");
        QTest::addColumn<int>("prices");
        // The first answer replies to the warning about prices and the second to the usual delete
        // confirmation, so No to either one keeps every row.
        QTest::newRow("no to the prices") << QList<int>{MessageBox::No} << 2 << 2;
        QTest::newRow("no to the delete") << QList<int>{MessageBox::Yes, MessageBox::No} << 2 << 2;
        QTest::newRow("yes") << QList<int>{MessageBox::Yes, MessageBox::Yes} << 1 << 1;
    }
    void priceLevelDeleteTakesItsPrices()
    {
        QFETCH(QList<int>, answers);
        QFETCH(int, levels);
        QFETCH(int, prices);
        MastersFixture f(test::basicRows()
                         << "insert into HP (ID, BH, HPLBID, PM, HPHSFFID, HPSXID, QCJE, ZT) values (1, 'lsd', 1, '螺丝钉', 1, 1, 0, false)"
                         << "insert into HPSJ (SJZLID, HPID, SJ) values (1, 1, 5)"
                         << "insert into HPSJ (SJZLID, HPID, SJ) values (2, 1, 4)");
        std::unique_ptr<TfrmComJbzl> list(f.create<TfrmComJbzl>("TfrmSjzlZl"));
        list->show();
        for (int a : answers)
            f.answers << MessageBox::Button(a);
        list->action("aDel")->trigger();
        QCOMPARE(f.texts().value(0), QStringLiteral("删除此项资料后，与此相关的售价资料会同时被删除，继续吗?"));
        QCOMPARE(f.count("select count(*) from SJZL"), levels);
        QCOMPARE(f.count("select count(*) from HPSJ"), prices);
        // Only the prices of the deleted level are removed; the price under level 2 stays in every
        // case.
        QCOMPARE(f.count("select count(*) from HPSJ where SJZLID = 2"), 1);
    }

    void costingKindByPosition()
    {
        MastersFixture f(test::basicRows());
        std::unique_ptr<TfrmComEdit> d(f.create<TfrmComEdit>("TfrmHphsffEdit"));
        QVERIFY(test::showActive(d.get()));
        auto *kind = d->findChild<QComboBox *>("cbLB");
        QCOMPARE(kind->currentText(), QStringLiteral("库存商品"));
        test::typeInto(d->DBEdit1, QStringLiteral("折让"));
        // The combo's position is stored one higher, so index 4 gives an LB of 5.
        kind->setCurrentIndex(4);
        Q_EMIT kind->activated(4);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        QCOMPARE(f.value("select LB from HPHSFF where MC = '折让'").toInt(), 5);
        // A new method left as shown is a stock item, not of no kind.
        std::unique_ptr<TfrmComEdit> plain(f.create<TfrmComEdit>("TfrmHphsffEdit"));
        QVERIFY(test::showActive(plain.get()));
        test::typeInto(plain->DBEdit1, QStringLiteral("先进先出"));
        QTest::mouseClick(plain->btnOk, Qt::LeftButton);
        // A combo left showing 库存商品 stores 1.
        QCOMPARE(f.value("select LB from HPHSFF where MC = '先进先出'").toInt(), 1);
    }

    void deleteInTheDepartmentBoxStoresZero()
    {
        MastersFixture f(fileRows());
        // The staff dataset gets this command text before it is opened, so the dialog works on a
        // row that carries the joined names aBMMC and aYGLBMC.
        f.data->dataSet("Yg").setCommandText("select Y.*, B.MC as aBMMC, L.MC as aYGLBMC from YG Y, BM B, YGLB L, "
                                             "Y left join B on Y.BMID = B.ID, Y left join L on Y.YGLBID = L.ID");
        f.data->dataSet("Yg").open();
        std::unique_ptr<TfrmComEdit> d(f.create<TfrmComEdit>("TfrmYgEdit"));
        d->EditMode = QStringLiteral("M");
        QVERIFY(test::showActive(d.get()));
        QWidget *department = d->control("BMID");
        department->setFocus();
        // Delete in the lookup empties it: the shown name clears at once, and BMID is saved as 0.
        QTest::keyClick(department, Qt::Key_Delete);
        QCOMPARE(d->dataSet()->fieldByName("aBMMC").asString(), QString());
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        QCOMPARE(f.value("select BMID from YG where ID = 1").toInt(), 0);
        // Only the code is required of staff.
        std::unique_ptr<TfrmComEdit> add(f.create<TfrmComEdit>("TfrmYgEdit"));
        QVERIFY(test::showActive(add.get()));
        test::typeInto(add->DBEdit1, QStringLiteral("003"));
        QTest::mouseClick(add->btnOk, Qt::LeftButton);
        // No message at all means that nothing apart from the code was asked for.
        QVERIFY(f.shown.isEmpty());
        QCOMPARE(f.count("select count(*) from YG where BH = '003'"), 1);
    }

    void paymentMethodShowsItsAccount()
    {
        MastersFixture f(fileRows());
        f.data->dataSet("Sfkfs").open();
        std::unique_ptr<TfrmComEdit> d(f.create<TfrmComEdit>("TfrmSfkfsEdit"));
        d->EditMode = QStringLiteral("M");
        QVERIFY(test::showActive(d.get()));
        QWidget *account = d->control("ZHID");
        account->setFocus();
        // Delete sets the key to 0 and empties the account name. Setting the key back fills the
        // name again at once, without a save.
        QTest::keyClick(account, Qt::Key_Delete);
        QCOMPARE(d->dataSet()->fieldByName("ZHID").asInteger(), 0);
        QCOMPARE(d->dataSet()->fieldByName("aZHMC").asString(), QString());
        d->dataSet()->fieldByName("ZHID").setValue(1);
        QCOMPARE(d->dataSet()->fieldByName("aZHMC").asString(), QStringLiteral("工行"));
        d->reject();
    }

    void customerCard()
    {
        MastersFixture f(fileRows());
        // The card is built on the fixture's data module and reads the row whose ID is set before
        // show.
        TfrmKhXx card(f.data.get());
        card.ID = 1;
        card.show();
        QCOMPARE(card.findChild<QLabel *>("labQC")->text(), QStringLiteral("北京大学总务处"));
        QCOMPARE(card.findChild<QLabel *>("labDZ")->text(), QStringLiteral("海淀区"));
        // A field that is empty in the row gives an empty label.
        QCOMPARE(card.findChild<QLabel *>("labKHYH")->text(), QString());
        // Escape hides the card.
        QTest::keyClick(&card, Qt::Key_Escape);
        QVERIFY(!card.isVisible());
    }
};

QTEST_MAIN(FilesTest)
#include "tst_masters_files.moc"
