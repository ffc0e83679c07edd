// The list window, the record card and the edit dialog, driven as a user
// would on the region, customer and warehouse files.

#include "MastersFixture.h"
#include "masters/ListColumns.h"
#include "masters/TfrmComEdit.h"
#include "masters/TfrmComJbzl.h"
#include "masters/TfrmComLbzl.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"
#include "widgets/IniFile.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QScopeGuard>
#include <QToolButton>

using namespace jxc;
using namespace jxc::masters;
using test::MastersFixture;

namespace {

// Drives the generic list window, the card view and the edit dialog as a user would, and checks
// the widenColumns and totalMessage helpers. customerRows adds three customers to the basic rows,
// with the third flagged ZT, so a list of records in use shows two. widths and widthsOf convert
// between plain width lists and GridColumns. Each slot starts its own MastersFixture and creates
// forms by class name, reading message boxes through texts() and shown and queueing replies in
// answers. A modal dialog that a list opens is handled by a callback registered with whenModal
// before the key press that opens it.
QStringList customerRows()
{
    QStringList rows = test::basicRows();
    rows << QStringLiteral("insert into KH (ID, BH, MC, DQID, QCJE, ZT) values (1, 'bjdx', '北京大学', 1, 0, false)")
         << QStringLiteral("insert into KH (ID, BH, MC, DQID, QCJE, ZT) values (2, 'shgs', '上海公司', 2, 0, false)")
         << QStringLiteral("insert into KH (ID, BH, MC, DQID, QCJE, ZT) values (3, 'tygs', '停用公司', 2, 0, true)");
    return rows;
}

// Builds one GridColumn for each width, leaving every other member at its default.
GridColumns widths(std::initializer_list<int> list)
{
    GridColumns columns;
    for (int w : list) {
        GridColumn c;
        c.width = w;
        columns << c;
    }
    return columns;
}

// Reads the widths back in order so that a whole list can be compared in one step.
QList<int> widthsOf(const GridColumns &columns)
{
    QList<int> out;
    for (const GridColumn &c : columns)
        out << c.width;
    return out;
}

using test::typeInto;

} // namespace

class FrameworkTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void widening_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<int>("screen");
        QTest::addColumn<bool>("stretch");
        QTest::addColumn<QList<int>>("after");
        // 300 pixels on a 1024 screen: below half, every width grows by half.
        QTest::newRow("narrow grid widened") << QList<int>{75, 75, 150} << 1024 << false << QList<int>{112, 112, 225};
        QTest::newRow("wide grid kept") << QList<int>{300, 300} << 1024 << false << QList<int>{300, 300};
        // Exactly half, 512 of 1024, is not below half, so nothing grows.
        QTest::newRow("exactly half kept") << QList<int>{256, 256} << 1024 << false << QList<int>{256, 256};
        // Stretched against the total before widening: 600 * (790 - 16) / 600 - 1.
        QTest::newRow("stretched") << QList<int>{200, 400} << 1024 << true << QList<int>{257, 515};
        // 100 and 100 total 200, which is below half, so each grows to 150. The stretch still
        // divides by the old total: 150 * 774 / 200 = 580.5, kept as 580, minus 1 gives 579.
        QTest::newRow("widened then stretched") << QList<int>{100, 100} << 1024 << true << QList<int>{579, 579};
    }
    void widening()
    {
        QFETCH(QList<int>, before);
        QFETCH(int, screen);
        QFETCH(bool, stretch);
        QFETCH(QList<int>, after);
        GridColumns columns;
        // Each width goes in as its own one-column list appended to the whole.
        for (int w : before)
            columns << widths({w});
        // The last argument, 16, is the amount subtracted in the worked rows above (790 - 16).
        widenColumns(columns, screen, stretch, 16);
        QCOMPARE(widthsOf(columns), after);
        // Titles are centred whether or not their width changed.
        for (const GridColumn &c : columns)
            QCOMPARE(c.titleAlignment, Qt::AlignHCenter);
    }

    void deniedActionsStayDisabled_data()
    {
        QTest::addColumn<QString>("userCode");
        QTest::addColumn<bool>("denied");
        QTest::newRow("clerk of the group") << "CLERK" << true;
        QTest::newRow("sys in any letter case") << "sys" << false;
    }
    void deniedActionsStayDisabled()
    {
        QFETCH(QString, userCode);
        QFETCH(bool, denied);
        // Group G is denied aDel and aPrint on frmKh. aPreview is not listed, yet it is expected
        // to be off along with them.
        MastersFixture f(customerRows()
                         << "insert into AppGroupAction (gName, mName, fName, aName) values ('G', 'mnuKh', 'frmKh', 'aDel')"
                         << "insert into AppGroupAction (gName, mName, fName, aName) values ('G', 'mnuKh', 'frmKh', 'aPrint')");
        // The row for sys, in lower case, expects nothing to be denied, so the user code is
        // matched regardless of letter case.
        app::currentUser().uCode = userCode;
        app::currentUser().gName = QStringLiteral("G");
        std::unique_ptr<TfrmComJbzl> form(f.create<TfrmComJbzl>("TfrmKh"));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        for (const char *name : {"aDel", "aPrint", "aPreview"})
            QCOMPARE(form->action(name)->isEnabled(), !denied);
        // aNew is not in the table, so it stays enabled even for the clerk.
        QVERIFY(form->action("aNew")->isEnabled());
        QCOMPARE(form->toolButton("aDel")->isEnabled(), !denied);
        // Adding a record enables the buttons again, except the denied ones.
        form->SetButton();
        form->action("aDel")->setEnabled(true);
        QCOMPARE(form->action("aDel")->isEnabled(), !denied);
        QCOMPARE(form->action("aPreview")->isEnabled(), !denied);
        form->close();
    }

    void totals_data()
    {
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("message");
        // Only customers 1 and 2 count, being the rows in use: QCJE of 1000.5 + 200 shows as
        // 1,200.50 and XYED of 100 + 200 as 300, with a blank line between entries.
        QTest::newRow("every numeric column") << ""
                                              << "总记录数 : 2\r\n\r\n预收金额 : 0.00\r\n\r\n应收金额 : 1,200.50"
                                                 "\r\n\r\n实际欠款 : 1,200.50\r\n\r\n信用额度 : 300";
        // Names are separated by semicolons and matched regardless of case, and a single name with
        // no trailing separator still works. EMPTY leaves only the record count.
        QTest::newRow("named fields") << "QMJE;XYED" << "总记录数 : 2\r\n\r\n应收金额 : 1,200.50\r\n\r\n信用额度 : 300";
        QTest::newRow("no trailing separator") << "asjje" << "总记录数 : 2\r\n\r\n实际欠款 : 1,200.50";
        QTest::newRow("count only") << "EMPTY" << "总记录数 : 2";
    }
    void totals()
    {
        QFETCH(QString, names);
        QFETCH(QString, message);
        MastersFixture f(customerRows());
        f.exec("update KH set QCJE = 1000.5, XYED = 100 where ID = 1");
        f.exec("update KH set QCJE = 200, XYED = 200 where ID = 2");
        std::unique_ptr<TfrmComJbzl> form(f.create<TfrmComJbzl>("TfrmKh"));
        form->show();
        // TotalFieldNames is set after show, and totalMessage reads it when it is called.
        form->TotalFieldNames = names;
        QCOMPARE(form->totalMessage(form->DBGrid1), message);
    }

    void emptyListTotalsNothing()
    {
        MastersFixture f(test::basicRows());
        std::unique_ptr<TfrmComJbzl> form(f.create<TfrmComJbzl>("TfrmKh"));
        form->show();
        QCOMPARE(form->totalMessage(form->DBGrid1), QStringLiteral("总记录数 : 0"));
        // On an empty list the modify and delete actions are disabled as well.
        QVERIFY(!form->action("aModify")->isEnabled());
        QVERIFY(!form->action("aDel")->isEnabled());
    }

    void totalNeedsAFocusedGrid()
    {
        MastersFixture f(customerRows());
        std::unique_ptr<TfrmComJbzl> form(f.create<TfrmComJbzl>("TfrmKh"));
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // With the label focused, aTotal shows nothing; the grid must hold the focus.
        form->Label1->setFocus();
        form->action("aTotal")->trigger();
        QVERIFY(f.shown.isEmpty());
        form->DBGrid1->setFocus();
        // F6 in the focused grid produces the statistics message.
        QTest::keyClick(form->DBGrid1, Qt::Key_F6);
        QCOMPARE(f.shown.size(), 1);
        QCOMPARE(f.shown[0].caption, QStringLiteral("资料统计"));
        QVERIFY(f.shown[0].text.startsWith("总记录数 : 2"));
    }

    // Adding through the list: Insert opens the dialog, the code is required,
    // the region too, and OK stores the row with the next ID.
    void addingRefusesMissingFieldsAndStores()
    {
        MastersFixture f(customerRows());
        std::unique_ptr<TfrmComJbzl> form(f.create<TfrmComJbzl>("TfrmDq"));
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        bool checked = false;
        // The callback runs inside the Insert key press below, when the modal add dialog opens, so
        // it must be registered before that key is sent.
        test::whenModal<TfrmComEdit>([&](TfrmComEdit *d) {
            const auto closeAnyway = qScopeGuard([d] { d->reject(); }); // also when a check fails
            QCOMPARE(d->windowTitle(), QStringLiteral("地区资料 - 资料增加"));
            QVERIFY(d->btnInsert->isVisible());
            QVERIFY(!d->DBNavigator1->isVisible());
            // OK with the name empty is refused, the message names the field's label, and the
            // dialog stays open.
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
            // The required name: refused, with the focus on it.
            QCOMPARE(f.texts().value(0), QStringLiteral("'名称'未录入, 请继续录入!"));
            QCOMPARE(f.shown.value(0).caption, QStringLiteral("录入错误"));
            QVERIFY(d->isVisible());
            QCOMPARE(d->focusWidget(), d->DBEdit1);
            typeInto(d->DBEdit1, QStringLiteral("广州"));
            // This second OK stores the row. checked proves the callback ran at all.
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
            checked = true;
        });
        form->DBGrid1->setFocus();
        QTest::keyClick(form->DBGrid1, Qt::Key_Insert);
        QVERIFY(checked);
        // The new region gets ID 3, the next after the two basic regions, and the list moves to
        // it.
        QCOMPARE(f.value("select MC from DQ where ID = 3").toString(), QStringLiteral("广州"));
        QCOMPARE(form->MainDataSet->fieldByName("MC").asString(), QStringLiteral("广州"));
    }

    void continueAddingKeepsTheDialog()
    {
        MastersFixture f(test::basicRows());
        std::unique_ptr<TfrmComEdit> d(f.create<TfrmComEdit>("TfrmDqEdit"));
        d->EditMode = QStringLiteral("A");
        QVERIFY(test::showActive(d.get()));
        typeInto(d->DBEdit1, QStringLiteral("广州"));
        // btnInsert saves the record and clears the form for another one in the same dialog.
        QTest::mouseClick(d->btnInsert, Qt::LeftButton);
        QVERIFY(d->isVisible());
        QCOMPARE(d->focusWidget(), d->DBEdit1);
        QCOMPARE(d->DBEdit1->text(), QString());
        typeInto(d->DBEdit1, QStringLiteral("深圳"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        QCOMPARE(f.value("select MC from DQ where ID = 3").toString(), QStringLiteral("广州"));
        // Both records are stored, with consecutive IDs.
        QCOMPARE(f.value("select MC from DQ where ID = 4").toString(), QStringLiteral("深圳"));
    }

    void roundingAndRequiredNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        // QCJE keeps two decimals, and -0.125 rounds away from zero to -0.13. A typed thousands
        // separator is accepted, and an empty field stores 0.
        QTest::newRow("two decimals by the format") << "12.346" << QVariant(12.35);
        QTest::newRow("half away from zero") << "-0.125" << QVariant(-0.13);
        QTest::newRow("thousands typed") << "1,200.5" << QVariant(1200.5);
        QTest::newRow("empty is 0") << "" << QVariant(0.0);
    }
    void roundingAndRequiredNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        MastersFixture f(test::basicRows());
        std::unique_ptr<TfrmComEdit> d(f.create<TfrmComEdit>("TfrmZhEdit"));
        QVERIFY(test::showActive(d.get()));
        typeInto(d->DBEdit1, QStringLiteral("现金"));
        typeInto(d->control("QCJE"), typed);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        QCOMPARE(f.value("select QCJE from ZH where ID = 1").toDouble(), stored.toDouble());
    }

    void creditLimitZeroStaysZero()
    {
        // "#,#.##" shows nothing for 0; reading the text back would lose the value.
        MastersFixture f(test::basicRows());
        std::unique_ptr<TfrmComEdit> d(f.create<TfrmComEdit>("TfrmKhEdit"));
        QVERIFY(test::showActive(d.get()));
        typeInto(d->DBEdit1, QStringLiteral("bj01"));
        typeInto(d->control("MC"), QStringLiteral("北京一店"));
        d->dataSet()->fieldByName("DQID").setValue(1);
        typeInto(d->control("XYED"), QStringLiteral("0"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        // 0 is stored even though the formatted field shows it blank.
        QCOMPARE(f.value("select XYED from KH where BH = 'bj01'").toDouble(), 0.0);
    }

    void requiredLookupRefused()
    {
        MastersFixture f(test::basicRows());
        std::unique_ptr<TfrmComEdit> d(f.create<TfrmComEdit>("TfrmKhEdit"));
        QVERIFY(test::showActive(d.get()));
        typeInto(d->DBEdit1, QStringLiteral("bj01"));
        typeInto(d->control("MC"), QStringLiteral("北京一店"));
        // The code and name are given but the region lookup is not, so the refusal names the
        // lookup and moves the focus there.
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        QCOMPARE(f.texts().value(0), QStringLiteral("'所属地区'未录入, 请继续录入!"));
        QCOMPARE(d->focusWidget(), d->control("DQID"));
        // Nothing is written when a required field is refused.
        QCOMPARE(f.count("select count(*) from KH"), 0);
    }

    void navigatorAsksBeforeMoving_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("row");
        QTest::newRow("yes saves and moves") << int(MessageBox::Yes) << "北京市" << 2;
        QTest::newRow("no drops and moves") << int(MessageBox::No) << "北京" << 2;
        QTest::newRow("cancel stays") << int(MessageBox::Cancel) << "北京" << 1;
    }
    void navigatorAsksBeforeMoving()
    {
        QFETCH(int, answer);
        QFETCH(QString, stored);
        QFETCH(int, row);
        MastersFixture f(test::basicRows());
        data::DataSet &regions = f.data->dataSet("Dq");
        // The region dataset is opened first so that the modify dialog edits row 1 and the
        // navigator has a next row to move to.
        regions.open();
        std::unique_ptr<TfrmComEdit> d(f.create<TfrmComEdit>("TfrmDqEdit"));
        d->EditMode = QStringLiteral("M");
        QVERIFY(test::showActive(d.get()));
        QVERIFY(d->DBNavigator1->isVisible());
        QVERIFY(!d->btnInsert->isVisible());
        typeInto(d->DBEdit1, QStringLiteral("北京市"));
        f.answers << MessageBox::Button(answer);
        // Ctrl+Down moves to the next record, which first raises the question about the pending
        // edit.
        QTest::keyClick(d->DBEdit1, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(f.texts().value(0), QStringLiteral("是否保存对当前资料的修改?"));
        QCOMPARE(f.shown.value(0).caption, QStringLiteral("资料保存"));
        QCOMPARE(regions.recNo(), row);
        QCOMPARE(f.value("select MC from DQ where ID = 1").toString(), stored);
        // Cancel keeps the unsaved edit in the dataset, and the row stays where it was.
        if (answer == MessageBox::Cancel)
            QCOMPARE(regions.fieldByName("MC").asString(), QStringLiteral("北京市"));
        QVERIFY(!regions.hasChanges() || answer == MessageBox::Cancel);
        // cancelUpdates drops the edit that Cancel left pending, so no change remains when the
        // fixture is destroyed.
        regions.cancelUpdates();
    }

    void refusedSaveKeepsTheDialog()
    {
        MastersFixture f(customerRows());
        std::unique_ptr<TfrmComEdit> d(f.create<TfrmComEdit>("TfrmKhEdit"));
        // With AssignNewID off, the ID set below is saved as given.
        d->AssignNewID = false;
        QVERIFY(test::showActive(d.get()));
        typeInto(d->DBEdit1, QStringLiteral("bjfx"));
        typeInto(d->control("MC"), QStringLiteral("北京分校"));
        d->dataSet()->fieldByName("DQID").setValue(1);
        d->dataSet()->fieldByName("ID").setValue(1); // taken
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        // Shown once, in the words of the error table; nothing else is written.
        QCOMPARE(f.texts(), QStringList{"已有相同的编号，不能修改！"});
        QVERIFY(d->isVisible());
        // The refused row stays pending. edit puts the dataset back into editing before the ID is
        // changed.
        QVERIFY(d->dataSet()->hasChanges());
        d->dataSet()->edit();
        d->dataSet()->fieldByName("ID").setValue(9);
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
        // With a free ID the save goes through and closes the dialog, and customer 1 keeps its
        // name.
        QVERIFY(!d->isVisible());
        QCOMPARE(f.value("select MC from KH where ID = 9").toString(), QStringLiteral("北京分校"));
        QCOMPARE(f.value("select MC from KH where ID = 1").toString(), QStringLiteral("北京大学"));
    }

    void searchFilterClearedOnReopen()
    {
        MastersFixture f(customerRows());
        std::unique_ptr<TfrmComJbzl> form(f.create<TfrmComJbzl>("TfrmKh"));
        form->show();
        // A filter placed on the server's Kh dataset cuts the list down to one row.
        f.service->setFilter(ServerObject::Datas, "Kh", "BH = 'bjdx'");
        form->MainDataSet->refresh();
        QCOMPARE(form->MainDataSet->recordCount(), 1);
        form->close();
        form.reset();
        // A newly created window drops that filter and again shows both customers in use.
        form.reset(f.create<TfrmComJbzl>("TfrmKh"));
        form->show();
        QCOMPARE(form->MainDataSet->recordCount(), 2);
        form->action("aAll")->trigger();
        // aAll resets the search label to show everything.
        QCOMPARE(form->labSearch->text(), QStringLiteral("查询项目: 全部"));
    }

    void sharedDatasetKeepsEachWindowsSql()
    {
        MastersFixture f(customerRows());
        std::unique_ptr<TfrmComJbzl> inUse(f.create<TfrmComJbzl>("TfrmKh"));
        inUse->show();
        data::DataSet *ds = inUse->MainDataSet;
        QCOMPARE(ds->recordCount(), 2);
        // Another window reuses the shared dataset with its own SQL.
        ds->close();
        ds->setCommandText("select * from KH where ID = 3");
        ds->open();
        // FormActivate notices the other SQL and puts its own back, which hides the ZT row again.
        inUse->FormActivate();
        QCOMPARE(ds->recordCount(), 2);
        QVERIFY(ds->commandText().contains("not K.ZT"));
        // Unchanged SQL: the list is read again, so rows saved elsewhere show.
        f.exec("insert into KH (ID, BH, MC, DQID, QCJE, ZT) values (4, 'xjgs', '新建公司', 1, 0, false)");
        // With its own SQL still in place, activation reads the list again, so the directly
        // inserted row 4 appears.
        inUse->FormActivate();
        QCOMPARE(ds->recordCount(), 3);
    }

    void borrowedHandlersGoBack()
    {
        MastersFixture f(customerRows());
        data::DataSet &ds = f.data->dataSet("Dq");
        bool own = false;
        // The test sets its own handler on the dataset before any form uses it.
        ds.events.AfterScroll = [&own](data::DataSet &) { own = true; };
        std::unique_ptr<TfrmComJbzl> form(f.create<TfrmComJbzl>("TfrmDq"));
        form->show();
        // While the list form is open, its handler takes the place of this one, so scrolling does
        // not reach it.
        ds.next();
        QVERIFY(!own);
        // Closing the form also closes the dataset and puts the original handler back.
        form->close();
        QVERIFY(!ds.isActive());
        ds.open();
        ds.next();
        QVERIFY(own);
    }

    void deleteAsksAndRefusesReferencedRows()
    {
        MastersFixture f(customerRows());
        std::unique_ptr<TfrmComJbzl> form(f.create<TfrmComJbzl>("TfrmDq"));
        form->show();
        // 北京 has a customer.
        form->action("aDel")->trigger();
        QCOMPARE(f.texts(), QStringList{"已有明细资料,不能删除!"});
        // The refusal carries the delete caption, and both regions remain.
        QCOMPARE(f.shown[0].caption, QStringLiteral("资料删除"));
        QCOMPARE(f.count("select count(*) from DQ"), 2);
        f.exec("insert into DQ (ID, MC) values (3, '广州')");
        form->MainDataSet->refresh();
        // After the refresh, the new region, which nothing references, is the last row.
        form->MainDataSet->last();
        // The first attempt is answered No and keeps the row. The second, with nothing queued,
        // deletes it and leaves no pending change.
        f.answers << MessageBox::No;
        form->action("aDel")->trigger();
        QCOMPARE(f.texts().last(), QStringLiteral("确定要删除此项资料吗?"));
        QCOMPARE(f.count("select count(*) from DQ"), 3);
        form->action("aDel")->trigger();
        QCOMPARE(f.count("select count(*) from DQ"), 2);
        QVERIFY(!form->MainDataSet->hasChanges());
    }

    void cardFollowsTheRowAndKeepsItsSettings()
    {
        MastersFixture f(customerRows());
        std::unique_ptr<TfrmComLbzl> form(f.create<TfrmComLbzl>("TfrmKh"));
        form->resize(1000, 600);
        form->show();
        QTableWidget *card = form->StringGrid1;
        // The card lists one row per field, holding the field name, its label and the current
        // value, and the value follows the dataset as it moves.
        QVERIFY(card->rowCount() >= 20);
        QCOMPARE(card->item(0, 0)->text(), QStringLiteral("BH"));
        QCOMPARE(card->item(0, 1)->text(), QStringLiteral("编号"));
        QCOMPARE(card->item(0, 2)->text(), QStringLiteral("bjdx"));
        form->MainDataSet->next();
        QCOMPARE(card->item(0, 2)->text(), QStringLiteral("shgs"));
        QCOMPARE(card->item(3, 2)->text(), QStringLiteral("上海")); // aDQMC
        // Hidden by aList, width kept: both back at the next opening.
        form->Splitter1->setSizes({700, 250});
        // aList hides the list panel. Its width is read afterwards and is the value expected in
        // the saved settings.
        form->action("aList")->trigger();
        QVERIFY(!form->pnlList->isVisible());
        const int width = form->pnlList->width();
        form->close();
        // Settings go to System/Lbzl.ini in the fixture folder, under a section named by the user
        // ID padded to four digits followed by frmKh.
        IniFile ini(QDir(f.folder.path()).filePath("System/Lbzl.ini"));
        const QString section = QStringLiteral("%1frmKh").arg(app::currentUser().ID, 4, 10, QLatin1Char('0'));
        QCOMPARE(ini.readInteger(section, "Width"), width);
        // Show is read with a default of true, so false proves the value was written.
        QCOMPARE(ini.readBool(section, "Show", true), false);
        QVERIFY(ini.hasKey(section, "TopRow"));
        form.reset(f.create<TfrmComLbzl>("TfrmKh"));
        form->resize(1000, 600);
        form->show();
        // On reopening, the panel comes back hidden with aList unchecked. Triggering aList shows
        // the panel again, and the card is back on the first row.
        QVERIFY(!form->action("aList")->isChecked());
        QVERIFY(!form->pnlList->isVisible());
        form->action("aList")->trigger();
        QVERIFY(form->pnlList->isVisible());
        QCOMPARE(form->StringGrid1->item(0, 2)->text(), QStringLiteral("bjdx"));
    }

    void keysOfTheList()
    {
        MastersFixture f(customerRows());
        std::unique_ptr<TfrmComJbzl> form(f.create<TfrmComJbzl>("TfrmDq"));
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->DBGrid1->setFocus();
        // Delete in the grid deletes (here refused: 北京 is in use).
        QTest::keyClick(form->DBGrid1, Qt::Key_Delete);
        // Delete in the grid goes through the same guarded delete as aDel.
        QCOMPARE(f.texts(), QStringList{"已有明细资料,不能删除!"});
        // Esc closes the window.
        QTest::keyClick(form->DBGrid1, Qt::Key_Escape);
        // Esc in the grid closes the window.
        QVERIFY(!form->isVisible());
    }
};

QTEST_MAIN(FrameworkTest)
#include "tst_masters_framework.moc"
