// The record filter "资料查询": the condition each comparison gives for each
// kind of field, the refusals (with the cursor on the offending cell and
// nothing recorded), the recent values and the remembered comparisons, the
// dialog's buttons and keys, and conditions applied on the server.

#include "ToolFixture.h"

#include "tools/FilterCondition.h"
#include "tools/FilterHistory.h"
#include "tools/SharedDialogs.h"
#include "tools/TfrmFilter.h"
#include "tools/UserFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

using namespace jxc;
using namespace jxc::tools;
using jxc::test::ToolFixture;

// Tests the record filter at two levels. buildFilter, offeredItems, initialLines and FilterHistory
// are called directly. The TfrmFilter dialog is driven through AskFilterCondition over a host list
// of customers. Each dialog test hands runDialog a driver that works the grid as a user would
// through typeValue, openDropDown and rowOf. It then checks the returned condition, the messages
// shown, the per-form history file and the AppFilter table. init wipes AppFilter and the history
// files and builds a new host and message recorder, so every test starts with nothing remembered.
// The last test sends each condition to the server and compares the customer codes it returns.
Q_DECLARE_METATYPE(jxc::tools::FilterKind)

namespace {

FilterItem itemOf(FilterKind kind, const QString &field, const QString &label, int size = 0)
{
    // size stays 0 unless given; text items use 8 or 20 so the length limit can be tested.
    return FilterItem{label, field, kind, size, 0};
}

// Types into the value cell of a row as a user would.
void typeValue(QTableWidget *grid, int row, const QString &text)
{
    grid->setFocus();
    // Column 2 is the value cell. Column 1 holds the comparison and column 0 the label, as rowOf
    // and the refused columns assume.
    grid->setCurrentCell(row, 2);
    test::typeText(grid, text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // hands the value in
    // Lets the committed value reach the item before the caller reads it or clicks OK.
    QCoreApplication::processEvents();
}

// The drop-down list open over a cell, once it shows.
QComboBox *openDropDown(QTableWidget *grid)
{
    // Polls up to 100 times 10 ms, about a second, since the popup only shows after the event loop
    // runs; nullptr if none opened.
    for (int tries = 0; tries < 100; ++tries) {
        for (QComboBox *box : grid->findChildren<QComboBox *>())
            if (box->view()->isVisible())
                return box;
        QTest::qWait(10);
    }
    return nullptr;
}

int rowOf(QTableWidget *grid, const QString &label, int nth = 0)
{
    // nth counts matches from zero and is decremented only when a label matches, so nth 1 returns
    // the second row with that label; -1 if there are fewer.
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0)->text() == label && nth-- == 0)
            return r;
    return -1;
}

} // namespace

class FilterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void conditionOfOneRow_data();
    void conditionOfOneRow();
    void rowsJoined_data();
    void rowsJoined();
    void historyKeepsTwentyWholeEntries();
    void offeredFieldsAndFirstRows();

    void refusalStopsOnTheCellAndRecordsNothing_data();
    void refusalStopsOnTheCellAndRecordsNothing();
    void searchRecordsHistoryRowAndComparison();
    void rememberedComparisonComesBack();
    void initialiseForgetsComparisons();
    void keptContentsOnlyForTheSameForm();
    void escapeClosesTheDropDownFirst();
    void deleteKeyAndClear();
    void recentValuesFillTheCell();
    void nothingEnteredCancels();
    void conditionsFilterOnTheServer_data();
    void conditionsFilterOnTheServer();

private:
    // Registers drive for the next TfrmFilter that goes modal, then returns the condition
    // AskFilterCondition builds from the host's grid.
    QString runDialog(std::function<void(TfrmFilter *)> drive, data::DataSet *dataSet = nullptr);

    std::unique_ptr<ToolFixture> m_f;
    // Recreated by init for each test and dropped by cleanup.
    std::unique_ptr<test::TestHost> m_host;
    std::unique_ptr<test::MessageRecorder> m_messages;
};

void FilterTest::initTestCase()
{
    m_f = test::customerFixture();
}

void FilterTest::init()
{
    // An empty AppFilter and no frmKh or frmGys history file, so remembered comparisons, recent
    // values and Row start empty in every test.
    m_f->sql(QStringLiteral("delete from AppFilter"));
    QFile::remove(m_f->path(QStringLiteral("Filter/frmKh.ini")));
    QFile::remove(m_f->path(QStringLiteral("Filter/frmGys.ini")));
    m_messages = std::make_unique<test::MessageRecorder>();
    m_host = std::make_unique<test::TestHost>();
    // The list shows code, name, phone, opening balance and the computed debt.
    test::showCustomers(*m_f, *m_host, test::customerColumns(*m_f, {"BH", "MC", "DH", "QCJE", "aSJJE"}));
    // A new form name each run forgets "保存查询内容".
    sharedDialog<TfrmFilter>().keepCheck()->setChecked(false);
}

void FilterTest::cleanup()
{
    m_host.reset();
    m_messages.reset();
}

QString FilterTest::runDialog(std::function<void(TfrmFilter *)> drive, data::DataSet *dataSet)
{
    test::whenModal<TfrmFilter>(std::move(drive));
    return AskFilterCondition(*m_host, *m_host->grid, dataSet);
}

void FilterTest::conditionOfOneRow_data()
{
    QTest::addColumn<FilterKind>("kind");
    QTest::addColumn<QString>("comparison");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("refusedColumn");
    const auto T = FilterKind::Text, N = FilterKind::Number, D = FilterKind::Date, Y = FilterKind::YesNo;
    QTest::newRow("text equal is a prefix") << T << "等于" << "张" << "(F like '张%')" << "" << 0;
    QTest::newRow("text contains") << T << "包含" << "记" << "(F like '%记%')" << "" << 0;
    QTest::newRow("text whole") << T << "全等于" << "张记商行" << "(F = '张记商行')" << "" << 0;
    QTest::newRow("text quote doubled") << T << "等于" << "O'Neil" << "(F like 'O''Neil%')" << "" << 0;
    QTest::newRow("text trimmed") << T << "不等于" << "  ab " << "(F <> 'ab')" << "" << 0;
    QTest::newRow("text null test") << T << "为空值" << "" << "(F is null)" << "" << 0;
    QTest::newRow("text not null") << T << "不为空值" << "" << "(F is not null)" << "" << 0;
    // Worked: the field size is 8. 张记商行 is 4 characters of 2 GBK bytes each, 8 bytes, and fits;
    // 张记商行甲 needs 10 and is refused on the value column.
    QTest::newRow("text too long in GBK bytes") << T << "等于" << "张记商行甲" << "" << "在'字段'中输入的查询内容太长, 请重新输入." << 2;
    // Numbers keep their quotes but lose thousands separators, so 1,200 becomes '1200'; the null
    // tests compare with 0 instead of using is null.
    QTest::newRow("number thousands") << N << "大于" << "1,200" << "(F > '1200')" << "" << 0;
    QTest::newRow("number signed point") << N << "小于等于" << "-.5" << "(F <= '-.5')" << "" << 0;
    QTest::newRow("number null is zero") << N << "为空值" << "" << "(F = 0)" << "" << 0;
    QTest::newRow("number not null") << N << "不为空值" << "" << "(F <> 0)" << "" << 0;
    QTest::newRow("number text") << N << "等于" << "abc" << "" << "在'字段'中输入的'abc'不是有效数值, 请重新输入." << 2;
    // Only plain decimal forms pass: exponent and inf spellings are refused on the value column.
    QTest::newRow("number exponent") << N << "等于" << "1e5" << "" << "在'字段'中输入的'1e5'不是有效数值, 请重新输入." << 2;
    QTest::newRow("number inf") << N << "等于" << "inf" << "" << "在'字段'中输入的'inf'不是有效数值, 请重新输入." << 2;
    QTest::newRow("number contains") << N << "包含" << "5" << "" << "'字段'不能用'包含'进行比较, 请重新选择." << 1;
    // Dates are rewritten as yyyy-MM-dd with zero padding, so 2003.5.7 becomes '2003-05-07'.
    QTest::newRow("date dots") << D << "大于等于" << "2003.5.7" << "(F >= '2003-05-07')" << "" << 0;
    QTest::newRow("date slashes") << D << "小于等于" << "2003/05/17" << "(F <= '2003-05-17')" << "" << 0;
    QTest::newRow("date invalid day") << D << "等于" << "2003-02-30" << "" << "在'字段'中输入的'2003-02-30'不是有效日期, 请重新输入." << 2;
    QTest::newRow("date null") << D << "为空值" << "" << "(F is null)" << "" << 0;
    QTest::newRow("date contains") << D << "包含" << "2003-01-01" << "" << "'字段'不能用'包含'进行比较, 请重新选择." << 1;
    // Yes/no takes 是, 否 or 1 and gives unquoted True or False. Only the equality comparisons are
    // allowed, and the null tests map to False and True.
    QTest::newRow("yes") << Y << "等于" << "是" << "(F = True)" << "" << 0;
    QTest::newRow("no, whole") << Y << "全等于" << "否" << "(F = False)" << "" << 0;
    QTest::newRow("not 1") << Y << "不等于" << "1" << "(F <> True)" << "" << 0;
    QTest::newRow("yes/no null") << Y << "为空值" << "" << "(F = False)" << "" << 0;
    QTest::newRow("yes/no not null") << Y << "不为空值" << "" << "(F = True)" << "" << 0;
    QTest::newRow("yes/no bigger") << Y << "大于" << "是" << "" << "'字段'不能用'大于'进行比较, 请重新选择." << 1;
    QTest::newRow("yes/no contains") << Y << "包含" << "0" << "" << "'字段'不能用'包含'进行比较, 请重新选择." << 1;
    QTest::newRow("yes/no other text") << Y << "等于" << "对" << "" << "在'字段'中输入的'对'不是'是'或'否', 请重新输入." << 2;
}

void FilterTest::conditionOfOneRow()
{
    QFETCH(FilterKind, kind);
    QFETCH(QString, comparison);
    QFETCH(QString, typed);
    QFETCH(QString, condition);
    QFETCH(QString, refusal);
    QFETCH(int, refusedColumn);
    const QList<FilterItem> items{itemOf(kind, QStringLiteral("F"), QStringLiteral("字段"), 8)};
    // One line on item 0; a single line's connector never shows in the condition.
    const FilterBuild build = buildFilter(items, {FilterLine{0, comparison, typed, andConnector()}});
    if (refusal.isEmpty()) {
        QVERIFY2(!build.refusal, qPrintable(build.refusal ? build.refusal->message : QString()));
        QCOMPARE(build.condition, condition);
        // searched lists the labels of the rows that produced a condition.
        QCOMPARE(build.searched, QStringList{QStringLiteral("字段")});
    } else {
        QVERIFY(build.refusal);
        QCOMPARE(build.refusal->message, refusal);
        QCOMPARE(build.refusal->column, refusedColumn);
        // The refusal's row is the line index, 0 for the single line.
        QCOMPARE(build.refusal->row, 0);
    }
}

void FilterTest::rowsJoined_data()
{
    QTest::addColumn<QStringList>("rows"); // comparison|value|connector per row: 简称, 电话, 期初应收款
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("searched");
    // Worked: row 3 has no value and is skipped, so row 2's and, now trailing, is dropped; rows 1
    // and 2 are joined by row 1's or.
    QTest::newRow("or then and, trailing and dropped")
        << QStringList{"包含|记|或者", "等于|021|并且", "等于||并且"} << "(MC like '%记%') or (DH like '021%')"
        << "简称;电话";
    // Row 2 is skipped, so row 1's and joins row 1 to row 3, and row 3's or, being last, is
    // dropped.
    QTest::newRow("last row with or") << QStringList{"等于|张|并且", "等于||并且", "大于|100|或者"}
                                      << "(MC like '张%') and (QCJE > '100')" << "简称;期初应收款";
    QTest::newRow("null test needs no value") << QStringList{"为空值||并且", "等于||并且", "等于||并且"}
                                              << "(MC is null)" << "简称";
    // A value of spaces counts as empty after trimming, so no row is used and both results are
    // empty.
    QTest::newRow("nothing usable") << QStringList{"等于||并且", "等于|  |并且", "等于||或者"} << "" << "";
}

void FilterTest::rowsJoined()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, condition);
    QFETCH(QString, searched);
    const QList<FilterItem> items{itemOf(FilterKind::Text, "MC", "简称", 20), itemOf(FilterKind::Text, "DH", "电话", 20),
                                  itemOf(FilterKind::Number, "QCJE", "期初应收款")};
    QList<FilterLine> lines;
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList parts = rows[i].split(u'|');
        // FilterLine takes the row index, comparison, value and connector in that order.
        lines << FilterLine{i, parts[0], parts[1], parts[2]};
    }
    const FilterBuild build = buildFilter(items, lines);
    QVERIFY(!build.refusal);
    QCOMPARE(build.condition, condition);
    QCOMPARE(build.searched.join(u';'), searched);
}

void FilterTest::historyKeepsTwentyWholeEntries()
{
    const QString path = m_f->path(QStringLiteral("Filter/history.ini"));
    QFile::remove(path);
    {
        FilterHistory h(path);
        // A history without a file starts at Row 1.
        QCOMPARE(h.row(), 1);
        h.record(QStringLiteral("简称"), QStringLiteral("ab"));
        h.record(QStringLiteral("简称"), QStringLiteral("B"));
        h.record(QStringLiteral("简称"), QStringLiteral("b")); // the same entry, other case
        h.record(QStringLiteral("简称"), QStringLiteral("a|b")); // cannot be kept
        h.setRow(3);
        h.save();
    }
    QCOMPARE(FilterHistory(path).values(QStringLiteral("简称")), (QStringList{"b", "ab"})); // "ab" not cut to "a"
    QCOMPARE(FilterHistory(path).row(), 3);
    {
        FilterHistory h(path);
        h.record(QStringLiteral("简称"), QStringLiteral("ab")); // twice, then another
        for (int i = 1; i <= 25; ++i)
            h.record(QStringLiteral("简称"), QStringLiteral("v%1").arg(i));
        h.save();
    }
    const QStringList values = FilterHistory(path).values(QStringLiteral("简称"));
    // Worked: b, ab and v1 to v25 are 27 distinct values, with the repeated ab moved to the front
    // before the v's. Only the newest 20 stay, newest first, so v25 leads, v6 ends, and ab and b
    // are gone.
    QCOMPARE(values.size(), 20);
    QCOMPARE(values.first(), QStringLiteral("v25"));
    QCOMPARE(values.last(), QStringLiteral("v6"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file starts with an empty section name, and each label's values are stored newest first
    // joined by '|'; that is why a value containing '|' is not kept.
    QVERIFY(bytes.startsWith("[]\n"));
    QVERIFY(bytes.contains(QStringLiteral("简称=v25|v24|").toUtf8()));
}

void FilterTest::offeredFieldsAndFirstRows()
{
    data::DataSet &kh = m_f->data->dataSet(QStringLiteral("Kh"));
    // Only the columns the grid shows, in dataset order; hidden (width 0) ones not.
    GridColumns columns = m_host->grid->columns();
    columns[2].width = 0; // 电话
    m_host->grid->setColumns(columns);
    QStringList labels;
    for (const FilterItem &i : offeredItems(*m_host->grid, nullptr))
        labels << i.label;
    QCOMPARE(labels, (QStringList{"编号", "简称", "期初应收款", "实际欠款"}));
    // With the dataset: every visible stored field of Tag 0 (ID, DQID, ZT, ITMP are internal).
    labels.clear();
    for (const FilterItem &i : offeredItems(*m_host->grid, &kh))
        labels << i.fieldName;
    QVERIFY(labels.contains(QStringLiteral("LXR")) && labels.contains(QStringLiteral("DH")));
    QVERIFY(!labels.contains(QStringLiteral("ID")) && !labels.contains(QStringLiteral("ZT")));
    QCOMPARE(labels.first(), QStringLiteral("BH"));
    // A date field gets the pair of rows.
    const QList<FilterItem> items{itemOf(FilterKind::Date, "RQ", "日期"), itemOf(FilterKind::Text, "MC", "简称")};
    // The remembered 包含 for 简称 replaces its default, and the date item opens as a from/to pair of
    // rows.
    const QList<FilterLine> lines = initialLines(items, {{QStringLiteral("简称"), QStringLiteral("包含")}});
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0].comparison, QStringLiteral("大于等于"));
    QCOMPARE(lines[1].comparison, QStringLiteral("小于等于"));
    QCOMPARE(lines[2].comparison, QStringLiteral("包含"));
    // Rows without a remembered connector start with 并且.
    QCOMPARE(lines[2].connector, QStringLiteral("并且"));
}

void FilterTest::refusalStopsOnTheCellAndRecordsNothing_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("comparison");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("column");
    QTest::newRow("number") << "期初应收款" << "" << "12x" << "在'期初应收款'中输入的'12x'不是有效数值, 请重新输入." << 2;
    QTest::newRow("too long") << "编号" << "" << "K0000000000001" << "在'编号'中输入的查询内容太长, 请重新输入." << 2;
    QTest::newRow("contains on a number") << "期初应收款" << "包含" << "5" << "'期初应收款'不能用'包含'进行比较, 请重新选择." << 1;
}

void FilterTest::refusalStopsOnTheCellAndRecordsNothing()
{
    QFETCH(QString, label);
    QFETCH(QString, comparison);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(int, column);
    // The row is kept relative to the refused row, so 0 means the cursor stayed on it; the column
    // tells the comparison (1) from the value (2).
    int current[2] = {-1, -1};
    bool stayedOpen = false;
    const QString condition = runDialog([&](TfrmFilter *d) {
        QTableWidget *grid = d->grid();
        typeValue(grid, rowOf(grid, QStringLiteral("简称")), QStringLiteral("张")); // a good row first
        const int row = rowOf(grid, label);
        // An empty comparison keeps the row's default.
        if (!comparison.isEmpty())
            grid->item(row, 1)->setText(comparison);
        typeValue(grid, row, typed);
        d->okButton()->click();
        // Read before reject: the dialog must still be open after OK.
        stayedOpen = d->isVisible();
        current[0] = grid->currentRow() - row;
        current[1] = grid->currentColumn();
        d->reject();
    });
    QVERIFY(stayedOpen);
    // Exactly one warning, shown with the dialog's caption.
    QCOMPARE(m_messages->texts(), QStringList{message});
    QCOMPARE(m_messages->shown.first().caption, QStringLiteral("资料查询"));
    QCOMPARE(m_messages->shown.first().icon, MessageBox::Warning);
    QCOMPARE(current[0], 0);
    QCOMPARE(current[1], column);
    QVERIFY(condition.isEmpty());
    // A refused search writes no history, Row or remembered comparison.
    QVERIFY(!QFile::exists(m_f->path(QStringLiteral("Filter/frmKh.ini"))));
    QCOMPARE(m_f->value(QStringLiteral("select count(*) from AppFilter")).toInt(), 0);
}

void FilterTest::searchRecordsHistoryRowAndComparison()
{
    const QString condition = runDialog([](TfrmFilter *d) {
        QTableWidget *grid = d->grid();
        const int name = rowOf(grid, QStringLiteral("简称"));
        grid->item(name, 1)->setText(QStringLiteral("包含"));
        typeValue(grid, name, QStringLiteral("O'Neil"));
        typeValue(grid, rowOf(grid, QStringLiteral("期初应收款")), QStringLiteral("1,000"));
        grid->item(rowOf(grid, QStringLiteral("期初应收款")), 1)->setText(QStringLiteral("大于"));
        d->okButton()->click();
    });
    // The quote is doubled in the condition and 1,000 is sent as '1000', while the history below
    // keeps the value as typed.
    QCOMPARE(condition, QStringLiteral("(MC like '%O''Neil%') and (QCJE > '1000')"));
    // The host list's search label names the searched fields in row order, joined with ';'.
    QCOMPARE(m_host->search->text(), QStringLiteral("查询项目: 简称;期初应收款"));
    const FilterHistory history(m_f->path(QStringLiteral("Filter/frmKh.ini")));
    QCOMPARE(history.values(QStringLiteral("简称")), QStringList{"O'Neil"});
    QCOMPARE(history.values(QStringLiteral("期初应收款")), QStringList{"1,000"});
    // Row is one-based: 期初应收款 is the fourth row. The next dialog opens on row Row minus one, as
    // the later tests expect.
    QCOMPARE(history.row(), 4); // 编号, 简称, 电话, 期初应收款
    // The comparison is stored per user, form name and field label in AppFilter.
    QCOMPARE(m_f->value(QStringLiteral("select Bjfs from AppFilter where uID = 7 and FormCaption = 'frmKh' and "
                                       "FieldCaption = '简称'")).toString(),
             QStringLiteral("包含"));
    // FieldIndex holds the dataset index of the field behind the label.
    QCOMPARE(m_f->value(QStringLiteral("select FieldIndex from AppFilter where FieldCaption = '期初应收款'")).toInt(),
             m_f->data->dataSet(QStringLiteral("Kh")).fieldByName(QStringLiteral("QCJE")).index());
    // Searching the name again with another comparison counts the use and keeps the new comparison.
    runDialog([](TfrmFilter *d) {
        const int name = rowOf(d->grid(), QStringLiteral("简称"));
        d->grid()->item(name, 1)->setText(QStringLiteral("全等于"));
        typeValue(d->grid(), name, QStringLiteral("阿里贸易"));
        d->okButton()->click();
    });
    // Worked: 简称 has now been searched twice, so UseCount is 2 and Bjfs holds the later 全等于. The
    // table still has two rows, one per label, and Row is 2, the row of 简称.
    QCOMPARE(m_f->value(QStringLiteral("select UseCount from AppFilter where FieldCaption = '简称'")).toInt(), 2);
    QCOMPARE(m_f->value(QStringLiteral("select Bjfs from AppFilter where FieldCaption = '简称'")).toString(),
             QStringLiteral("全等于"));
    QCOMPARE(m_f->value(QStringLiteral("select count(*) from AppFilter")).toInt(), 2);
    QCOMPARE(FilterHistory(m_f->path(QStringLiteral("Filter/frmKh.ini"))).row(), 2);
}

void FilterTest::rememberedComparisonComesBack()
{
    runDialog([](TfrmFilter *d) {
        const int phone = rowOf(d->grid(), QStringLiteral("电话"));
        d->grid()->item(phone, 1)->setText(QStringLiteral("包含"));
        typeValue(d->grid(), phone, QStringLiteral("888"));
        d->okButton()->click();
    });
    QString comparison;
    int currentRow = -1;
    runDialog([&](TfrmFilter *d) {
        comparison = d->grid()->item(rowOf(d->grid(), QStringLiteral("电话")), 1)->text();
        currentRow = d->grid()->currentRow();
        d->reject();
    });
    QCOMPARE(comparison, QStringLiteral("包含"));
    QCOMPARE(currentRow, 2); // the row stored under Row
}

void FilterTest::initialiseForgetsComparisons()
{
    runDialog([](TfrmFilter *d) {
        const int phone = rowOf(d->grid(), QStringLiteral("电话"));
        d->grid()->item(phone, 1)->setText(QStringLiteral("包含"));
        typeValue(d->grid(), phone, QStringLiteral("888"));
        d->okButton()->click();
    });
    // Typing K first shows that 初始化 throws away what was entered: the dialog closes with an empty
    // condition and AppFilter is emptied.
    const QString condition = runDialog([](TfrmFilter *d) {
        typeValue(d->grid(), 0, QStringLiteral("K"));
        // The button is found by its text, trailing space included.
        for (QPushButton *b : d->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("初始化 "))
                b->click();
    });
    QVERIFY(condition.isEmpty());
    QCOMPARE(m_f->value(QStringLiteral("select count(*) from AppFilter")).toInt(), 0);
    QString comparison;
    runDialog([&](TfrmFilter *d) {
        comparison = d->grid()->item(rowOf(d->grid(), QStringLiteral("电话")), 1)->text();
        d->reject();
    });
    // With nothing remembered, the row falls back to the default 等于.
    QCOMPARE(comparison, QStringLiteral("等于"));
}

void FilterTest::keptContentsOnlyForTheSameForm()
{
    runDialog([](TfrmFilter *d) {
        typeValue(d->grid(), 1, QStringLiteral("张"));
        // Ticking 保存查询内容 keeps the grid's contents for the next dialog of the same form.
        d->keepCheck()->setChecked(true);
        d->okButton()->click();
    });
    QString kept;
    int row = -1, column = -1;
    runDialog([&](TfrmFilter *d) {
        kept = d->grid()->item(1, 2)->text();
        row = d->grid()->currentRow();
        column = d->grid()->currentColumn();
        d->reject();
    });
    QCOMPARE(kept, QStringLiteral("张"));
    // The reopened dialog puts the cursor on the value cell of the first row.
    QCOMPARE(row, 0);
    QCOMPARE(column, 2);
    // Another form rebuilds the grid and unticks the box.
    m_host->setObjectName(QStringLiteral("frmGys"));
    bool ticked = true;
    runDialog([&](TfrmFilter *d) {
        kept = d->grid()->item(1, 2)->text();
        ticked = d->keepCheck()->isChecked();
        d->reject();
    });
    QVERIFY(kept.isEmpty());
    QVERIFY(!ticked);
}

void FilterTest::escapeClosesTheDropDownFirst()
{
    bool openAfterEscape = false;
    QString chosen;
    runDialog([&](TfrmFilter *d) {
        QTableWidget *grid = d->grid();
        grid->setCurrentCell(1, 1);
        QTest::keyClick(grid, Qt::Key_Return); // opens the comparisons
        QComboBox *box = openDropDown(grid);
        QVERIFY(box);
        // The first Escape goes to the open list and only closes it; after the second, sent to
        // whatever then has focus, the dialog is still expected to be open.
        QTest::keyClick(box->view(), Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        openAfterEscape = d->isVisible();
        // Choosing with the keyboard writes the choice and moves right.
        grid->setCurrentCell(1, 1);
        QTest::keyClick(grid, Qt::Key_Return);
        box = openDropDown(grid);
        QVERIFY(box);
        // Down moves from 等于 to the next comparison, 包含, and Return writes it and moves to the
        // value column; QTRY_COMPARE waits for that move.
        QTest::keyClick(box->view(), Qt::Key_Down);
        QTest::keyClick(box->view(), Qt::Key_Return);
        QTRY_COMPARE(grid->currentColumn(), 2);
        chosen = grid->item(1, 1)->text();
        d->reject();
    });
    QVERIFY(openAfterEscape);
    QCOMPARE(chosen, QStringLiteral("包含"));
}

void FilterTest::deleteKeyAndClear()
{
    QString comparison, value, cleared;
    runDialog([&](TfrmFilter *d) {
        QTableWidget *grid = d->grid();
        // Delete on a comparison cell resets it to 等于; on a value cell it empties the text.
        grid->item(0, 1)->setText(QStringLiteral("为空值"));
        grid->setCurrentCell(0, 1);
        QTest::keyClick(grid, Qt::Key_Delete);
        comparison = grid->item(0, 1)->text();
        typeValue(grid, 1, QStringLiteral("abc"));
        grid->setFocus();
        grid->setCurrentCell(1, 2);
        QTest::keyClick(grid, Qt::Key_Delete);
        value = grid->item(1, 2)->text();
        typeValue(grid, 2, QStringLiteral("x"));
        // 清空内容 empties every value cell, checked here on row 2.
        for (QPushButton *b : d->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("清空内容(&D)"))
                b->click();
        cleared = grid->item(2, 2)->text();
        d->reject();
    });
    QCOMPARE(comparison, QStringLiteral("等于"));
    QVERIFY(value.isEmpty());
    QVERIFY(cleared.isEmpty());
}

void FilterTest::recentValuesFillTheCell()
{
    {
        // Seeds the form's history: Row 2 opens the dialog on row 1, 简称, and its recent values
        // come newest first.
        FilterHistory h(m_f->path(QStringLiteral("Filter/frmKh.ini")));
        h.record(QStringLiteral("简称"), QStringLiteral("阿里"));
        h.record(QStringLiteral("简称"), QStringLiteral("张记"));
        h.setRow(2);
        h.save();
    }
    QStringList offered;
    QString taken;
    bool okHasFocus = false;
    runDialog([&](TfrmFilter *d) {
        QTableWidget *grid = d->grid();
        QCOMPARE(grid->currentRow(), 1);
        // F4 on the value row opens the recent list. Down then Return takes the second entry, 阿里,
        // writes it into the cell and moves focus to OK.
        QTest::keyClick(grid, Qt::Key_F4);
        QTRY_VERIFY(d->recentList()->isVisible());
        for (int i = 0; i < d->recentList()->count(); ++i)
            offered << d->recentList()->item(i)->text();
        QTest::keyClick(d->recentList(), Qt::Key_Down);
        QTest::keyClick(d->recentList(), Qt::Key_Return);
        taken = grid->item(1, 2)->text();
        okHasFocus = d->okButton()->hasFocus();
        d->reject();
    });
    QCOMPARE(offered, (QStringList{"张记", "阿里"}));
    QCOMPARE(taken, QStringLiteral("阿里"));
    QVERIFY(okHasFocus);
}

void FilterTest::nothingEnteredCancels()
{
    // Preset text shows that the search label survives a cancelled search.
    m_host->search->setText(QStringLiteral("查询项目: 简称"));
    // OK with no usable row shows the notice and returns an empty condition.
    const QString condition = runDialog([](TfrmFilter *d) { d->okButton()->click(); });
    QVERIFY(condition.isEmpty());
    QCOMPARE(m_messages->texts(), QStringList{"没有输入有效的查询条件, 本次查询将被取消."});
    QCOMPARE(m_host->search->text(), QStringLiteral("查询项目: 简称")); // the list keeps its search
}

void FilterTest::conditionsFilterOnTheServer_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("comparison");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("name prefix") << "简称" << "等于" << "张" << QStringList{"K001"};
    QTest::newRow("name contains, Latin case") << "简称" << "包含" << "BETA" << QStringList{"K003"};
    QTest::newRow("quote") << "简称" << "全等于" << "O'Neil" << QStringList{"K004"};
    QTest::newRow("number as quoted text") << "期初应收款" << "大于等于" << "500" << QStringList{"K001", "K003"};
    // Worked: 1,00 loses its comma and becomes '100', so the two customers whose computed debt is
    // 500 and 1200 pass.
    QTest::newRow("computed column") << "实际欠款" << "大于" << "1,00" << QStringList{"K001", "K003"}; // 500, 1200
    // For a number, 为空值 means = 0, so the customer with a zero opening balance matches.
    QTest::newRow("zero as empty") << "期初应收款" << "为空值" << "" << QStringList{"K002"};
    QTest::newRow("empty phone") << "电话" << "不为空值" << "" << QStringList{"K001", "K002", "K003", "K004"};
}

void FilterTest::conditionsFilterOnTheServer()
{
    QFETCH(QString, label);
    QFETCH(QString, comparison);
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);
    const QString condition = runDialog([&](TfrmFilter *d) {
        const int row = rowOf(d->grid(), label);
        d->grid()->item(row, 1)->setText(comparison);
        // Null tests need no value, so nothing is typed for them.
        if (!typed.isEmpty())
            typeValue(d->grid(), row, typed);
        d->okButton()->click();
    });
    QVERIFY(!condition.isEmpty());
    data::DataSet &kh = m_f->data->dataSet(QStringLiteral("Kh"));
    // Applies the condition as Kh's server filter, then reloads and fetches every record before
    // reading the codes.
    m_f->service->setFilter(ServerObject::Datas, QStringLiteral("Kh"), condition);
    kh.refresh();
    QStringList found;
    kh.fetchAll();
    for (int row = 0; row < kh.recordCount(); ++row)
        found << kh.valueAt(row, kh.fieldByName(QStringLiteral("BH"))).toString();
    found.sort();
    // Cleared before the compare, because a failing QCOMPARE returns at once and would leave the
    // filter set for the next row.
    m_f->service->setFilter(ServerObject::Datas, QStringLiteral("Kh"), QString());
    QCOMPARE(found, codes);
}

QTEST_MAIN(FilterTest)
#include "tst_filter.moc"
