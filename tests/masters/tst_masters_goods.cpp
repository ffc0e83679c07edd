// Goods: the dialog's opening stock and price grids, what one save writes, the
// kind that follows the costing method, and the list's information panel.

#include "MastersFixture.h"
#include "masters/TfrmComJbzl.h"
#include "masters/TfrmComLbzl.h"
#include "masters/TfrmHpEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"

#include <QAction>
#include <QPushButton>
#include <QTableWidget>

using namespace jxc;
using namespace jxc::masters;
using test::MastersFixture;

namespace {

// Tests for the goods edit dialog and the goods list forms, each on a fresh MastersFixture seeded
// with goodsRows. A test drives the dialog through typed controls, grid cells and the OK button,
// then reads back the stored rows with SQL through the fixture. The seed holds one item, ID 1, so
// the checks expect a newly saved item to be stored as ID 2. List tests create the list forms
// under the name "TfrmHp" and trigger their actions directly.
QStringList goodsRows()
{
    // The appended rows give item 1 an opening quantity of 25 in warehouse 1 and a price of 0.5 at
    // price level 1, which the modify, info-panel and delete tests read back.
    QStringList rows = test::basicRows();
    rows << "insert into HP (ID, BH, HPLBID, PM, DW, HPHSFFID, HPSXID, QCJE, ZT) values (1, 'lsd', 1, '螺丝钉', '个', 1, 1, 0, false)"
         << "insert into HPKC (CKID, HPID, QCS) values (1, 1, 25)"
         << "insert into HPSJ (SJZLID, HPID, SJ) values (1, 1, 0.5)";
    return rows;
}

// A new goods item with its required fields, the dialog shown.
std::unique_ptr<TfrmHpEdit> newGoods(MastersFixture &f, const QString &code = "lsm")
{
    std::unique_ptr<TfrmHpEdit> d(f.create<TfrmHpEdit>("TfrmHpEdit"));
    // "A" opens the dialog for a new item, while other tests use "M" to edit the current record;
    // the mode is set before the dialog is shown.
    d->EditMode = QStringLiteral("A");
    // qFatal is used because QVERIFY returns void and so cannot be used in a helper that returns a
    // value.
    if (!test::showActive(d.get()))
        qFatal("dialog not shown");
    test::typeInto(d->DBEdit1, code);
    test::typeInto(d->control("PM"), QStringLiteral("螺丝帽"));
    // The category is set on the dataset field rather than through a control; category 1 is the
    // one the seeded item also uses.
    d->dataSet()->fieldByName("HPLBID").setValue(1);
    return d;
}

void setCell(QTableWidget *grid, int row, int column, const QString &text)
{
    // QTableWidget::item returns null for a cell that has no item, so this relies on the dialog
    // filling every cell it tests.
    grid->item(row, column)->setText(text);
}

QList<double> openingQuantities(MastersFixture &f, qint64 goods)
{
    QList<double> out;
    // Warehouses 1 to 3 match the three rows of the stock grid, so the list lines up with the
    // cells in row order.
    for (int warehouse = 1; warehouse <= 3; ++warehouse)
        out << f.value(QStringLiteral("select QCS from HPKC where CKID = %1 and HPID = %2").arg(warehouse).arg(goods))
                   .toDouble();
    return out;
}

} // namespace

class GoodsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void openingStock_data()
    {
        // Each string is the quantity text for one grid row; "stored" is the QCS value expected
        // for warehouses 1, 2 and 3.
        QTest::addColumn<QStringList>("cells"); // the three warehouses
        QTest::addColumn<QList<double>>("stored");
        QTest::addColumn<double>("total");
        QTest::newRow("one warehouse") << QStringList{"", "10", ""} << QList<double>{0, 10, 0} << 10.0;
        // "1,200" must be read as 1200, while both "" and "0" store 0.
        QTest::newRow("thousands separator") << QStringList{"1,200", "", "0"} << QList<double>{1200, 0, 0} << 1200.0;
        QTest::newRow("all empty") << QStringList{"", "", ""} << QList<double>{0, 0, 0} << 0.0;
    }
    void openingStock()
    {
        QFETCH(QStringList, cells);
        QFETCH(QList<double>, stored);
        QFETCH(double, total);
        MastersFixture f(goodsRows());
        std::unique_ptr<TfrmHpEdit> d = newGoods(f);
        QCOMPARE(d->sgKc->rowCount(), 3);
        QCOMPARE(d->sgKc->item(1, TfrmHpEdit::KcName)->text(), QStringLiteral("门市"));
        for (int row = 0; row < 3; ++row)
            setCell(d->sgKc, row, TfrmHpEdit::KcQuantity, cells[row]);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        // A hidden dialog means the save was accepted.
        QVERIFY(!d->isVisible());
        // A stock row in every warehouse; the current stock is the server's.
        QCOMPARE(f.count("select count(*) from HPKC where HPID = 2"), 3);
        QCOMPARE(openingQuantities(f, 2), stored);
        // For "one warehouse", the cells "", "10", "" store 0, 10 and 0, so JCS sums to 10 and the
        // dialog's aZKCL shows the same 10.
        QCOMPARE(f.value("select sum(JCS) from HPKC where HPID = 2").toDouble(), total);
        QCOMPARE(d->dataSet()->fieldByName("aZKCL").asFloat(), total);
    }

    void changingAnOpeningQuantityMovesTheStock()
    {
        MastersFixture f(goodsRows());
        data::DataSet &goods = f.data->dataSet("Hp");
        // Opening the shared Hp dataset makes item 1 the record that the "M" dialog loads, which
        // is why row 0 shows its 25.
        goods.open();
        std::unique_ptr<TfrmHpEdit> d(f.create<TfrmHpEdit>("TfrmHpEdit"));
        d->EditMode = QStringLiteral("M");
        QVERIFY(test::showActive(d.get()));
        QCOMPARE(d->sgKc->item(0, TfrmHpEdit::KcQuantity)->text(), QStringLiteral("25"));
        // The flag differs between the warehouse that already has a stock row (row 0) and one that
        // does not (row 1).
        QCOMPARE(d->sgKc->item(0, TfrmHpEdit::KcFlag)->text(), QStringLiteral("0"));
        QCOMPARE(d->sgKc->item(1, TfrmHpEdit::KcFlag)->text(), QStringLiteral("1"));
        QCOMPARE(d->sgSj->item(0, TfrmHpEdit::SjPrice)->text(), QStringLiteral("0.5"));
        setCell(d->sgKc, 0, TfrmHpEdit::KcQuantity, "30");
        setCell(d->sgKc, 2, TfrmHpEdit::KcQuantity, "1,200");
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        QCOMPARE(openingQuantities(f, 1), (QList<double>{30, 0, 1200}));
        QCOMPARE(f.value("select JCS from HPKC where CKID = 1 and HPID = 1").toDouble(), 30.0);
        QCOMPARE(f.value("select JCS from HPKC where CKID = 3 and HPID = 1").toDouble(), 1200.0);
        // After the edit, JCS follows the new opening quantities, so the list's total is 30 + 0 +
        // 1200 = 1230.
        QCOMPARE(goods.fieldByName("aZKCL").asFloat(), 1230.0);
    }

    void badCellWritesNothing()
    {
        MastersFixture f(goodsRows());
        std::unique_ptr<TfrmHpEdit> d = newGoods(f);
        setCell(d->sgKc, 1, TfrmHpEdit::KcQuantity, "10");
        // The stock cell is valid but the price cell is not, which shows that validation runs
        // before anything is written.
        setCell(d->sgSj, 1, TfrmHpEdit::SjPrice, "abc");
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        QCOMPARE(f.texts(), QStringList{"'批发价'的售价输入错误，请输入数字!"});
        QCOMPARE(f.shown[0].caption, QStringLiteral("录入错误"));
        QVERIFY(d->isVisible());
        QCOMPARE(f.count("select count(*) from HP"), 1);
        // Only the seeded item and its single stock row remain, so neither the item nor its stock
        // rows were stored.
        QCOMPARE(f.count("select count(*) from HPKC"), 1);
        // Mended, the same save writes everything.
        setCell(d->sgSj, 1, TfrmHpEdit::SjPrice, "");
        setCell(d->sgSj, 0, TfrmHpEdit::SjPrice, "12.5");
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        QVERIFY(!d->isVisible());
        QCOMPARE(f.value("select SJ from HPSJ where SJZLID = 1 and HPID = 2").toDouble(), 12.5);
        QCOMPARE(f.value("select SJ from HPSJ where SJZLID = 2 and HPID = 2").toDouble(), 0.0); // empty is 0
        // One price row is stored per price level, and the empty one is included.
        QCOMPARE(f.count("select count(*) from HPSJ where HPID = 2"), 2);
    }

    void kindFollowsTheCostingMethod()
    {
        MastersFixture f(goodsRows());
        std::unique_ptr<TfrmHpEdit> d = newGoods(f);
        // A new item starts with costing method 1.
        QCOMPARE(d->dataSet()->fieldByName("HPHSFFID").asInteger(), 1);
        QCOMPARE(qobject_cast<DBEdit *>(d->control("HPSXID"))->text(), QStringLiteral("库存商品"));
        // Setting the field directly is enough to make the kind follow, with no user input
        // involved.
        d->dataSet()->fieldByName("HPHSFFID").setValue(2);
        QCOMPARE(d->dataSet()->fieldByName("HPSXID").asInteger(), 2);
        QCOMPARE(qobject_cast<DBEdit *>(d->control("HPSXID"))->text(), QStringLiteral("服务/劳务"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        QCOMPARE(f.value("select HPSXID from HP where ID = 2").toInt(), 2);
    }

    void openingPriceAndStartingPrices()
    {
        MastersFixture f(goodsRows());
        std::unique_ptr<TfrmHpEdit> d = newGoods(f);
        test::typeInto(d->control("QCJE"), QStringLiteral("100"));
        test::typeInto(d->control("JJ"), QStringLiteral("9.5"));
        setCell(d->sgKc, 0, TfrmHpEdit::KcQuantity, "4");
        setCell(d->sgKc, 1, TfrmHpEdit::KcQuantity, "4");
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        // The opening amount is spread over the total opening quantity: 100 / (4 + 4) = 12.5.
        QCOMPARE(f.value("select QCJQJ from HP where ID = 2").toDouble(), 12.5);
        QCOMPARE(f.value("select JJ from HP where ID = 2").toDouble(), 9.5);
    }

    void serverPricesReadOnlyOnceDocumentsUseTheGoods()
    {
        MastersFixture f(goodsRows());
        data::DataSet &goods = f.data->dataSet("Hp");
        goods.open();
        // Both passes share one fixture; the second pass adds a document header and a line for
        // item 1 before the dialog opens.
        for (bool used : {false, true}) {
            if (used)
            {
                f.exec("insert into LLZB (ID, DJBH, RQ, CKID) values (1, 'LL2401010001', #2024-01-01#, 1)");
                f.exec("insert into LL (ZBID, HH, HPID, CKID, RQ, SL, DJ) values (1, 1, 1, 1, #2024-01-01#, 1, 0)");
            }
            std::unique_ptr<TfrmHpEdit> d(f.create<TfrmHpEdit>("TfrmHpEdit"));
            d->EditMode = QStringLiteral("M");
            QVERIFY(test::showActive(d.get()));
            for (const char *name : {"JJ", "JJJ", "JQJ"})
                QCOMPARE(qobject_cast<DBEdit *>(d->control(name))->isReadOnly(), used);
            // Rejecting closes the dialog without saving, so the first pass leaves the data
            // unchanged for the second.
            d->reject();
        }
    }

    // Only the basic seed is loaded, with no goods, yet the panel still lists three warehouse rows
    // and two price levels, with JCS shown as "0".
    void infoPanelListsEveryWarehouseAndLevel()
    {
        MastersFixture f(test::basicRows());
        std::unique_ptr<TfrmComLbzl> list(f.create<TfrmComLbzl>("TfrmHp"));
        list->resize(1000, 600);
        list->show();
        QCOMPARE(list->action("aList")->text(), QStringLiteral("其它信息(&I)"));
        data::DataSet &stock = f.data->dataSet("HpCkXx");
        data::DataSet &prices = f.data->dataSet("HpSjXx");
        QCOMPARE(stock.recordCount(), 3);
        QCOMPARE(prices.recordCount(), 2);
        QCOMPARE(stock.fieldByName("JCS").displayText(), QStringLiteral("0"));
    }

    void infoPanelFollowsTheGoods()
    {
        MastersFixture f(goodsRows());
        std::unique_ptr<TfrmComLbzl> list(f.create<TfrmComLbzl>("TfrmHp"));
        list->resize(1000, 600);
        list->show();
        data::DataSet &stock = f.data->dataSet("HpCkXx");
        QCOMPARE(stock.fieldByName("JCS").asFloat(), 25.0);
        QCOMPARE(f.data->dataSet("HpSjXx").fieldByName("SJ").asFloat(), 0.5);
        // Column 2 of the list grid's first row holds the code of item 1.
        QCOMPARE(list->StringGrid1->item(0, 2)->text(), QStringLiteral("lsd"));
    }

    void deletingGoodsTakesItsRows()
    {
        MastersFixture f(goodsRows());
        std::unique_ptr<TfrmComJbzl> list(f.create<TfrmComJbzl>("TfrmHp"));
        list->show();
        // Deleting the item also takes its stock and price rows, so all three tables end up empty.
        list->action("aDel")->trigger();
        QCOMPARE(f.count("select count(*) from HP"), 0);
        QCOMPARE(f.count("select count(*) from HPKC"), 0);
        QCOMPARE(f.count("select count(*) from HPSJ"), 0);
    }

    void goodsInUseAreKept()
    {
        MastersFixture f(goodsRows());
        f.exec("insert into CKDBZB (ID, DJBH, RQ, DCCID, DRCID) values (1, 'DB2401010001', #2024-01-01#, 1, 2)");
        // A transfer line that refers to item 1 is enough to block the delete.
        f.exec("insert into CKDB (ZBID, HH, HPID, RQ, SL, DJ) values (1, 1, 1, #2024-01-01#, 1, 0)");
        std::unique_ptr<TfrmComJbzl> list(f.create<TfrmComJbzl>("TfrmHp"));
        list->show();
        list->action("aDel")->trigger();
        QCOMPARE(f.texts(), QStringList{"已有明细资料,不能删除!"});
        // The refused delete leaves the item's stock row in place.
        QCOMPARE(f.count("select count(*) from HPKC"), 1);
    }
};

// QTEST_MAIN supplies the application object and main, and the .moc include below provides the
// Q_OBJECT code for this class.
QTEST_MAIN(GoodsTest)
#include "tst_masters_goods.moc"
