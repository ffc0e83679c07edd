// The lookups: what typing sends to the server, the code box that locates,
// the buttons, OK, Alt+Enter and the keys that reach the grid.

#include "MastersFixture.h"
#include "masters/TfrmComHelp.h"
#include "schema/Datasets.h"
#include "widgets/DBGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

using namespace jxc;
using namespace jxc::masters;
using test::MastersFixture;

namespace {

// Tests for the lookup dialogs, each created by form name on a MastersFixture seeded with
// lookupRows. Most tests type into the dialog's line edits and compare the condition string from
// searchCondition with the number of rows the lookup dataset then fetches. Others check how the
// code box moves the current record, which buttons a TargetDataSet enables, how OK and Alt+Enter
// copy the choice into a target dataset, how arrow keys reach the grid, and that a lookup's query
// or the service filter is put back when it closes. Every test builds its own fixture, so no data
// is shared between tests.
QStringList lookupRows()
{
    QStringList rows = test::basicRows();
    // Customer 3's name is stored as O'Neil through a doubled quote, customer 4 has an upper-case
    // code for the case test, and customer 5 is marked ZT true; the lookup counts of 4 leave it
    // out.
    rows << "insert into KH (ID, BH, MC, DH, LXR, DQID, QCJE, ZT) values (1, 'ab01', '北京大学', '010-1', '王', 1, 0, false)"
         << "insert into KH (ID, BH, MC, DH, LXR, DQID, QCJE, ZT) values (2, 'bj01', '北京商场', '010-2', '李', 1, 0, false)"
         << "insert into KH (ID, BH, MC, DH, LXR, DQID, QCJE, ZT) values (3, 'bj02', 'O''Neil 商行', '021-3', '张', 2, 0, false)"
         << "insert into KH (ID, BH, MC, DH, LXR, DQID, QCJE, ZT) values (4, 'BJ03', '上海公司', '021-4', '赵', 2, 0, false)"
         << "insert into KH (ID, BH, MC, DH, LXR, DQID, QCJE, ZT) values (5, 'sh01', '停用商行', '021-5', '钱', 2, 0, true)"
         << "insert into GYS (ID, BH, MC, QCJE, ZT) values (1, 'gy01', '一号供应商', 0, false)"
         << "insert into SRZCLB (ID, BH, MC, SRL, BZ) values (1, '01', '房租', false, '')"
         << "insert into SRZCLB (ID, BH, MC, SRL, BZ) values (2, '02', '利息收入', true, '')"
         << "insert into SRZCLB (ID, BH, MC, SRL, BZ) values (3, '03', '废品收入', true, '')"
         << "insert into HPLB (ID, MC, BZ) values (2, '文具', '')"
         << "insert into HP (ID, BH, HPLBID, PM, DW, HPHSFFID, HPSXID, QCJE, ZT) values (1, 'lsd', 1, '螺丝钉', '个', 1, 1, 0, false)"
         << "insert into HP (ID, BH, HPLBID, PM, DW, HPHSFFID, HPSXID, QCJE, ZT) values (2, 'lsm', 1, '螺丝帽', '个', 1, 1, 0, false)"
         << "insert into HP (ID, BH, HPLBID, PM, DW, HPHSFFID, HPSXID, QCJE, ZT) values (3, 'azf', 2, '安装费', '次', 2, 2, 0, false)"
         << "insert into HPKC (CKID, HPID, QCS) values (1, 1, 10)";
    return rows;
}

QLineEdit *box(QWidget *lookup, const char *name)
{
    // findChild returns null when no child has this object name, so callers verify the result.
    return lookup->findChild<QLineEdit *>(name);
}

} // namespace

class LookupsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void conditionFromTheBoxes_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("caption");
        // The list is read in pairs; the same box may appear twice, and its second text then
        // replaces the first.
        QTest::addColumn<QStringList>("typed"); // box name, text, box name, text ...
        QTest::addColumn<QString>("condition");
        QTest::addColumn<int>("rows");
        // "北京" matches the names of ab01 and bj01, so 2 rows.
        QTest::newRow("contains") << "TfrmKhHelp" << "" << QStringList{"Edit2", "北京"} << "MC like '%北京%'" << 2;
        QTest::newRow("quote doubled") << "TfrmKhHelp" << "" << QStringList{"Edit2", "O'Neil"} << "MC like '%O''Neil%'"
                                       << 1;
        QTest::newRow("two boxes") << "TfrmKhHelp" << "" << QStringList{"Edit2", "北京", "Edit3", "010-2"}
                                   << "MC like '%北京%' and DH like '%010-2%'" << 1;
        // Clearing the only filled box gives an empty condition, and the lookup shows 4 of the 5
        // customers.
        QTest::newRow("all cleared") << "TfrmKhHelp" << "" << QStringList{"Edit2", "北京", "Edit2", ""} << "" << 4;
        // Text in Edit1 adds nothing to the condition.
        QTest::newRow("code box locates, never filters") << "TfrmKhHelp" << "" << QStringList{"Edit1", "bj"} << "" << 4;
        // The caption alone selects income (SRL = True): categories 02 and 03.
        QTest::newRow("categories, income") << "TfrmSrzclbHelp" << "选择收支类别 - 收入类" << QStringList{} << "SRL = True"
                                             << 2;
        QTest::newRow("categories, expense, code begins")
            << "TfrmSrzclbHelp" << "选择收支类别 - 支出类" << QStringList{"Edit1", "0"} << "SRL = False and BH like '0%'"
            << 1;
        QTest::newRow("categories, name does not filter")
            << "TfrmSrzclbHelp" << "选择收支类别" << QStringList{"Edit2", "房"} << "" << 3;
        QTest::newRow("goods by name") << "TfrmHpHelp" << "" << QStringList{"Edit2", "螺"} << "PM like '%螺%'" << 2;
    }
    void conditionFromTheBoxes()
    {
        QFETCH(QString, form);
        QFETCH(QString, caption);
        QFETCH(QStringList, typed);
        QFETCH(QString, condition);
        QFETCH(int, rows);
        MastersFixture f(lookupRows());
        std::unique_ptr<TfrmComHelp> lookup(f.create<TfrmComHelp>(form));
        // The caption is set before showing because the category rows depend on it to choose
        // income or expense.
        if (!caption.isEmpty())
            lookup->setWindowTitle(caption);
        QVERIFY(test::showActive(lookup.get()));
        // i + 1 < size stops before an odd trailing entry, so each box name has a text.
        for (int i = 0; i + 1 < typed.size(); i += 2) {
            QLineEdit *e = box(lookup.get(), typed[i].toLatin1());
            QVERIFY(e);
            // Clearing first makes a repeated box name replace the earlier text instead of adding
            // to it.
            e->clear();
            test::typeInto(e, typed[i + 1]);
        }
        QCOMPARE(lookup->searchCondition(), condition);
        lookup->LookupDataSet->fetchAll();
        QCOMPARE(lookup->LookupDataSet->recordCount(), rows);
    }

    void goodsChoices_data()
    {
        // Kind 0 to 2 selects the radio buttons rbKind1 to rbKind3.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("inStock");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<int>("rows");
        // Only item 1 has stock (10), so the stock filter leaves one row.
        QTest::newRow("all with stock") << 0 << true << "" << "" << "aZKCL <> 0" << 1;
        QTest::newRow("stock goods with stock and a name")
            << 1 << true << "螺" << "" << "HPSXID = 1 and aZKCL <> 0 and PM like '%螺%'" << 1;
        // Kind 2 excludes HPSXID 1, which leaves only the service item azf.
        QTest::newRow("other goods") << 2 << false << "" << "" << "HPSXID <> 1" << 1;
        QTest::newRow("category") << 0 << false << "" << "文" << "aHPLBMC like '%文具%'" << 1; // the box completes the name
    }
    void goodsChoices()
    {
        QFETCH(int, kind);
        QFETCH(bool, inStock);
        QFETCH(QString, name);
        QFETCH(QString, category);
        QFETCH(QString, condition);
        QFETCH(int, rows);
        MastersFixture f(lookupRows());
        std::unique_ptr<TfrmComHelp> lookup(f.create<TfrmComHelp>("TfrmHpHelp"));
        QVERIFY(test::showActive(lookup.get()));
        QTest::mouseClick(lookup->findChild<QRadioButton *>(QStringLiteral("rbKind%1").arg(kind + 1)), Qt::LeftButton);
        if (inStock)
            QTest::mouseClick(lookup->findChild<QCheckBox *>("chkStock"), Qt::LeftButton, {}, QPoint(5, 5));
        // The choices put the focus back into the code box.
        QCOMPARE(lookup->focusWidget(), lookup->Edit1);
        if (!name.isEmpty())
            test::typeInto(lookup->Edit2, name);
        if (!category.isEmpty())
            test::typeInto(lookup->findChild<QComboBox *>("cbCategory"), category);
        // The condition parts join in a fixed order: kind, then stock, then name or category, each
        // joined with "and".
        QCOMPARE(lookup->searchCondition(), condition);
        lookup->LookupDataSet->fetchAll();
        QCOMPARE(lookup->LookupDataSet->recordCount(), rows);
    }

    void codeBoxLocates_data()
    {
        // "typed" is what Edit1 holds before the dialog opens; "current" is the code of the record
        // the dialog lands on.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("current");
        QTest::newRow("begins with") << "bj" << "bj01";
        QTest::newRow("longer") << "bj02" << "bj02";
        // The match is by prefix and case-sensitive, so "BJ" reaches BJ03 and not bj01.
        QTest::newRow("letter case counts") << "BJ" << "BJ03";
        // With no match, or an empty box, the current record stays on the first row, ab01.
        QTest::newRow("none: the first row") << "zz" << "ab01";
        QTest::newRow("empty: the first row") << "" << "ab01";
    }
    void codeBoxLocates()
    {
        QFETCH(QString, typed);
        QFETCH(QString, current);
        MastersFixture f(lookupRows());
        std::unique_ptr<TfrmComHelp> lookup(f.create<TfrmComHelp>("TfrmKhHelp"));
        // The text the caller's code box held.
        lookup->Edit1->setText(typed);
        QVERIFY(test::showActive(lookup.get()));
        QCOMPARE(lookup->LookupDataSet->fieldByName("BH").asString(), current);
        // sh01 belongs to the customer marked ZT true, so the lookup has no matching row to move
        // to.
        test::typeInto(lookup->Edit1, QStringLiteral("sh"));
        QCOMPARE(lookup->LookupDataSet->fieldByName("BH").asString(), QStringLiteral("ab01")); // not in use
    }

    void buttonsNeedATarget()
    {
        MastersFixture f(lookupRows());
        data::DataSet &suppliers = f.data->dataSet("Gys");
        for (bool withTarget : {false, true}) {
            std::unique_ptr<TfrmComHelp> lookup(f.create<TfrmComHelp>("TfrmGysHelp"));
            // Each pass creates a new dialog, with and without a target.
            lookup->TargetDataSet = withTarget ? &suppliers : nullptr;
            QVERIFY(test::showActive(lookup.get()));
            // New, Modify and Delete are enabled only when a target dataset is set, while OK is
            // enabled either way.
            for (QPushButton *b : {lookup->btnNew, lookup->btnModify, lookup->btnDel})
                QCOMPARE(b->isEnabled(), withTarget);
            QVERIFY(lookup->btnOk->isEnabled());
        }
        // The goods of one stock change offer no editing at all.
        std::unique_ptr<TfrmComHelp> goods(f.create<TfrmComHelp>("TfrmQtkcbdHpHelp"));
        goods->TargetDataSet = &suppliers;
        // This lookup's dataset gets its query from the test, set before showing, because the
        // dialog runs it when it opens.
        f.data->dataSet("QtkcbdHpHelp").setCommandText("select H.BH as aBH, H.PM as aPM, H.DW as aDW from HP H");
        QVERIFY(test::showActive(goods.get()));
        QVERIFY(!goods->btnNew->isEnabled());
        QVERIFY(!goods->btnDel->isEnabled());
    }

    void okCopiesTheChoice()
    {
        MastersFixture f(lookupRows());
        data::DataSet &orders = f.data->dataSet("Xsddzb");
        // The order dataset is opened through its by-id query so that append has an open set to
        // add to.
        orders.setCommandText(schema::datasetByName(u"Xsddzb")->byIdQuery + "0");
        orders.open();
        orders.append();
        std::unique_ptr<TfrmComHelp> lookup(f.create<TfrmComHelp>("TfrmKhHelp"));
        lookup->TargetDataSet = &orders;
        // The two lists pair up by position: ID goes to KHID, BH to aKHBH and MC to aKHMC.
        lookup->TargetFields = "KHID;aKHBH;aKHMC";
        lookup->SourceFields = "ID;BH;MC";
        lookup->Edit1->setText("bj02");
        QVERIFY(test::showActive(lookup.get()));
        // Return in the code box accepts the dialog. Because "bj02" located customer 3, its ID,
        // code and name are copied.
        QTest::keyClick(lookup->Edit1, Qt::Key_Return);
        QCOMPARE(lookup->result(), int(QDialog::Accepted));
        QCOMPARE(orders.fieldByName("KHID").asInteger(), 3);
        QCOMPARE(orders.fieldByName("aKHBH").asString(), QStringLiteral("bj02"));
        QCOMPARE(orders.fieldByName("aKHMC").asString(), QStringLiteral("O'Neil 商行"));
        // Cancel discards the appended order record.
        orders.cancel();
    }

    void keysReachTheGridWhileTyping()
    {
        MastersFixture f(lookupRows());
        std::unique_ptr<TfrmComHelp> lookup(f.create<TfrmComHelp>("TfrmKhHelp"));
        QVERIFY(test::showActive(lookup.get()));
        test::typeInto(lookup->Edit2, QStringLiteral("北京"));
        // recNo counts from 1, so typing leaves the first of the two matches current.
        QCOMPARE(lookup->LookupDataSet->recNo(), 1);
        QTest::keyClick(lookup->Edit2, Qt::Key_Down);
        QCOMPARE(lookup->LookupDataSet->recNo(), 2);
        // Down moves the grid's record while the focus and the typed text stay in the name box.
        QCOMPARE(lookup->focusWidget(), lookup->Edit2);
        QCOMPARE(lookup->Edit2->text(), QStringLiteral("北京"));
        QTest::keyClick(lookup->Edit2, Qt::Key_Up);
        QCOMPARE(lookup->LookupDataSet->recNo(), 1);
    }

    void altEnterAddsALineAndStays()
    {
        MastersFixture f(lookupRows());
        data::DataSet &lines = f.data->dataSet("Xskd");
        lines.setCommandText(schema::datasetByName(u"Xskd")->byIdQuery + "0");
        lines.open();
        std::unique_ptr<TfrmComHelp> lookup(f.create<TfrmComHelp>("TfrmHpHelp"));
        lookup->TargetDataSet = &lines;
        QVERIFY(test::showActive(lookup.get()));
        test::typeInto(lookup->Edit1, QStringLiteral("lsm"));
        // Alt+Return adds a line and keeps the lookup open, whereas plain Return accepts and
        // closes it.
        QTest::keyClick(lookup->Edit1, Qt::Key_Return, Qt::AltModifier);
        QVERIFY(lookup->isVisible());
        QCOMPARE(lines.fieldByName("aBH").asString(), QStringLiteral("lsm"));
        // A new line starts with the located goods code and a quantity of 1.
        QCOMPARE(lines.fieldByName("SL").asFloat(), 1.0);
        lines.cancel();
    }

    void scratchLookupNarrowsItsOwnQuery()
    {
        MastersFixture f(lookupRows());
        data::DataSet &goods = f.data->dataSet("QtkcbdHpHelp");
        const QString sql = "select H.BH as aBH, H.PM as aPM, H.DW as aDW from HP H";
        goods.setCommandText(sql);
        std::unique_ptr<TfrmComHelp> lookup(f.create<TfrmComHelp>("TfrmQtkcbdHpHelp"));
        QVERIFY(test::showActive(lookup.get()));
        // "ls" narrows the lookup's own dataset to lsd and lsm.
        test::typeInto(lookup->Edit1, QStringLiteral("ls"));
        goods.fetchAll();
        QCOMPARE(goods.recordCount(), 2);
        // Every other statement on the scratch provider still sees every row.
        QCOMPARE(f.count("select count(*) from HP"), 3);
        lookup->reject();
        // After rejecting, the dataset's command text is exactly the query set before the dialog
        // opened.
        QCOMPARE(goods.commandText(), sql);
    }

    void closingLiftsTheTablesFilter()
    {
        MastersFixture f(lookupRows());
        // The filter is placed on the service's Kh table before the dialog opens.
        f.service->setFilter(ServerObject::Datas, "Kh", "BH = 'ab01'");
        std::unique_ptr<TfrmComHelp> lookup(f.create<TfrmComHelp>("TfrmKhHelp"));
        QVERIFY(test::showActive(lookup.get()));
        lookup->reject();
        data::DataSet &list = f.data->dataSet("Kh");
        list.open();
        list.fetchAll();
        // All 5 customers come back, the one marked ZT true included, so the filter is no longer
        // in force after the dialog closes.
        QCOMPARE(list.recordCount(), 5);
    }

    void deleteGuardOfTheSupplierLookup()
    {
        MastersFixture f(lookupRows());
        // This purchase receipt header refers to supplier 1 but has ID -1.
        f.exec("insert into CGSHZB (ID, DJBH, RQ, GYSID, CKID, JE) values (-1, 'QC', #2024-01-01#, 1, 1, 0)");
        std::unique_ptr<TfrmComHelp> lookup(f.create<TfrmComHelp>("TfrmGysHelp"));
        lookup->TargetDataSet = &f.data->dataSet("Gys");
        QVERIFY(test::showActive(lookup.get()));
        // An opening item (negative ID) does not keep the supplier.
        QTest::mouseClick(lookup->btnDel, Qt::LeftButton);
        // Only the confirmation is shown; since the supplier is then gone, the prompt was answered
        // so that the delete went ahead.
        QCOMPARE(f.texts(), QStringList{"确定要删除此项资料吗?"});
        QCOMPARE(f.count("select count(*) from GYS"), 0);
        // With the only supplier deleted, OK is disabled.
        QVERIFY(!lookup->btnOk->isEnabled());
    }
};

// QTEST_MAIN supplies the application object and main for this test class.
QTEST_MAIN(LookupsTest)
#include "tst_masters_lookups.moc"
