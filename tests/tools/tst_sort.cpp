// The sort dialog "数据排序": moves between the lists with their selection and
// enabling rules, the AppSort row and the label, the empty list, "初始化 ",
// and the saved sort restored when a list shows.

#include "ToolFixture.h"

#include "tools/SavedSort.h"
#include "tools/SharedDialogs.h"
#include "tools/TfrmSetSort.h"
#include "tools/TransferList.h"

#include <QPushButton>

using namespace jxc;
using namespace jxc::tools;
using jxc::test::ToolFixture;

namespace {

// Collects the text of every row in list order, so a whole list can be checked with one QCOMPARE.
// An empty list gives an empty QStringList.
QStringList textsOf(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Matches a button by its shown text or by its accessible name, so a button can be found by either
// caption. Returns the first match, or nullptr when none has that caption.
QPushButton *buttonOf(QWidget *dialog, const QString &caption)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == caption || b->accessibleName() == caption)
            return b;
    return nullptr;
}

// Replaces the selection with exactly the given rows, the way a user's multi-selection would. It
// then makes the first of them current with NoUpdate so the selection is not disturbed. An empty
// list leaves nothing selected and the current row unchanged.
void select(QListWidget *list, const QList<int> &rows)
{
    list->clearSelection();
    for (int r : rows)
        list->item(r)->setSelected(true);
    if (!rows.isEmpty())
        list->setCurrentRow(rows.first(), QItemSelectionModel::NoUpdate);
}

} // namespace

// Each test gets a fresh host and message recorder from init(), and AppSort is emptied first, so
// no stored sort carries over from one test to the next.
class SortTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void offeredColumnsAndFirstSelection();
    void movesKeepTheSelectionRules();
    void buttonsFollowTheLists();
    void confirmStoresTheRowAndSorts();
    void emptyListKeepsTheStoredSort();
    void initialiseRemovesTheSort();
    void restoredWhenTheListShows();
    void savedFieldTheDataSetLacks();

private:
    // Registers the driver to run once the TfrmSetSort dialog is modal, then opens it through
    // SetSortOrder on the host's grid. The tests expect true after a non-empty sort is confirmed
    // and false when OK is pressed with an empty sorted list.
    bool runDialog(std::function<void(TfrmSetSort *)> drive)
    {
        test::whenModal<TfrmSetSort>(std::move(drive));
        return SetSortOrder(*m_host, *m_host->grid);
    }
    // Reads the BH code of each Kh record in the data set's current order. This is how the tests
    // see what a sort or restore did to the rows.
    QStringList codes();

    std::unique_ptr<ToolFixture> m_f;
    std::unique_ptr<test::TestHost> m_host;
    std::unique_ptr<test::MessageRecorder> m_messages;
};

void SortTest::initTestCase()
{
    // Built once for the class. Only AppSort, the host, the messages and Kh's index definitions
    // are reset before each test.
    m_f = test::customerFixture();
}

void SortTest::init()
{
    m_f->sql(QStringLiteral("delete from AppSort"));
    m_messages = std::make_unique<test::MessageRecorder>();
    m_host = std::make_unique<test::TestHost>();
    data::DataSet &kh = m_f->data->dataSet(QStringLiteral("Kh"));
    // Ends with setIndexDefs({}), so Kh has no index definitions left from an earlier test and the
    // records start in their default order.
    data::AddIndexDef(kh, QString(), QString());
    kh.setIndexDefs({});
    GridColumns columns = test::customerColumns(*m_f, {"BH", "MC", "DH", "QCJE", "ID"});
    // ID stays a grid column but is hidden. The first test shows that only the four visible
    // captions are offered for sorting.
    columns[4].visible = false;
    test::showCustomers(*m_f, *m_host, columns);
}

void SortTest::cleanup()
{
    // The host is destroyed before the recorder, the reverse of the order in which init() created
    // them.
    m_host.reset();
    m_messages.reset();
}

QStringList SortTest::codes()
{
    data::DataSet &kh = m_f->data->dataSet(QStringLiteral("Kh"));
    QStringList out;
    for (int row = 0; row < kh.recordCount(); ++row)
        out << kh.valueAt(row, kh.fieldByName(QStringLiteral("BH"))).toString();
    return out;
}

// The values are read inside the driver because the dialog exists only while it is modal, and
// reject() closes it without storing anything. The left list holds the visible columns' captions
// in grid order, its first row is current and it has focus, and the right list starts empty.
void SortTest::offeredColumnsAndFirstSelection()
{
    QStringList left, right;
    int current = -1;
    bool focused = false;
    runDialog([&](TfrmSetSort *d) {
        left = textsOf(d->sortable());
        right = textsOf(d->sorted());
        current = d->sortable()->currentRow();
        focused = d->sortable()->hasFocus();
        d->reject();
    });
    QCOMPARE(left, (QStringList{"编号", "简称", "电话", "期初应收款"}));
    QVERIFY(right.isEmpty());
    QCOMPARE(current, 0);
    QVERIFY(focused);
}

// Ctrl+Right moves the selected rows {1, 3} across in left-list order, which leaves 编号 and 电话 on
// the left. The left list's current row becomes 1, the index the first moved entry had. Moving the
// last entry (row 1, 电话) makes the new last row, 0, current. Ctrl+Left on 简称 appends it to the end
// of the left list, and the right list's current row stays 0.
void SortTest::movesKeepTheSelectionRules()
{
    QStringList afterAdd, rightAfterAdd, afterRemove;
    int leftRow = -1, rightRow = -1, lastRow = -1;
    runDialog([&](TfrmSetSort *d) {
        TransferList *left = d->sortable(), *right = d->sorted();
        select(left, {1, 3}); // 简称, 期初应收款
        QTest::keyClick(left, Qt::Key_Right, Qt::ControlModifier);
        afterAdd = textsOf(left);
        rightAfterAdd = textsOf(right);
        leftRow = left->currentRow(); // the index of the first moved entry
        // The last entry moved: the selection goes to the new last one.
        select(left, {1});
        d->addSelected();
        lastRow = left->currentRow();
        // Back from the right: to the end of the left list.
        right->setFocus();
        right->setCurrentRow(0);
        QTest::keyClick(right, Qt::Key_Left, Qt::ControlModifier);
        afterRemove = textsOf(left);
        rightRow = right->currentRow();
        d->reject();
    });
    QCOMPARE(afterAdd, (QStringList{"编号", "电话"}));
    QCOMPARE(rightAfterAdd, (QStringList{"简称", "期初应收款"}));
    QCOMPARE(leftRow, 1);
    QCOMPARE(lastRow, 0);
    QCOMPARE(afterRemove, (QStringList{"编号", "简称"}));
    QCOMPARE(rightRow, 0);
}

// With the right list empty, only the add button is enabled. Four moves of row 0 empty the left
// list, so add turns off while remove and move-down turn on, giving true, false, false, false,
// true, true.
void SortTest::buttonsFollowTheLists()
{
    QList<bool> states;
    runDialog([&](TfrmSetSort *d) {
        auto enabled = [d](const char *name) { return buttonOf(d, QString::fromUtf8(name))->isEnabled(); };
        states << enabled("增加一个排序栏目") << enabled("取消当前所选定的排序栏目") << enabled("将需排序栏目上移一行");
        for (int i = 0; i < 4; ++i) {
            select(d->sortable(), {0});
            d->addSelected();
        }
        states << enabled("增加一个排序栏目") << enabled("取消当前所选定的排序栏目") << enabled("将需排序栏目下移一行");
        d->reject();
    });
    QCOMPARE(states, (QList<bool>{true, false, false, false, true, true}));
}

// Checking an entry makes it descending. The stored row joins field names with ';', lists only the
// checked fields in iDescFields, and appends <降> to descending captions. The label adds the 排序方式:
// prefix. Ctrl+Up then Ctrl+Down restores the order 编号;简称, and the uID of 7 is the current user.
void SortTest::confirmStoresTheRowAndSorts()
{
    const bool confirmed = runDialog([](TfrmSetSort *d) {
        select(d->sortable(), {0, 1}); // 编号, 简称
        d->addSelected();
        d->sorted()->item(1)->setCheckState(Qt::Checked); // 简称 descending
        // Reordered and back again by keys.
        d->sorted()->setCurrentRow(1);
        QTest::keyClick(d->sorted(), Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(d->sorted(), Qt::Key_Down, Qt::ControlModifier);
        buttonOf(d, QStringLiteral("确认(&O)"))->click();
    });
    QVERIFY(confirmed);
    const std::optional<SortRecord> row = readSortRecord(QStringLiteral("frmKhDBGrid1"));
    QVERIFY(row);
    QCOMPARE(row->iFields, QStringLiteral("BH;MC"));
    QCOMPARE(row->iDescFields, QStringLiteral("MC"));
    QCOMPARE(row->iCaption, QStringLiteral("编号;简称<降>"));
    QCOMPARE(m_host->sort->text(), QStringLiteral("排序方式: 编号;简称<降>"));
    QCOMPARE(m_f->value(QStringLiteral("select uID from AppSort")).toInt(), 7);
    QCOMPARE(m_f->data->dataSet(QStringLiteral("Kh")).indexDefs().first().fields, QStringLiteral("BH;MC"));
    // A second sort updates the row.
    runDialog([](TfrmSetSort *d) {
        select(d->sortable(), {3});
        d->addSelected();
        d->sorted()->item(0)->setCheckState(Qt::Checked);
        buttonOf(d, QStringLiteral("确认(&O)"))->click();
    });
    QCOMPARE(m_f->value(QStringLiteral("select count(*) from AppSort")).toInt(), 1);
    QCOMPARE(readSortRecord(QStringLiteral("frmKhDBGrid1"))->iCaption, QStringLiteral("期初应收款<降>"));
    QCOMPARE(codes(), (QStringList{"K003", "K001", "K004", "K002"}));
}

// The stored sort is not loaded into the right list. Confirming with that list empty shows the
// message under the 数据排序 caption and returns false, and both the stored row and the label stay as
// they were.
void SortTest::emptyListKeepsTheStoredSort()
{
    storeSortRecord(QStringLiteral("frmKhDBGrid1"), {QStringLiteral("MC"), QString(), QStringLiteral("简称")});
    m_host->sort->setText(QStringLiteral("排序方式: 简称"));
    QStringList right;
    const bool confirmed = runDialog([&](TfrmSetSort *d) {
        right = textsOf(d->sorted()); // the stored sort is not shown
        buttonOf(d, QStringLiteral("确认(&O)"))->click();
    });
    QVERIFY(!confirmed);
    QVERIFY(right.isEmpty());
    QCOMPARE(m_messages->texts(), QStringList{"没有选择有效的排序栏目, 本次操作将被取消."});
    QCOMPARE(m_messages->shown.first().caption, QStringLiteral("数据排序"));
    QCOMPARE(readSortRecord(QStringLiteral("frmKhDBGrid1"))->iFields, QStringLiteral("MC"));
    QCOMPARE(m_host->sort->text(), QStringLiteral("排序方式: 简称"));
}

void SortTest::initialiseRemovesTheSort()
{
    data::DataSet &kh = m_f->data->dataSet(QStringLiteral("Kh"));
    storeSortRecord(QStringLiteral("frmKhDBGrid1"), {QStringLiteral("MC"), QStringLiteral("MC"), QStringLiteral("简称<降>")});
    // The stored MC descending sort is applied first so that 初始化 has something to undo.
    RestoreSavedSort(QStringLiteral("frmKh"), *m_host->grid, m_host->sort);
    QCOMPARE(codes(), (QStringList{"K001", "K002", "K004", "K003"})); // 张, 阿, O'Neil, beta descending
    // The caption must match exactly, trailing space included. Clicking it deletes the row, resets
    // the label to 默认, clears the index name and brings back the default order.
    runDialog([](TfrmSetSort *d) { buttonOf(d, QStringLiteral("初始化 "))->click(); });
    QVERIFY(!readSortRecord(QStringLiteral("frmKhDBGrid1")));
    QCOMPARE(m_host->sort->text(), QStringLiteral("排序方式: 默认"));
    QCOMPARE(kh.indexName(), QString());
    QCOMPARE(codes(), (QStringList{"K001", "K002", "K003", "K004"}));
}

// Restoring with no stored row sets the label to 默认. The row stored next belongs to the fixture's
// current user, 7, so user 8 gets no sort from it. Back as user 7, QCJE then BH ascending gives
// K002, K004, K001, K003, and that order survives a refresh of Kh.
void SortTest::restoredWhenTheListShows()
{
    RestoreSavedSort(QStringLiteral("frmKh"), *m_host->grid, m_host->sort);
    QCOMPARE(m_host->sort->text(), QStringLiteral("排序方式: 默认"));
    storeSortRecord(QStringLiteral("frmKhDBGrid1"), {QStringLiteral("QCJE;BH"), QString(), QStringLiteral("期初应收款;编号")});
    // Another user's sort of the same grid is not this user's.
    ToolFixture::setUser(8, QStringLiteral("other"));
    RestoreSavedSort(QStringLiteral("frmKh"), *m_host->grid, m_host->sort);
    QCOMPARE(m_host->sort->text(), QStringLiteral("排序方式: 默认"));
    ToolFixture::setUser(7, QStringLiteral("clerk"));
    RestoreSavedSort(QStringLiteral("frmKh"), *m_host->grid, m_host->sort);
    QCOMPARE(m_host->sort->text(), QStringLiteral("排序方式: 期初应收款;编号"));
    QCOMPARE(codes(), (QStringList{"K002", "K004", "K001", "K003"}));
    // Kept after a refresh.
    m_f->data->dataSet(QStringLiteral("Kh")).refresh();
    QCOMPARE(codes(), (QStringList{"K002", "K004", "K001", "K003"}));
}

// A stored field that Kh does not have is ignored without any message. The label falls back to 默认
// and the rows stay in their default order.
void SortTest::savedFieldTheDataSetLacks()
{
    storeSortRecord(QStringLiteral("frmKhDBGrid1"), {QStringLiteral("NOSUCH"), QString(), QStringLiteral("旧栏目")});
    RestoreSavedSort(QStringLiteral("frmKh"), *m_host->grid, m_host->sort);
    QCOMPARE(m_host->sort->text(), QStringLiteral("排序方式: 默认"));
    QVERIFY(m_messages->shown.isEmpty());
    QCOMPARE(codes(), (QStringList{"K001", "K002", "K003", "K004"}));
}

QTEST_MAIN(SortTest)
#include "tst_sort.moc"
